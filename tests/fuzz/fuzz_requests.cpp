// Request readers: the first byte picks the request code, the rest is the
// payload. Every reader takes any payload; what it reads, built again and
// read again, builds the very same message (readers and builders agree).

#include "fuzz_input.h"
#include "protocol/codes.h"
#include "protocol/requests.h"

#include <string>

namespace {

using namespace quorix::protocol;

template <typename ParseFn, typename BuildFn>
void RoundTrip(std::string_view payload, ParseFn parse, BuildFn build) {
    const auto first = parse(payload);
    const std::string message = build(first);
    if (message.empty()) return;  // too long for a frame: nothing to compare
    const auto second = parse(std::string_view(message).substr(1));
    QUORIX_FUZZ_CHECK(build(second) == message);
}

// The server's LOGIN reader: what it keeps as sent is the payload's own tail.
void ReadAsServer(std::string_view payload) {
    const ReceivedLogin login = ReadLogin(payload);
    QUORIX_FUZZ_CHECK(login.fields == ParseLogin(payload));
    QUORIX_FUZZ_CHECK(login.sizeAfterVersion <= payload.size());
    QUORIX_FUZZ_CHECK(payload.ends_with(login.colourBytes));
    const ClientVersion version = ParseClientVersion(login.fields.version);
    QUORIX_FUZZ_CHECK(!version.Compatible() || version.numeric);
}

void Read(RequestCode code, std::string_view p) {
    switch (code) {
    case RequestCode::SFILE:
        if (auto request = ParseSFile(p)) {
            const std::string message = BuildSFile(*request);
            if (!message.empty()) {
                const auto again = ParseSFile(std::string_view(message).substr(1));
                QUORIX_FUZZ_CHECK(again && *again == *request);
            }
        }
        break;
    case RequestCode::LOGIN:
        RoundTrip(p, ParseLogin, BuildLogin);
        ReadAsServer(p);
        break;
    case RequestCode::JOIN: RoundTrip(p, ParseJoin, BuildJoin); break;
    case RequestCode::MSG:
        RoundTrip(p, ParseMsg, [](const ChannelTextRequest& r) { return BuildMsg(r.channel, r.text); });
        break;
    case RequestCode::SAY:
        RoundTrip(p, ParseSay, [](const ChannelTextRequest& r) { return BuildSay(r.channel, r.text); });
        break;
    case RequestCode::PRIVAT: RoundTrip(p, ParsePrivat, BuildPrivat); break;
    case RequestCode::TOPIC: RoundTrip(p, ParseTopic, BuildTopic); break;
    case RequestCode::OP: RoundTrip(p, ParseOp, BuildOp); break;
    case RequestCode::DEOP: RoundTrip(p, ParseDeop, BuildDeop); break;
    case RequestCode::FINGER: RoundTrip(p, ParseFinger, BuildFinger); break;
    case RequestCode::KICK: RoundTrip(p, ParseKick, BuildKick); break;
    case RequestCode::BROADCAST: RoundTrip(p, ParseBroadcast, BuildBroadcast); break;
    case RequestCode::SRREQ: RoundTrip(p, ParseSrReq, BuildSrReq); break;
    case RequestCode::SRFILES: RoundTrip(p, ParseSrFiles, BuildSrFiles); break;
    case RequestCode::RFILE: RoundTrip(p, ParseRFile, BuildRFile); break;
    case RequestCode::SMS: RoundTrip(p, ParseSms, BuildSms); break;
    case RequestCode::LEAVE: RoundTrip(p, ParseLeave, BuildLeave); break;
    case RequestCode::WHOIS: RoundTrip(p, ParseWhois, BuildWhois); break;
    case RequestCode::NICK: RoundTrip(p, ParseNick, BuildNick); break;
    case RequestCode::SROK: RoundTrip(p, ParseSrOk, BuildSrOk); break;
    case RequestCode::SRNO: RoundTrip(p, ParseSrNo, BuildSrNo); break;
    case RequestCode::SREND: RoundTrip(p, ParseSrEnd, BuildSrEnd); break;
    case RequestCode::SRBREAK: RoundTrip(p, ParseSrBreak, BuildSrBreak); break;
    case RequestCode::USERPRESENT: RoundTrip(p, ParseUserPresent, BuildUserPresent); break;
    case RequestCode::CHANINFO: RoundTrip(p, ParseChanInfo, BuildChanInfo); break;
    case RequestCode::AVATAR: RoundTrip(p, ParseAvatar, BuildAvatar); break;
    case RequestCode::CHANGESEX: RoundTrip(p, ParseChangeSex, BuildChangeSex); break;
    case RequestCode::STATE: RoundTrip(p, ParseState, BuildState); break;
    case RequestCode::COLOR: RoundTrip(p, ParseColor, BuildColor); break;
    default:
        // Requests without a payload (CLIST, PING, GETDATETIME, ...) and
        // unknown codes: nothing to read.
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input = quorix::fuzz::AsText(data, size);
    Read(static_cast<RequestCode>(data[0]), input.substr(1));
    // The single-field reader under every payload too (used for several codes).
    ParseSingleField(input);
    return 0;
}
