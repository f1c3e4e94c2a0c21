#pragma once
// Server messages, server to client. Conventions as for requests: Build*
// returns the whole message or an empty string when it would not fit in a
// frame; Parse* takes the payload and never fails on short or garbled input.
//
// The list builders (CHANLIST, SHORTLIST, MEMBERS, CHANDETAILS, FINGERLIST)
// take an optional `truncated`: without it an oversized list is refused;
// with it the message keeps the whole records that fit and *truncated tells
// whether any were left out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codes.h"
#include "protocol/frame.h"
#include "protocol/requests.h"

namespace quorix::protocol {

inline constexpr std::string_view kServerVersionText = "Quorix Server. Version 2.1.0.0 from 16.01.2006";
inline constexpr std::string_view kJoinedWord = "JOINED";
inline constexpr char kOperatorMark = '@';
inline constexpr char kFingerChannelSeparator = 0x01;

// INBROADCAST: smile(raw) sex(raw) sender ¦ real name ¦ e-mail ¦ avatar(raw) text
struct InBroadcast {
    std::uint8_t smile = 0;
    std::uint8_t sex = 0;
    std::string sender;
    std::string realName;
    std::string email;
    std::uint8_t avatar = 0;
    std::string text;
    bool operator==(const InBroadcast&) const = default;
};
std::string BuildInBroadcast(const InBroadcast& message);
// The relayed texts (INBROADCAST, CHANMSG, INPRIVAT) as a server holds them
// before converting them for each connection: with room for `room` bytes.
std::string BuildHeldInBroadcast(const InBroadcast& message, std::size_t room);
InBroadcast ParseInBroadcast(std::string_view payload);

// INSRREQ: sender ¦ avatar(raw), then for each offered file: name ¦ size ¦
// The files go only to clients that asked for them at login
// (kFeatureFileOffers); a list too long for one frame is left off.
struct InSrReq {
    std::string sender;
    std::uint8_t avatar = 0;
    std::vector<FileEntry> files;
    bool operator==(const InSrReq&) const = default;
};
std::string BuildInSrReq(const InSrReq& message);
InSrReq ParseInSrReq(std::string_view payload);

// INSRFILES: sender ¦ then for each file: name ¦ size ¦
struct InSrFiles {
    std::string sender;
    std::vector<FileEntry> files;
    bool operator==(const InSrFiles&) const = default;
};
std::string BuildInSrFiles(const InSrFiles& message);
InSrFiles ParseInSrFiles(std::string_view payload);

// INRFILE: sender ¦ chunk wanted (decimal)
struct InRFile {
    std::string sender;
    std::int64_t chunk = 0;
    bool operator==(const InRFile&) const = default;
};
std::string BuildInRFile(const InRFile& message);
InRFile ParseInRFile(std::string_view payload);

// Relays SRFILES and RFILE unchanged apart from the first field: code,
// sender ¦, then the request payload after its first field.
std::string BuildRelayed(ServerCode code, std::string_view sender, std::string_view restOfRequest);

// INSFILE: sender ¦ N ¦ N data bytes, chunk number ¦
struct InSFile {
    std::string sender;
    std::string data;
    std::int64_t chunk = 0;
    bool operator==(const InSFile&) const = default;
};
std::string BuildInSFile(const InSFile& message);
// nullopt when N is not a number or more than the bytes present.
std::optional<InSFile> ParseInSFile(std::string_view payload);

// CHANLIST, per channel: name ¦ topic ¦ "#" or "&" ¦ member count ¦
struct ChanListEntry {
    std::string name;
    std::string topic;
    bool keyed = false;
    int memberCount = 0;
    bool operator==(const ChanListEntry&) const = default;
};
std::string BuildChanList(const std::vector<ChanListEntry>& channels, bool* truncated = nullptr);
std::vector<ChanListEntry> ParseChanList(std::string_view payload);

// SHORTLIST, per channel: name ¦ "#" or "&" ¦ member count ¦
struct ShortListEntry {
    std::string name;
    bool keyed = false;
    int memberCount = 0;
    bool operator==(const ShortListEntry&) const = default;
};
std::string BuildShortList(const std::vector<ShortListEntry>& channels, bool* truncated = nullptr);
std::vector<ShortListEntry> ParseShortList(std::string_view payload);

// OPGIVEN and OPTAKEN: actor (empty when the server acts) ¦ prefixed channel ¦ nickname
struct OperatorChange {
    std::string actor;
    std::string channel;
    std::string nickname;
    bool operator==(const OperatorChange&) const = default;
};
std::string BuildOpGiven(const OperatorChange& message);
std::string BuildOpTaken(const OperatorChange& message);
OperatorChange ParseOpGiven(std::string_view payload);
inline OperatorChange ParseOpTaken(std::string_view payload) { return ParseOpGiven(payload); }

// NOTICE: the notice number as four ASCII digits.
std::string BuildNotice(int number);
int ParseNotice(std::string_view payload);  // 0 when the first four bytes are not digits

// WHOISINFO: nickname ¦ sex(raw) real name ¦ e-mail ¦ web ¦ channels ¦
// operator channels ¦ address ¦ host ¦ login time ¦ last activity ¦
struct WhoisInfo {
    std::string nickname;
    std::uint8_t sex = 0;
    std::string realName;
    std::string email;
    std::string web;
    std::string channels;
    std::string operatorChannels;
    std::string address;
    std::string host;
    std::string loginTime;
    std::string lastActivity;
    bool operator==(const WhoisInfo&) const = default;
};
std::string BuildWhoisInfo(const WhoisInfo& message);
WhoisInfo ParseWhoisInfo(std::string_view payload);

// KICKED: kicker ¦ kicked ¦ prefixed channel ¦ reason
struct Kicked {
    std::string kicker;
    std::string nickname;
    std::string channel;
    std::string reason;
    bool operator==(const Kicked&) const = default;
};
std::string BuildKicked(const Kicked& message);
Kicked ParseKicked(std::string_view payload);

// AVATARCHANGED: nickname ¦ avatar(raw)
struct AvatarChanged {
    std::string nickname;
    std::uint8_t avatar = 0;
    bool operator==(const AvatarChanged&) const = default;
};
std::string BuildAvatarChanged(const AvatarChanged& message);
AvatarChanged ParseAvatarChanged(std::string_view payload);

// NICKCHANGED: old ¦ new
struct NickChanged {
    std::string oldNickname;
    std::string newNickname;
    bool operator==(const NickChanged&) const = default;
};
std::string BuildNickChanged(const NickChanged& message);
NickChanged ParseNickChanged(std::string_view payload);

// MEMBERS: prefixed channel ¦ then per member: ["@"] nickname ¦ avatar(raw)
// colour(3 raw) state(raw) — no separator after the raw bytes.
struct MemberEntry {
    bool op = false;
    std::string nickname;
    std::uint8_t avatar = 0;
    std::uint32_t colour = 0;
    std::uint8_t state = 0;
    bool operator==(const MemberEntry&) const = default;
};
struct Members {
    std::string channel;
    std::vector<MemberEntry> members;
    bool operator==(const Members&) const = default;
};
std::string BuildMembers(const Members& message, bool* truncated = nullptr);
Members ParseMembers(std::string_view payload);

// A client that asked for member-list changes at login gets a channel's
// whole list once, when it joins, and then one message per change: a join
// as MEMBERJOINED; leaving, kicks, quits and the changes of operator
// status, nickname, colour, avatar and state as the messages every client
// gets (PARTED, KICKED, QUIT, OPGIVEN ...).
//
// MEMBERSMORE: prefixed channel ¦ member records as in MEMBERS, to add to
// the list of that channel: the rest of a list too long for one MEMBERS.
std::string BuildMembersMore(const Members& message, bool* truncated = nullptr);
inline Members ParseMembersMore(std::string_view payload) { return ParseMembers(payload); }
// The whole list in as many messages as it takes: MEMBERS with the records
// that fit, then MEMBERSMORE with the rest. A record that fits no frame is
// left out; nothing at all when not even the channel name fits.
std::vector<std::string> BuildMemberListParts(const Members& message);

// MEMBERJOINED: prefixed channel ¦ the member record (as in MEMBERS) of a
// user who joined.
struct MemberJoined {
    std::string channel;
    MemberEntry member;
    bool operator==(const MemberJoined&) const = default;
};
std::string BuildMemberJoined(const MemberJoined& message);
MemberJoined ParseMemberJoined(std::string_view payload);

// SERVERTEXT: either ¦ text (channel empty: a text for the server window), or
// prefixed channel ¦ "JOINED" ¦ nickname (text holds "JOINED").
struct ServerText {
    std::string channel;
    std::string text;
    std::string nickname;
    bool operator==(const ServerText&) const = default;
};
std::string BuildServerText(std::string_view text);
std::string BuildJoinAnnouncement(std::string_view prefixedChannel, std::string_view nickname);
ServerText ParseServerText(std::string_view payload);

// CHANMSG: prefixed channel ¦ sender ¦ text ¦ — built once per channel
// message and sent to every member.
struct ChanMsg {
    std::string channel;
    std::string sender;
    std::string text;
    bool operator==(const ChanMsg&) const = default;
};
std::string BuildChanMsg(std::string_view channel, std::string_view sender, std::string_view text);
std::string BuildHeldChanMsg(std::string_view channel, std::string_view sender, std::string_view text,
                             std::size_t room);
ChanMsg ParseChanMsg(std::string_view payload);

// INPRIVAT: sender ¦ avatar(raw) text
struct InPrivat {
    std::string sender;
    std::uint8_t avatar = 0;
    std::string text;
    bool operator==(const InPrivat&) const = default;
};
std::string BuildInPrivat(const InPrivat& message);
std::string BuildHeldInPrivat(const InPrivat& message, std::size_t room);
InPrivat ParseInPrivat(std::string_view payload);

// JOINED: prefixed channel ¦ topic ¦
struct Joined {
    std::string channel;
    std::string topic;
    bool operator==(const Joined&) const = default;
};
std::string BuildJoined(const Joined& message);
Joined ParseJoined(std::string_view payload);

// TOPICCHANGED: nickname (empty when the server changes it) ¦ prefixed channel ¦ topic ¦
struct TopicChanged {
    std::string nickname;
    std::string channel;
    std::string topic;
    bool operator==(const TopicChanged&) const = default;
};
std::string BuildTopicChanged(const TopicChanged& message);
TopicChanged ParseTopicChanged(std::string_view payload);

// FINGERLIST, per user: nickname ¦ real name ¦ e-mail ¦ web ¦ avatar (decimal) ¦
// channel names joined by 0x01 ¦ "R" when registered, else empty ¦
struct FingerEntry {
    std::string nickname;
    std::string realName;
    std::string email;
    std::string web;
    int avatar = 0;
    std::vector<std::string> channels;
    bool registered = false;
    bool operator==(const FingerEntry&) const = default;
};
std::string BuildFingerList(const std::vector<FingerEntry>& users, bool* truncated = nullptr);
std::vector<FingerEntry> ParseFingerList(std::string_view payload);

// PRESENT: avatar(raw) nickname
struct Present {
    std::uint8_t avatar = 0;
    std::string nickname;
    bool operator==(const Present&) const = default;
};
std::string BuildPresent(const Present& message);
Present ParsePresent(std::string_view payload);

// COLORCHANGED: nickname ¦ colour(3 raw)
struct ColorChanged {
    std::string nickname;
    std::uint32_t colour = 0;
    bool operator==(const ColorChanged&) const = default;
};
std::string BuildColorChanged(const ColorChanged& message);
ColorChanged ParseColorChanged(std::string_view payload);

// CHANDETAILS: prefixed channel ¦ creation time (days and fraction, decimal
// text) ¦ creator ¦ then each member's nickname followed by ¦
struct ChanDetails {
    std::string channel;
    std::string created;
    std::string creator;
    std::vector<std::string> members;
    bool operator==(const ChanDetails&) const = default;
};
std::string BuildChanDetails(const ChanDetails& message, bool* truncated = nullptr);
ChanDetails ParseChanDetails(std::string_view payload);

// PARTED: prefixed channel ¦ nickname
struct Parted {
    std::string channel;
    std::string nickname;
    bool operator==(const Parted&) const = default;
};
std::string BuildParted(const Parted& message);
Parted ParseParted(std::string_view payload);

// MOBPROVLIST: provider count (raw), then per provider: code ¦ name ¦
struct MobileProvider {
    std::string code;
    std::string name;
    bool operator==(const MobileProvider&) const = default;
};
// Empty when there are more than 255 providers (the count is one byte).
std::string BuildMobProvList(const std::vector<MobileProvider>& providers);
std::vector<MobileProvider> ParseMobProvList(std::string_view payload);

// STATECHANGED: nickname ¦ state(raw)
struct StateChanged {
    std::string nickname;
    std::uint8_t state = 0;
    bool operator==(const StateChanged&) const = default;
};
std::string BuildStateChanged(const StateChanged& message);
StateChanged ParseStateChanged(std::string_view payload);

// Single text field: a nickname, or a date-time / version text.
std::string BuildInSrOk(std::string_view sender);
std::string BuildInSrNo(std::string_view sender);
std::string BuildInSrEnd(std::string_view sender);
std::string BuildInSrBreak(std::string_view sender);
std::string BuildQuit(std::string_view nickname);
std::string BuildRename(std::string_view newNickname);
std::string BuildDateTime(std::string_view dateTimeText);
std::string BuildSyncTime(std::string_view dateTimeText);
std::string BuildServerVersion(std::string_view text = kServerVersionText);
// The first field of any of these payloads (ParseSingleField of requests.h).
inline std::string ParseInSrOk(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseInSrNo(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseInSrEnd(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseInSrBreak(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseQuit(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseRename(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseDateTime(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseSyncTime(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseServerVersion(std::string_view p) { return ParseSingleField(p); }

// CHANHISTORY: prefixed channel ¦ why ("J" on joining, "B" or "A" answering
// HISTORY; "JE", "BE": nothing older is kept) ¦ then per event: id ¦ time
// (milliseconds since 1970, UTC) ¦ kind ("M" message, "T" topic) ¦ sender ¦
// text ¦, oldest first. Events that do not fit one frame are left out from
// the oldest (the newest are the ones a window shows first).
struct HistoryEntry {
    std::int64_t id = 0;
    std::int64_t timeMs = 0;
    char kind = 'M';
    std::string sender;
    std::string text;
    bool operator==(const HistoryEntry&) const = default;
};
struct ChanHistory {
    std::string channel;
    std::string why;
    std::vector<HistoryEntry> events;
    bool operator==(const ChanHistory&) const = default;
};
std::string BuildChanHistory(const ChanHistory& message);
ChanHistory ParseChanHistory(std::string_view payload);

// Empty payload.
std::string BuildLoggedIn();
// LOGGEDIN to a client that asked for features: the feature bits the server
// took, in decimal (requests.h). A client that gets an empty LOGGEDIN knows
// the server took none.
std::string BuildLoggedIn(std::uint32_t features);
// The feature bits a LOGGEDIN payload says the server took: 0 for an empty
// payload (a server that knows no features) or one that is no number.
std::uint32_t ParseLoggedIn(std::string_view payload);
std::string BuildPong();
std::string BuildServerPing();
std::string BuildOff();

}  // namespace quorix::protocol
