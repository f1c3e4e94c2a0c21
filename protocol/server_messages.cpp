/*
 * Encodes and decodes the payloads of server-to-client messages, with one Build and Parse pair per
 * message kind. Each builder starts a PayloadWriter with the message's ServerCode, appends fields
 * in the order the header's format lines give, and ends with Take. Each parser walks a FieldReader
 * over the payload in that same order, so a change to either side of a pair must be mirrored in
 * the other. Raw single bytes, decimals and colours go through their own writer and reader calls.
 * Three builders do more than write a plain field sequence: INSRREQ drops an oversized file list,
 * INSFILE carries a length-prefixed byte block, and CHANHISTORY keeps only the newest events that
 * fit.
 */
#include "protocol/server_messages.h"

#include "protocol/file_list.h"
#include "protocol/payload.h"
#include "common/text.h"

namespace quorix::protocol {

namespace {

// Shared by the nine single-text builders further down. The payload is the code plus one text with
// no trailing field separator.
std::string BuildText(ServerCode code, std::string_view text) {
    return PayloadWriter(code, text.size()).Text(text).Take();
}

// Writes the code with no payload. It serves LOGGEDIN without features, PONG, SERVERPING and OFF.
std::string BuildEmpty(ServerCode code) { return PayloadWriter(code).Take(); }

// OPGIVEN and OPTAKEN share this layout, so the single parser ParseOpGiven reads both.
std::string BuildOperatorChange(ServerCode code, const OperatorChange& message) {
    PayloadWriter writer(code);
    return writer.Field(message.actor).Field(message.channel).Text(message.nickname).Take();
}

}  // namespace

// The plain form is the held form given the full kMaxMessageSize as room.
std::string BuildInBroadcast(const InBroadcast& message) { return BuildHeldInBroadcast(message, kMaxMessageSize); }

std::string BuildHeldInBroadcast(const InBroadcast& message, std::size_t room) {
    PayloadWriter writer(ServerCode::INBROADCAST, message.sender.size() + message.text.size() + 64);
    // Raw bytes sit directly against the next field with no separator. The parser must therefore
    // read smile, sex and avatar at exactly these positions.
    writer.Raw(message.smile).Raw(message.sex).Field(message.sender).Field(message.realName);
    return writer.Field(message.email).Raw(message.avatar).Text(message.text).Take(room);
}

// Reads in the builder's order. Each Raw call takes one byte, and each Field call reads a
// separated field.
InBroadcast ParseInBroadcast(std::string_view payload) {
    FieldReader reader(payload);
    InBroadcast message;
    message.smile = reader.Raw();
    message.sex = reader.Raw();
    message.sender = reader.Field();
    message.realName = reader.Field();
    message.email = reader.Field();
    message.avatar = reader.Raw();
    message.text = reader.Field();
    return message;
}

std::string BuildInSrReq(const InSrReq& message) {
    PayloadWriter writer(ServerCode::INSRREQ);
    writer.Field(message.sender).Raw(message.avatar);
    // Offset just past sender and avatar. This is the point to cut back to if the file list
    // overflows.
    const std::size_t offer = writer.Size();
    detail::WriteFileList(writer, message.files);
    // When the list makes the message too large for a frame, the whole list is cut away rather
    // than part of it. A receiver then sees either every offered file or none, with sender and
    // avatar kept.
    if (!writer.Fits()) writer.Truncate(offer);
    return writer.Take();
}

InSrReq ParseInSrReq(std::string_view payload) {
    FieldReader reader(payload);
    InSrReq message;
    message.sender = reader.Field();
    message.avatar = reader.Raw();
    message.files = detail::ReadFileList(reader);
    return message;
}

std::string BuildInSrFiles(const InSrFiles& message) {
    PayloadWriter writer(ServerCode::INSRFILES);
    writer.Field(message.sender);
    detail::WriteFileList(writer, message.files);
    return writer.Take();
}

InSrFiles ParseInSrFiles(std::string_view payload) {
    FieldReader reader(payload);
    InSrFiles message;
    message.sender = reader.Field();
    message.files = detail::ReadFileList(reader);
    return message;
}

std::string BuildInRFile(const InRFile& message) {
    // The wanted chunk travels as decimal text after the sender field.
    return PayloadWriter(ServerCode::INRFILE).Field(message.sender).Decimal(message.chunk).Take();
}

InRFile ParseInRFile(std::string_view payload) {
    FieldReader reader(payload);
    InRFile message;
    message.sender = reader.Field();
    message.chunk = reader.Decimal();
    return message;
}

std::string BuildRelayed(ServerCode code, std::string_view sender, std::string_view restOfRequest) {
    // restOfRequest is appended byte for byte. Whatever separators the request carried after its
    // first field pass through unchanged.
    PayloadWriter writer(code, sender.size() + 1 + restOfRequest.size());
    return writer.Field(sender).Bytes(restOfRequest).Take();
}

std::string BuildInSFile(const InSFile& message) {
    PayloadWriter writer(ServerCode::INSFILE, message.sender.size() + message.data.size() + 32);
    // The data length comes first as a separated decimal so the parser can take the data by count.
    // The data itself may contain separator bytes.
    writer.Field(message.sender).Decimal(static_cast<std::int64_t>(message.data.size())).Sep();
    // The chunk number follows the data directly, with only a separator after it.
    return writer.Bytes(message.data).Decimal(message.chunk).Sep().Take();
}

std::optional<InSFile> ParseInSFile(std::string_view payload) {
    FieldReader reader(payload);
    InSFile message;
    message.sender = reader.Field();
    std::int64_t length = 0;
    std::string_view data;
    // Fails on a length that is not a number, is negative, or exceeds the bytes present. Example:
    // after sender bob, a length of 3 followed by abc7 gives data abc and chunk 7. A length of 10
    // with four bytes left returns nullopt.
    if (!ParseDecimal(reader.Field(), length) || length < 0 ||
        !reader.Bytes(static_cast<std::size_t>(length), data)) {
        return std::nullopt;
    }
    message.data = data;
    // The chunk is read only after the data, from the bytes that follow it.
    message.chunk = reader.Decimal();
    return message;
}

std::string BuildOpGiven(const OperatorChange& message) {
    return BuildOperatorChange(ServerCode::OPGIVEN, message);
}

std::string BuildOpTaken(const OperatorChange& message) {
    return BuildOperatorChange(ServerCode::OPTAKEN, message);
}

// Also serves OPTAKEN, because both are built by BuildOperatorChange.
OperatorChange ParseOpGiven(std::string_view payload) {
    FieldReader reader(payload);
    OperatorChange message;
    message.actor = reader.Field();
    message.channel = reader.Field();
    message.nickname = reader.Field();
    return message;
}

std::string BuildNotice(int number) {
    // Numbers outside 0..9999 cannot be written in four digits, so they give an empty string.
    if (number < 0 || number > 9999) return std::string();
    // Leading zeros keep the payload at exactly four bytes. Example: 42 gives '0','0','4','2', and
    // 1234 gives '1','2','3','4'.
    const char digits[4] = {
        static_cast<char>('0' + number / 1000),
        static_cast<char>('0' + number / 100 % 10),
        static_cast<char>('0' + number / 10 % 10),
        static_cast<char>('0' + number % 10),
    };
    return PayloadWriter(ServerCode::NOTICE, 4).Text(std::string_view(digits, 4)).Take();
}

int ParseNotice(std::string_view payload) {
    // Only the first four bytes count; anything after them is ignored. Example: 0042abc gives 42,
    // while 12a4 or a three-byte payload gives 0. A real notice 0 therefore looks the same as a
    // garbled one.
    if (payload.size() < 4) return 0;
    int number = 0;
    for (const char digit : payload.substr(0, 4)) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

std::string BuildWhoisInfo(const WhoisInfo& message) {
    // The sex byte follows the nickname field directly, with no separator before the real name.
    PayloadWriter writer(ServerCode::WHOISINFO, 256);
    writer.Field(message.nickname).Raw(message.sex).Field(message.realName).Field(message.email);
    writer.Field(message.web).Field(message.channels).Field(message.operatorChannels);
    writer.Field(message.address).Field(message.host).Field(message.loginTime);
    return writer.Field(message.lastActivity).Take();
}

WhoisInfo ParseWhoisInfo(std::string_view payload) {
    FieldReader reader(payload);
    WhoisInfo message;
    message.nickname = reader.Field();
    message.sex = reader.Raw();
    message.realName = reader.Field();
    message.email = reader.Field();
    message.web = reader.Field();
    message.channels = reader.Field();
    message.operatorChannels = reader.Field();
    message.address = reader.Field();
    message.host = reader.Field();
    message.loginTime = reader.Field();
    message.lastActivity = reader.Field();
    return message;
}

std::string BuildKicked(const Kicked& message) {
    PayloadWriter writer(ServerCode::KICKED);
    writer.Field(message.kicker).Field(message.nickname).Field(message.channel);
    // The reason closes the message as text without a trailing separator.
    return writer.Text(message.reason).Take();
}

Kicked ParseKicked(std::string_view payload) {
    FieldReader reader(payload);
    Kicked message;
    message.kicker = reader.Field();
    message.nickname = reader.Field();
    message.channel = reader.Field();
    message.reason = reader.Field();
    return message;
}

std::string BuildAvatarChanged(const AvatarChanged& message) {
    return PayloadWriter(ServerCode::AVATARCHANGED).Field(message.nickname).Raw(message.avatar).Take();
}

AvatarChanged ParseAvatarChanged(std::string_view payload) {
    FieldReader reader(payload);
    AvatarChanged message;
    message.nickname = reader.Field();
    message.avatar = reader.Raw();
    return message;
}

std::string BuildNickChanged(const NickChanged& message) {
    // The new nickname is the final text, with no separator after it.
    return PayloadWriter(ServerCode::NICKCHANGED).Field(message.oldNickname).Text(message.newNickname).Take();
}

NickChanged ParseNickChanged(std::string_view payload) {
    FieldReader reader(payload);
    NickChanged message;
    message.oldNickname = reader.Field();
    message.newNickname = reader.Field();
    return message;
}

std::string BuildServerText(std::string_view text) {
    // The leading separator leaves the channel field empty. That is how ParseServerText tells a
    // server-window text from a join announcement.
    return PayloadWriter(ServerCode::SERVERTEXT, 1 + text.size()).Sep().Text(text).Take();
}

std::string BuildJoinAnnouncement(std::string_view prefixedChannel, std::string_view nickname) {
    PayloadWriter writer(ServerCode::SERVERTEXT, prefixedChannel.size() + nickname.size() + 8);
    // kJoinedWord fills the second field, so a parser puts it in ServerText::text and the nickname
    // in ServerText::nickname.
    return writer.Field(prefixedChannel).Field(kJoinedWord).Text(nickname).Take();
}

ServerText ParseServerText(std::string_view payload) {
    FieldReader reader(payload);
    ServerText message;
    message.channel = reader.Field();
    // An empty first field can only come from the leading separator that BuildServerText writes.
    if (message.channel.empty()) {
        message.text = reader.Rest();  // the whole rest is the server's text
        return message;
    }
    // Otherwise this is the join form: channel, the word, then the nickname.
    message.text = reader.Field();
    message.nickname = reader.Field();
    return message;
}

std::string BuildChanMsg(std::string_view channel, std::string_view sender, std::string_view text) {
    // The unheld form gets the full kMaxMessageSize as room.
    return BuildHeldChanMsg(channel, sender, text, kMaxMessageSize);
}

std::string BuildHeldChanMsg(std::string_view channel, std::string_view sender, std::string_view text,
                             std::size_t room) {
    PayloadWriter writer(ServerCode::CHANMSG, channel.size() + sender.size() + text.size() + 3);
    // All three parts are fields with trailing separators. INPRIVAT and INBROADCAST differ: their
    // text closes without one.
    return writer.Field(channel).Field(sender).Field(text).Take(room);
}

ChanMsg ParseChanMsg(std::string_view payload) {
    FieldReader reader(payload);
    ChanMsg message;
    message.channel = reader.Field();
    message.sender = reader.Field();
    message.text = reader.Field();
    return message;
}

std::string BuildInPrivat(const InPrivat& message) { return BuildHeldInPrivat(message, kMaxMessageSize); }

std::string BuildHeldInPrivat(const InPrivat& message, std::size_t room) {
    PayloadWriter writer(ServerCode::INPRIVAT, message.sender.size() + message.text.size() + 2);
    // The avatar is a raw byte wedged between the sender field and the text.
    return writer.Field(message.sender).Raw(message.avatar).Text(message.text).Take(room);
}

InPrivat ParseInPrivat(std::string_view payload) {
    FieldReader reader(payload);
    InPrivat message;
    message.sender = reader.Field();
    message.avatar = reader.Raw();
    message.text = reader.Field();
    return message;
}

std::string BuildJoined(const Joined& message) {
    return PayloadWriter(ServerCode::JOINED).Field(message.channel).Field(message.topic).Take();
}

Joined ParseJoined(std::string_view payload) {
    FieldReader reader(payload);
    Joined message;
    message.channel = reader.Field();
    message.topic = reader.Field();
    return message;
}

std::string BuildTopicChanged(const TopicChanged& message) {
    PayloadWriter writer(ServerCode::TOPICCHANGED);
    return writer.Field(message.nickname).Field(message.channel).Field(message.topic).Take();
}

TopicChanged ParseTopicChanged(std::string_view payload) {
    FieldReader reader(payload);
    TopicChanged message;
    message.nickname = reader.Field();
    message.channel = reader.Field();
    message.topic = reader.Field();
    return message;
}

std::string BuildPresent(const Present& message) {
    // The avatar comes first as a raw byte, so the nickname starts at the second byte.
    return PayloadWriter(ServerCode::PRESENT).Raw(message.avatar).Text(message.nickname).Take();
}

Present ParsePresent(std::string_view payload) {
    FieldReader reader(payload);
    Present message;
    message.avatar = reader.Raw();
    message.nickname = reader.Field();
    return message;
}

std::string BuildColorChanged(const ColorChanged& message) {
    // The colour is written by Colour, which is the three raw bytes of the header's format.
    return PayloadWriter(ServerCode::COLORCHANGED).Field(message.nickname).Colour(message.colour).Take();
}

ColorChanged ParseColorChanged(std::string_view payload) {
    FieldReader reader(payload);
    ColorChanged message;
    message.nickname = reader.Field();
    message.colour = reader.Colour();
    return message;
}

std::string BuildParted(const Parted& message) {
    return PayloadWriter(ServerCode::PARTED).Field(message.channel).Text(message.nickname).Take();
}

Parted ParseParted(std::string_view payload) {
    FieldReader reader(payload);
    Parted message;
    message.channel = reader.Field();
    message.nickname = reader.Field();
    return message;
}

std::string BuildStateChanged(const StateChanged& message) {
    return PayloadWriter(ServerCode::STATECHANGED).Field(message.nickname).Raw(message.state).Take();
}

StateChanged ParseStateChanged(std::string_view payload) {
    FieldReader reader(payload);
    StateChanged message;
    message.nickname = reader.Field();
    message.state = reader.Raw();
    return message;
}

std::string BuildInSrOk(std::string_view sender) { return BuildText(ServerCode::INSROK, sender); }
std::string BuildInSrNo(std::string_view sender) { return BuildText(ServerCode::INSRNO, sender); }
std::string BuildInSrEnd(std::string_view sender) { return BuildText(ServerCode::INSREND, sender); }
std::string BuildInSrBreak(std::string_view sender) { return BuildText(ServerCode::INSRBREAK, sender); }
std::string BuildQuit(std::string_view nickname) { return BuildText(ServerCode::QUIT, nickname); }
std::string BuildRename(std::string_view newNickname) { return BuildText(ServerCode::RENAME, newNickname); }
std::string BuildDateTime(std::string_view dateTimeText) { return BuildText(ServerCode::DATETIME, dateTimeText); }
std::string BuildSyncTime(std::string_view dateTimeText) { return BuildText(ServerCode::SYNCTIME, dateTimeText); }
std::string BuildServerVersion(std::string_view text) { return BuildText(ServerCode::SERVERVERSION, text); }

std::string BuildLoggedIn() { return BuildEmpty(ServerCode::LOGGEDIN); }
std::string BuildLoggedIn(std::uint32_t features) {
    // The features are written as decimal text, the form ParseLoggedIn reads back.
    return PayloadWriter(ServerCode::LOGGEDIN).Decimal(features).Take();
}
std::uint32_t ParseLoggedIn(std::string_view payload) {
    long long features = 0;
    // Parsing into long long lets negative and over-32-bit values be rejected before narrowing.
    // Anything rejected or unparseable gives 0. Example: 5 gives 5, while 4294967296 or -1 gives
    // 0.
    if (!text::ParseInt(payload, features) || features < 0 || features > 0xFFFFFFFFll) return 0;
    return static_cast<std::uint32_t>(features);
}
std::string BuildPong() { return BuildEmpty(ServerCode::PONG); }
std::string BuildServerPing() { return BuildEmpty(ServerCode::SERVERPING); }
std::string BuildOff() { return BuildEmpty(ServerCode::OFF); }

namespace {
// One history event: id and time as decimals, each closed by a separator, then the kind as a
// one-character field, then sender and text.
void WriteHistoryEntry(PayloadWriter& writer, const HistoryEntry& e) {
    writer.Decimal(e.id).Sep().Decimal(e.timeMs).Sep().Field(std::string_view(&e.kind, 1));
    writer.Field(e.sender).Field(e.text);
}
}  // namespace

std::string BuildChanHistory(const ChanHistory& message) {
    PayloadWriter writer(ServerCode::CHANHISTORY, message.channel.size() + 8);
    writer.Field(message.channel).Field(message.why);
    // The channel and why fields take up this much before any event is counted.
    const std::size_t header = writer.Size();
    // From the newest back, so that what does not fit is the oldest.
    std::size_t first = message.events.size();
    std::size_t size = header;
    // Walks backward from the newest event, moving first down while each event still fits.
    while (first > 0) {
        // Each event is written into a throwaway writer only to measure it. probe.Size() - 1 is
        // taken as what the event adds to the total.
        PayloadWriter probe(ServerCode::CHANHISTORY);
        WriteHistoryEntry(probe, message.events[first - 1]);
        // Stops at the first event that would push the total past kMaxMessageSize. Once a newer
        // event is too large, every older one is dropped too, even one that alone would fit.
        if (size + probe.Size() - 1 > kMaxMessageSize) break;
        size += probe.Size() - 1;
        --first;
    }
    // Writes the kept events oldest first. Example: with five events where only the last two fit,
    // first ends at 3, so indexes 3 and 4 are written.
    for (std::size_t i = first; i < message.events.size(); ++i) WriteHistoryEntry(writer, message.events[i]);
    return writer.Take();
}

ChanHistory ParseChanHistory(std::string_view payload) {
    FieldReader reader(payload);
    ChanHistory message;
    message.channel = reader.Field();
    message.why = reader.Field();
    // Events repeat until the payload runs out. Each pass reads the same five parts that
    // WriteHistoryEntry writes.
    while (!reader.AtEnd()) {
        HistoryEntry e;
        e.id = reader.Decimal();
        e.timeMs = reader.Decimal();
        const std::string_view kind = reader.Field();
        // An empty kind field falls back to 'M', matching HistoryEntry's default. Only the first
        // character of a longer kind is kept.
        e.kind = kind.empty() ? 'M' : kind[0];
        e.sender = reader.Field();
        e.text = reader.Field();
        message.events.push_back(std::move(e));
    }
    return message;
}

}  // namespace quorix::protocol
