/*
 * Builds and parses each client-to-server request. A builder starts a PayloadWriter with the
 * request's code, appends the fields in wire order and ends with Take, which refuses a message too
 * long to frame. A parser walks a FieldReader over the payload in the same order. Shared helpers
 * cover requests that carry one text field, an empty payload, channel plus text, or nickname plus
 * channel. Login reading also keeps the colour bytes as sent and the size behind the version, and
 * LoginOf works out the same two values from a request without any wire bytes.
 */
#include "protocol/requests.h"

#include "protocol/codes.h"
#include "protocol/file_list.h"
#include "protocol/payload.h"

#include <iterator>

namespace quorix::protocol {

namespace {

// The reserve is exactly the text length; Take still returns an empty string when code plus text
// is longer than a frame allows.
std::string BuildText(RequestCode code, std::string_view text) {
    return PayloadWriter(code, text.size()).Text(text).Take();
}

std::string BuildEmpty(RequestCode code) { return PayloadWriter(code).Take(); }

// The reserve counts the channel, one separator and the text. The text goes last with no
// separator, so the parser reads it with Rest and keeps any 0x08 or CR LF inside it.
std::string BuildChannelText(RequestCode code, std::string_view channel, std::string_view text) {
    return PayloadWriter(code, channel.size() + 1 + text.size()).Field(channel).Text(text).Take();
}

// The channel is written as trailing text, not as a field; ParseOp still reads it with Field,
// which runs to the end when no separator follows.
std::string BuildOperator(RequestCode code, const OperatorRequest& request) {
    return PayloadWriter(code).Field(request.nickname).Text(request.channel).Take();
}

}  // namespace

// Layout: recipient, separator, data length in decimal, separator, the raw data, then the chunk
// number with no separator. Only the length tells the parser where the data stops and the chunk
// starts. The 32 extra bytes of reserve are a guess for the separators and both numbers.
std::string BuildSFile(const SFileRequest& request) {
    PayloadWriter writer(RequestCode::SFILE, request.recipient.size() + request.data.size() + 32);
    // The length is the byte count of the data, so data holding 0x08 cannot end the field early.
    writer.Field(request.recipient).Decimal(static_cast<std::int64_t>(request.data.size())).Sep();
    return writer.Bytes(request.data).Decimal(request.chunk).Take();
}

std::optional<SFileRequest> ParseSFile(std::string_view payload) {
    FieldReader reader(payload);
    SFileRequest request;
    request.recipient = reader.Field();
    std::int64_t length = 0;
    std::string_view data;
    // Three failures give nullopt: a length that is not decimal, a negative one, or one larger
    // than the bytes left. Example: "bob¦5¦abc" claims 5 bytes with 3 left, so Bytes fails and
    // nothing is returned.
    if (!ParseDecimal(reader.Field(), length) || length < 0 ||
        !reader.Bytes(static_cast<std::size_t>(length), data)) {
        return std::nullopt;
    }
    request.data = data;
    // Everything behind the data is read as the chunk. When that is not a number, the chunk is 0
    // and the request is still accepted.
    request.chunk = reader.Decimal();
    return request;
}

// Sex and avatar are raw bytes written straight after a separator, with none behind them. The
// colour's 3 bytes end the message. The 128-byte reserve is only a starting guess.
std::string BuildLogin(const LoginRequest& request) {
    PayloadWriter writer(RequestCode::LOGIN, 128);
    writer.Field(request.version).Field(request.nickname).Raw(request.sex);
    writer.Field(request.altNickname).Field(request.realName).Field(request.email);
    writer.Field(request.web).Field(request.password);
    return writer.Raw(request.avatar).Colour(request.colour).Take();
}

LoginRequest ParseLogin(std::string_view payload) { return ReadLogin(payload).fields; }

ReceivedLogin ReadLogin(std::string_view payload) {
    FieldReader reader(payload);
    ReceivedLogin login;
    LoginRequest& request = login.fields;
    request.version = reader.Field();
    login.sizeAfterVersion = reader.Remaining();
    request.nickname = reader.Field();
    request.sex = reader.Raw();
    request.altNickname = reader.Field();
    request.realName = reader.Field();
    request.email = reader.Field();
    request.web = reader.Field();
    request.password = reader.Field();
    request.avatar = reader.Raw();
    // Every byte behind the avatar is kept as sent, whether there are 3 or not. The colour is then
    // read from a separate reader over those bytes, so extra bytes do not change it.
    login.colourBytes = reader.Rest();
    request.colour = FieldReader(login.colourBytes).Colour();
    return login;
}

// Computes what ReadLogin would report for BuildLogin(request) without building the message.
// Example: nickname "bob" with every other text field empty gives 3 + 6 separators + 2 raw bytes +
// 3 colour bytes = 14.
ReceivedLogin LoginOf(const LoginRequest& request) {
    ReceivedLogin login;
    login.fields = request;
    login.colourBytes = ColourBytes(request.colour);
    // nickname ¦ sex alternate ¦ real name ¦ e-mail ¦ web ¦ password ¦ avatar colour
    constexpr std::size_t kSeparators = 6, kRawBytes = 2;
    login.sizeAfterVersion = request.nickname.size() + request.altNickname.size() + request.realName.size() +
                             request.email.size() + request.web.size() + request.password.size() + kSeparators +
                             kRawBytes + login.colourBytes.size();
    return login;
}

// The release is kClientVersion up to and including its last dot, "2.1.0.". Example:
// kFeatureUnicode | kFeatureHistory = 131072 + 262144 gives "2.1.0.393216".
std::string VersionWithFeatures(std::uint32_t features) {
    const std::string_view release = kClientVersion.substr(0, kClientVersion.rfind('.') + 1);
    return std::string(release) + std::to_string(features);
}

ClientVersion ParseClientVersion(std::string_view version) {
    // Nine digits reach at most 999999999, which is below 2^32, so the cast to uint32_t keeps the
    // value.
    constexpr std::size_t kLongestPart = 9;  // every such number fits 32 bits
    ClientVersion parsed;
    std::string_view rest = version;
    for (std::size_t i = 0; i < std::size(parsed.parts); ++i) {
        const std::size_t dot = rest.find('.');
        const std::string_view part = rest.substr(0, dot);
        // With no dot left the rest is emptied, so later parts are empty and clear `numeric`.
        // Example: "2.1" gives parts 2 and 1 and shown "2.1..". Anything behind a fourth dot is
        // never read.
        rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
        if (i > 0) parsed.shown += '.';
        parsed.shown += part;
        std::int64_t value = 0;
        // The digit check rules out a sign, which ParseDecimal alone would accept, and it rules
        // out empty parts.
        const bool digits = !part.empty() && part.size() <= kLongestPart &&
                            part.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits && ParseDecimal(part, value)) parsed.parts[i] = static_cast<std::uint32_t>(value);
        else parsed.numeric = false;
    }
    return parsed;
}

