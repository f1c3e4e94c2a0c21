#pragma once
// Requests, client to server. Each Build* returns the whole message (code
// byte + payload), or an empty string when it would be longer than a frame
// can carry. Each Parse* takes the payload (the message without its code
// byte) and never fails on short or garbled input: missing fields come out
// empty or zero. Requests with an empty payload have only a builder; requests
// with a single field build from and parse to that field's value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::protocol {

inline constexpr std::string_view kClientVersion = "2.1.0.0";

// SFILE: recipient ¦ N ¦ N data bytes, chunk number. The data may hold any
// byte (0x08 too), so it is cut by N, not by separators.
struct SFileRequest {
    std::string recipient;
    std::string data;
    std::int64_t chunk = 0;
    bool operator==(const SFileRequest&) const = default;
};
std::string BuildSFile(const SFileRequest& request);
// nullopt when N is not a number or more than the bytes present.
std::optional<SFileRequest> ParseSFile(std::string_view payload);

// LOGIN: version ¦ nickname ¦ sex(raw) alternate ¦ real name ¦ e-mail ¦ web ¦
// password ¦ avatar(raw) colour(3 raw)
struct LoginRequest {
    std::string version{kClientVersion};
    std::string nickname;
    std::uint8_t sex = 0;
    std::string altNickname;
    std::string realName;
    std::string email;
    std::string web;
    std::string password;
    std::uint8_t avatar = 0;
    std::uint32_t colour = 0;
    bool operator==(const LoginRequest&) const = default;
};
std::string BuildLogin(const LoginRequest& request);
LoginRequest ParseLogin(std::string_view payload);

// LOGIN as the server takes it in. Besides the fields it keeps the colour as
// every byte behind the avatar, as sent (the user record stores them so; the
// colour of `fields` is their first three), and the number of bytes behind
// the version field and its separator, which the traffic count starts from.
struct ReceivedLogin {
    LoginRequest fields;
    std::string colourBytes;
    std::size_t sizeAfterVersion = 0;
    bool operator==(const ReceivedLogin&) const = default;
};
ReceivedLogin ReadLogin(std::string_view payload);
// What ReadLogin takes from the payload BuildLogin(request) carries, for a
// user entry made without a connection; no size limit applies.
ReceivedLogin LoginOf(const LoginRequest& request);

// The fourth part of the version is the client's own: the server checks the
// first three only. Clients that know of nothing more send a build number
// there, as a rule 0; feature bits far above any build number ask for what
// such clients would not understand.
// The client keeps its member lists from changes (MEMBERSMORE, MEMBERJOINED).
inline constexpr std::uint32_t kFeatureMemberChanges = 1u << 16;
// Every text field is UTF-8 once the server has taken the bit, which it says
// in LOGGEDIN (wire_text.h); LOGIN itself is always Windows-1251.
inline constexpr std::uint32_t kFeatureUnicode = 1u << 17;
// The client gets each channel's recent messages when it joins (CHANHISTORY),
// the id and time of every channel message, and may ask for more (HISTORY).
inline constexpr std::uint32_t kFeatureHistory = 1u << 18;
// The client takes the files of a file offer with the offer (INSRREQ), so
// that its question can name them.
inline constexpr std::uint32_t kFeatureFileOffers = 1u << 19;
// "2.1.0." and the feature bits in decimal.
std::string VersionWithFeatures(std::uint32_t features);

// The version field of LOGIN: four parts split at ".". A part is a number
// when it is 1 to 9 decimal digits; anything behind a fourth "." is ignored.
struct ClientVersion {
    std::uint32_t parts[4] = {0, 0, 0, 0};  // 0 where a part is not a number
    bool numeric = true;                    // all four parts are numbers
    std::string shown;                      // the four parts as sent, joined by "."
    // Clients of versions 2.1.0.x speak this protocol, whatever x is.
    bool Compatible() const { return numeric && parts[0] == 2 && parts[1] == 1 && parts[2] == 0; }
    bool Has(std::uint32_t feature) const { return Compatible() && (parts[3] & feature) == feature; }
};
ClientVersion ParseClientVersion(std::string_view version);