// The key is the final unterminated text; ParseJoin takes it with Rest, so a key may hold
// separator bytes.
std::string BuildJoin(const JoinRequest& request) {
    return PayloadWriter(RequestCode::JOIN).Field(request.channel).Field(request.topic).Text(request.key).Take();
}

JoinRequest ParseJoin(std::string_view payload) {
    FieldReader reader(payload);
    JoinRequest request;
    request.channel = reader.Field();
    request.topic = reader.Field();
    request.key = reader.Rest();
    return request;
}

std::string BuildMsg(std::string_view channel, std::string_view text) {
    return BuildChannelText(RequestCode::MSG, channel, text);
}

std::string BuildSay(std::string_view channel, std::string_view text) {
    return BuildChannelText(RequestCode::SAY, channel, text);
}

ChannelTextRequest ParseMsg(std::string_view payload) {
    FieldReader reader(payload);
    ChannelTextRequest request;
    request.channel = reader.Field();
    request.text = reader.Rest();
    return request;
}

std::string BuildPrivat(const PrivatRequest& request) {
    // The 2 extra bytes of reserve are the recipient's separator and the raw avatar byte.
    PayloadWriter writer(RequestCode::PRIVAT, request.recipient.size() + request.text.size() + 2);
    return writer.Field(request.recipient).Raw(request.avatar).Text(request.text).Take();
}

PrivatRequest ParsePrivat(std::string_view payload) {
    FieldReader reader(payload);
    PrivatRequest request;
    request.recipient = reader.Field();
    request.avatar = reader.Raw();
    // Unlike MSG, the text is read with Field, so it ends at the first separator in it.
    request.text = reader.Field();
    return request;
}

std::string BuildTopic(const TopicRequest& request) {
    return PayloadWriter(RequestCode::TOPIC).Field(request.channel).Text(request.topic).Take();
}

TopicRequest ParseTopic(std::string_view payload) {
    FieldReader reader(payload);
    TopicRequest request;
    request.channel = reader.Field();
    // The topic is read with Field, so it stops at any separator inside it.
    request.topic = reader.Field();
    return request;
}

std::string BuildOp(const OperatorRequest& request) { return BuildOperator(RequestCode::OP, request); }
std::string BuildDeop(const OperatorRequest& request) { return BuildOperator(RequestCode::DEOP, request); }

OperatorRequest ParseOp(std::string_view payload) {
    FieldReader reader(payload);
    OperatorRequest request;
    request.nickname = reader.Field();
    request.channel = reader.Field();
    return request;
}

std::string BuildFinger(const FingerRequest& request) {
    PayloadWriter writer(RequestCode::FINGER);
    // "Everyone" is the whole payload "*". ParseFinger compares the entire payload, so a nickname
    // "*" followed by separators still parses as a normal query.
    if (request.everyone) return writer.Text("*").Take();
    writer.Field(request.nickname).Field(request.realName).Field(request.email);
    return writer.Text(request.web).Take();
}

FingerRequest ParseFinger(std::string_view payload) {
    FingerRequest request;
    if (payload == "*") {
        request.everyone = true;
        return request;
    }
    FieldReader reader(payload);
    request.nickname = reader.Field();
    request.realName = reader.Field();
    request.email = reader.Field();
    request.web = reader.Field();
    return request;
}

std::string BuildKick(const KickRequest& request) {
    // ParseKick does not turn "-" back into an empty reason, so an empty reason reads back as "-".
    const std::string_view reason = request.reason.empty() ? std::string_view("-") : request.reason;
    return PayloadWriter(RequestCode::KICK).Field(request.nickname).Field(request.channel).Text(reason).Take();
}

KickRequest ParseKick(std::string_view payload) {
    FieldReader reader(payload);
    KickRequest request;
    request.nickname = reader.Field();
    request.channel = reader.Field();
    request.reason = reader.Field();
    return request;
}

std::string BuildBroadcast(const BroadcastRequest& request) {
    // Allows a guess of 16 bytes per recipient. Each recipient ends with a separator, as does the
    // text.
    PayloadWriter writer(RequestCode::BROADCAST, request.text.size() + 16 * request.recipients.size());
    writer.Raw(request.smile).Field(request.text);
    for (const std::string& recipient : request.recipients) writer.Field(recipient);
    return writer.Take();
}

BroadcastRequest ParseBroadcast(std::string_view payload) {
    FieldReader reader(payload);
    BroadcastRequest request;
    request.smile = reader.Raw();
    request.text = reader.Field();
    while (!reader.AtEnd()) request.recipients.emplace_back(reader.Field());
    return request;
}

std::string BuildSrReq(const SrReqRequest& request) {
    PayloadWriter writer(RequestCode::SRREQ);
    writer.Field(request.recipient).Raw(request.avatar);
    const std::size_t offer = writer.Size();
    detail::WriteFileList(writer, request.files);
    // When the file list makes the message too long, the offer is sent without any files instead
    // of being refused.
    if (!writer.Fits()) writer.Truncate(offer);
    return writer.Take();
}

SrReqRequest ParseSrReq(std::string_view payload) {
    FieldReader reader(payload);
    SrReqRequest request;
    request.recipient = reader.Field();
    request.avatar = reader.Raw();
    request.files = detail::ReadFileList(reader);
    return request;
}

std::string BuildSrFiles(const SrFilesRequest& request) {
    PayloadWriter writer(RequestCode::SRFILES);
    writer.Field(request.recipient);
    detail::WriteFileList(writer, request.files);
    return writer.Take();
}

SrFilesRequest ParseSrFiles(std::string_view payload) {
    FieldReader reader(payload);
    SrFilesRequest request;
    request.recipient = reader.Field();
    request.files = detail::ReadFileList(reader);
    return request;
}

std::string BuildRFile(const RFileRequest& request) {
    return PayloadWriter(RequestCode::RFILE).Field(request.nickname).Decimal(request.chunk).Take();
}