// JOIN: channel ¦ topic ¦ key (rest; empty for a public channel)
struct JoinRequest {
    std::string channel;
    std::string topic;
    std::string key;
    bool operator==(const JoinRequest&) const = default;
};
std::string BuildJoin(const JoinRequest& request);
JoinRequest ParseJoin(std::string_view payload);

// MSG and SAY: channel ¦ text (rest, may hold CR LF)
struct ChannelTextRequest {
    std::string channel;
    std::string text;
    bool operator==(const ChannelTextRequest&) const = default;
};
std::string BuildMsg(std::string_view channel, std::string_view text);
std::string BuildSay(std::string_view channel, std::string_view text);
ChannelTextRequest ParseMsg(std::string_view payload);
inline ChannelTextRequest ParseSay(std::string_view payload) { return ParseMsg(payload); }

// PRIVAT: recipient ¦ avatar(raw) text
struct PrivatRequest {
    std::string recipient;
    std::uint8_t avatar = 0;
    std::string text;
    bool operator==(const PrivatRequest&) const = default;
};
std::string BuildPrivat(const PrivatRequest& request);
PrivatRequest ParsePrivat(std::string_view payload);

// TOPIC: channel ¦ topic
struct TopicRequest {
    std::string channel;
    std::string topic;
    bool operator==(const TopicRequest&) const = default;
};
std::string BuildTopic(const TopicRequest& request);
TopicRequest ParseTopic(std::string_view payload);

// OP and DEOP: nickname ¦ channel
struct OperatorRequest {
    std::string nickname;
    std::string channel;
    bool operator==(const OperatorRequest&) const = default;
};
std::string BuildOp(const OperatorRequest& request);
std::string BuildDeop(const OperatorRequest& request);
OperatorRequest ParseOp(std::string_view payload);
inline OperatorRequest ParseDeop(std::string_view payload) { return ParseOp(payload); }

// FINGER: "*" (everyone), or nickname ¦ real name ¦ e-mail ¦ web
struct FingerRequest {
    bool everyone = false;
    std::string nickname;
    std::string realName;
    std::string email;
    std::string web;
    bool operator==(const FingerRequest&) const = default;
};
std::string BuildFinger(const FingerRequest& request);
FingerRequest ParseFinger(std::string_view payload);

// KICK: nickname (may start with "@") ¦ channel ¦ reason ("-" when none)
struct KickRequest {
    std::string nickname;
    std::string channel;
    std::string reason;
    bool operator==(const KickRequest&) const = default;
};
std::string BuildKick(const KickRequest& request);  // an empty reason is sent as "-"
KickRequest ParseKick(std::string_view payload);

// BROADCAST: smile(raw) text ¦ then each recipient followed by ¦
struct BroadcastRequest {
    std::uint8_t smile = 0;
    std::string text;
    std::vector<std::string> recipients;
    bool operator==(const BroadcastRequest&) const = default;
};
std::string BuildBroadcast(const BroadcastRequest& request);
BroadcastRequest ParseBroadcast(std::string_view payload);

// One file of an exchange's file list: name ¦ size (decimal) ¦
struct FileEntry {
    std::string name;
    std::int64_t size = 0;
    bool operator==(const FileEntry&) const = default;
};

// SRREQ: recipient ¦ avatar(raw), then for each offered file: name ¦ size ¦
// The files come from clients that know of them (kFeatureFileOffers); a
// server of the plain protocol reads the offer without them. A list too long
// for one frame is left off.
struct SrReqRequest {
    std::string recipient;
    std::uint8_t avatar = 0;
    std::vector<FileEntry> files;
    bool operator==(const SrReqRequest&) const = default;
};
std::string BuildSrReq(const SrReqRequest& request);
SrReqRequest ParseSrReq(std::string_view payload);

// SRFILES: recipient ¦ then for each file: name ¦ size ¦
struct SrFilesRequest {
    std::string recipient;
    std::vector<FileEntry> files;
    bool operator==(const SrFilesRequest&) const = default;
};
std::string BuildSrFiles(const SrFilesRequest& request);
SrFilesRequest ParseSrFiles(std::string_view payload);

// RFILE: sending user's nickname ¦ chunk wanted (decimal, first is 1)
struct RFileRequest {
    std::string nickname;
    std::int64_t chunk = 0;
    bool operator==(const RFileRequest&) const = default;
};
std::string BuildRFile(const RFileRequest& request);
RFileRequest ParseRFile(std::string_view payload);

// SMS: provider code ¦ phone ¦ recipient name ¦ text (rest, may hold CR LF)
struct SmsRequest {
    std::string provider;
    std::string phone;
    std::string recipientName;
    std::string text;
    bool operator==(const SmsRequest&) const = default;
};
std::string BuildSms(const SmsRequest& request);
SmsRequest ParseSms(std::string_view payload);

// Single text field: the nickname, or the channel for LEAVE (prefixed) and
// CHANINFO (with or without prefix). Parsing takes the first field.
std::string BuildLeave(std::string_view prefixedChannel);
std::string BuildWhois(std::string_view nickname);
std::string BuildNick(std::string_view newNickname);
std::string BuildSrOk(std::string_view offeringNickname);
std::string BuildSrNo(std::string_view offeringNickname);
std::string BuildSrEnd(std::string_view recipient);
std::string BuildSrBreak(std::string_view peer);
std::string BuildUserPresent(std::string_view nickname);
std::string BuildChanInfo(std::string_view channel);
std::string ParseSingleField(std::string_view payload);
inline std::string ParseLeave(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseWhois(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseNick(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseSrOk(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseSrNo(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseSrEnd(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseSrBreak(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseUserPresent(std::string_view p) { return ParseSingleField(p); }
inline std::string ParseChanInfo(std::string_view p) { return ParseSingleField(p); }

// Single raw byte: avatar number, sex (0 unknown, 1 male, 2 female), state
// (1 free, 2 busy, 3 gone, 4 not working). A missing byte parses as 0.
std::string BuildAvatar(std::uint8_t avatar);
std::string BuildChangeSex(std::uint8_t sex);
std::string BuildState(std::uint8_t state);
std::uint8_t ParseRawByte(std::string_view payload);
inline std::uint8_t ParseAvatar(std::string_view p) { return ParseRawByte(p); }
inline std::uint8_t ParseChangeSex(std::string_view p) { return ParseRawByte(p); }
inline std::uint8_t ParseState(std::string_view p) { return ParseRawByte(p); }

// COLOR: 24-bit colour as 3 raw bytes, high byte first.
std::string BuildColor(std::uint32_t colour);
std::uint32_t ParseColor(std::string_view payload);

// Empty payload.
std::string BuildClist();
std::string BuildPing();
std::string BuildGetDateTime();
std::string BuildSyncDateTime();
std::string BuildGetMobProv();
std::string BuildGetServVer();
std::string BuildUserPong();
std::string BuildShortCList();
std::string BuildWhoAmI();

// HISTORY: channel (without prefix) ¦ "B" (before) or "A" (after) ¦ id ¦ count ¦
// Asks for up to `count` events of the channel right before or after the
// event `id` (decimal; "A" with 0 asks from the oldest kept).
struct HistoryRequest {
    std::string channel;
    bool after = false;
    std::int64_t id = 0;
    std::int64_t count = 0;
    bool operator==(const HistoryRequest&) const = default;
};
std::string BuildHistory(const HistoryRequest& request);
HistoryRequest ParseHistory(std::string_view payload);

}  // namespace quorix::protocol