RFileRequest ParseRFile(std::string_view payload) {
    FieldReader reader(payload);
    RFileRequest request;
    request.nickname = reader.Field();
    request.chunk = reader.Decimal();
    return request;
}

std::string BuildSms(const SmsRequest& request) {
    PayloadWriter writer(RequestCode::SMS);
    writer.Field(request.provider).Field(request.phone).Field(request.recipientName);
    return writer.Text(request.text).Take();
}

SmsRequest ParseSms(std::string_view payload) {
    FieldReader reader(payload);
    SmsRequest request;
    request.provider = reader.Field();
    request.phone = reader.Field();
    request.recipientName = reader.Field();
    request.text = reader.Rest();
    return request;
}

std::string BuildLeave(std::string_view prefixedChannel) { return BuildText(RequestCode::LEAVE, prefixedChannel); }
std::string BuildWhois(std::string_view nickname) { return BuildText(RequestCode::WHOIS, nickname); }
std::string BuildNick(std::string_view newNickname) { return BuildText(RequestCode::NICK, newNickname); }
std::string BuildSrOk(std::string_view offeringNickname) { return BuildText(RequestCode::SROK, offeringNickname); }
std::string BuildSrNo(std::string_view offeringNickname) { return BuildText(RequestCode::SRNO, offeringNickname); }
std::string BuildSrEnd(std::string_view recipient) { return BuildText(RequestCode::SREND, recipient); }
std::string BuildSrBreak(std::string_view peer) { return BuildText(RequestCode::SRBREAK, peer); }
std::string BuildUserPresent(std::string_view nickname) { return BuildText(RequestCode::USERPRESENT, nickname); }
std::string BuildChanInfo(std::string_view channel) { return BuildText(RequestCode::CHANINFO, channel); }

// Only the first field is returned; anything behind a separator is dropped.
std::string ParseSingleField(std::string_view payload) { return std::string(FieldReader(payload).Field()); }

std::string BuildAvatar(std::uint8_t avatar) { return PayloadWriter(RequestCode::AVATAR).Raw(avatar).Take(); }
std::string BuildChangeSex(std::uint8_t sex) { return PayloadWriter(RequestCode::CHANGESEX).Raw(sex).Take(); }
std::string BuildState(std::uint8_t state) { return PayloadWriter(RequestCode::STATE).Raw(state).Take(); }

std::uint8_t ParseRawByte(std::string_view payload) { return FieldReader(payload).Raw(); }

std::string BuildColor(std::uint32_t colour) { return PayloadWriter(RequestCode::COLOR).Colour(colour).Take(); }
std::uint32_t ParseColor(std::string_view payload) { return FieldReader(payload).Colour(); }

std::string BuildClist() { return BuildEmpty(RequestCode::CLIST); }
std::string BuildPing() { return BuildEmpty(RequestCode::PING); }
std::string BuildGetDateTime() { return BuildEmpty(RequestCode::GETDATETIME); }
std::string BuildSyncDateTime() { return BuildEmpty(RequestCode::SYNCDATETIME); }
std::string BuildGetMobProv() { return BuildEmpty(RequestCode::GETMOBPROV); }
std::string BuildGetServVer() { return BuildEmpty(RequestCode::GETSERVVER); }
std::string BuildUserPong() { return BuildEmpty(RequestCode::USERPONG); }
std::string BuildShortCList() { return BuildEmpty(RequestCode::SHORTCLIST); }
std::string BuildWhoAmI() { return BuildEmpty(RequestCode::WHOAMI); }

std::string BuildHistory(const HistoryRequest& request) {
    PayloadWriter writer(RequestCode::HISTORY, request.channel.size() + 32);
    writer.Field(request.channel).Field(request.after ? "A" : "B");
    // Every field, the count included, ends with a separator. The 32 extra bytes of reserve are a
    // guess for the marker and both numbers.
    writer.Decimal(request.id).Sep().Decimal(request.count).Sep();
    return writer.Take();
}

HistoryRequest ParseHistory(std::string_view payload) {
    FieldReader reader(payload);
    HistoryRequest request;
    request.channel = reader.Field();
    // Only an exact "A" means after; "B", an empty field or anything else reads as before.
    request.after = reader.Field() == "A";
    request.id = reader.Decimal();
    request.count = reader.Decimal();
    return request;
}

}  // namespace quorix::protocol
