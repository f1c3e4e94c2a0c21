// Every request and server message: built, then parsed back to the same
// value. Raw bytes and colours hold 0x08 and "{" where the layout allows, so
// a parser that splits them as separators fails here. Every parser is also fed
// every cut-short prefix of its payload, which must not crash it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "protocol/codes.h"
#include "protocol/notices.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::protocol {
namespace {

using namespace std::string_literals;

// One built message and how to check it. request picks whether the code byte is named from the
// request table or the server table, message holds the whole frame including the code byte, and
// parsesBack says whether a payload parses to the case's value.
struct Case {
    std::string name;  // the code's name, maybe with "_variant"
    bool request;
    std::string message;
    std::function<bool(std::string_view payload)> parsesBack;
};

// Lets googletest print a parameter by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Builds the message once, up front. The checker captures the value and the parser by copy, so it
// stays valid after the arguments are gone.
template <class T, class Build, class Parse>
Case Make(std::string name, bool request, const T& value, Build build, Parse parse) {
    return {std::move(name), request, build(value),
            [value, parse](std::string_view payload) { return parse(payload) == value; }};
}

// Fixes the table to requests; Server below does the same for server messages.
template <class T, class Build, class Parse>
Case Request(std::string name, const T& value, Build build, Parse parse) {
    return Make(std::move(name), true, value, build, parse);
}

template <class T, class Build, class Parse>
Case Server(std::string name, const T& value, Build build, Parse parse) {
    return Make(std::move(name), false, value, build, parse);
}

// Messages with no payload have nothing to parse back.
Case Empty(std::string name, bool request, std::string message) {
    // The prefix loop never runs for an empty payload, so only this full check applies to these
    // cases.
    return {std::move(name), request, std::move(message), [](std::string_view payload) { return payload.empty(); }};
}

const std::string kCyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2";  // a word in the chat's 8-bit code page
// File data holding the separator 0x08, "{" twice, a NUL, CR LF and 0xFF, so any parser that split
// on these bytes would break the round trip.
const std::string kFileData = "\b{\x7B\x00\x01\x10\b\r\n\xFF"s;

// The coverage test below requires a case for each request code, with variants named by a "_"
// suffix. Several values put 0x08 or CR LF inside text, as in the JOIN secret and the MSG line,
// and these must come back unchanged.
std::vector<Case> RequestCases() {
    return {
        Request("SFILE", SFileRequest{"bob", kFileData, 12}, BuildSFile, ParseSFile),
        Request("SFILE_empty", SFileRequest{"bob", "", 1}, BuildSFile, ParseSFile),
        Request("LOGIN", LoginRequest{"2.1.0.0", kCyrillic, 8, "alt", "Real Name", "a@b.c", "http://w", "pw", 8, 0x080808},
                BuildLogin, ParseLogin),
        Request("LOGIN_noPassword", LoginRequest{"2.1.0.0", "ann", 2, "", "", "", "", "", 0x7B, 0xFF7B00}, BuildLogin, ParseLogin),
        Request("JOIN", JoinRequest{"team", "topic", "se\bcret"}, BuildJoin, ParseJoin),
        Request("JOIN_public", JoinRequest{"lobby", "", ""}, BuildJoin, ParseJoin),
        Request("MSG", ChannelTextRequest{"lobby", "line one\r\nline\btwo"},
                [](const ChannelTextRequest& r) { return BuildMsg(r.channel, r.text); }, ParseMsg),
        Request("LEAVE", "#lobby"s, BuildLeave, ParseLeave),
        Request("PRIVAT", PrivatRequest{"bob", 8, kCyrillic}, BuildPrivat, ParsePrivat),
        Request("WHOIS", "Bob"s, BuildWhois, ParseWhois),
        Empty("CLIST", true, BuildClist()),
        Request("TOPIC", TopicRequest{"lobby", "new topic"}, BuildTopic, ParseTopic),
        Request("NICK", "newnick"s, BuildNick, ParseNick),
        Request("OP", OperatorRequest{"bob", "lobby"}, BuildOp, ParseOp),
        Request("DEOP", OperatorRequest{"bob", "lobby"}, BuildDeop, ParseDeop),
        Request("FINGER", FingerRequest{false, "b", "", "mail", ""}, BuildFinger, ParseFinger),
        Request("FINGER_everyone", FingerRequest{true, "", "", "", ""}, BuildFinger, ParseFinger),
        Request("KICK", KickRequest{"@bob", "lobby", "flood"}, BuildKick, ParseKick),
        Request("AVATAR", std::uint8_t{8}, BuildAvatar, ParseAvatar),
        Empty("PING", true, BuildPing()),
        Request("BROADCAST", BroadcastRequest{8, "hello", {"ann", "bob"}}, BuildBroadcast, ParseBroadcast),
        Request("SRREQ", SrReqRequest{"bob", 8}, BuildSrReq, ParseSrReq),
        Request("SRREQ_files", SrReqRequest{"bob", 8, {{"a.txt", 10}, {kCyrillic + ".doc", 5000000000}}}, BuildSrReq,
                ParseSrReq),
        Request("SROK", "ann"s, BuildSrOk, ParseSrOk),
        Request("SRNO", "ann"s, BuildSrNo, ParseSrNo),
        Request("SRFILES", SrFilesRequest{"bob", {{"a.txt", 10}, {kCyrillic + ".doc", 5000000000}}}, BuildSrFiles,
                ParseSrFiles),
        Request("RFILE", RFileRequest{"ann", 1}, BuildRFile, ParseRFile),
        Request("SREND", "bob"s, BuildSrEnd, ParseSrEnd),
        Request("SRBREAK", "bob"s, BuildSrBreak, ParseSrBreak),
        Request("USERPRESENT", "bob"s, BuildUserPresent, ParseUserPresent),
        Request("COLOR", std::uint32_t{0x08087B}, BuildColor, ParseColor),
        Request("CHANINFO", "&team"s, BuildChanInfo, ParseChanInfo),
        Empty("GETDATETIME", true, BuildGetDateTime()),
        Empty("SYNCDATETIME", true, BuildSyncDateTime()),
        Empty("GETMOBPROV", true, BuildGetMobProv()),
        Request("SMS", SmsRequest{"2", "+70001112233", "Ann", "hi\r\nthere"}, BuildSms, ParseSms),
        Empty("GETSERVVER", true, BuildGetServVer()),
        Request("CHANGESEX", std::uint8_t{8}, BuildChangeSex, ParseChangeSex),
        Request("SAY", ChannelTextRequest{"team", "quiet"},
                [](const ChannelTextRequest& r) { return BuildSay(r.channel, r.text); }, ParseSay),
        Empty("USERPONG", true, BuildUserPong()),
        Empty("SHORTCLIST", true, BuildShortCList()),
        Request("STATE", std::uint8_t{3}, BuildState, ParseState),
        Empty("WHOAMI", true, BuildWhoAmI()),
        Request("HISTORY", HistoryRequest{"lobby", true, 1234567890123, 200}, BuildHistory, ParseHistory),
    };
}

// Server messages work the same way. List builders are wrapped in lambdas so they are called
// without their optional cut flag, NOTICE is built from a notice number, and SERVERTEXT_join
// checks that BuildJoinAnnouncement yields a SERVERTEXT with the channel, "JOINED" and the
// nickname.
std::vector<Case> ServerCases() {
    return {
        Server("INBROADCAST", InBroadcast{8, 8, "ann", "Ann A", "a@b.c", 8, kCyrillic}, BuildInBroadcast, ParseInBroadcast),
        Server("INSRREQ", InSrReq{"ann", 8}, BuildInSrReq, ParseInSrReq),
        Server("INSRREQ_files", InSrReq{"ann", 8, {{"a.txt", 10}, {"b", 0}}}, BuildInSrReq, ParseInSrReq),
        Server("INSROK", "ann"s, BuildInSrOk, ParseInSrOk),
        Server("INSRNO", "ann"s, BuildInSrNo, ParseInSrNo),
        Server("INSRFILES", InSrFiles{"ann", {{"a.txt", 10}}}, BuildInSrFiles, ParseInSrFiles),
        Server("INRFILE", InRFile{"bob", 3}, BuildInRFile, ParseInRFile),
        Server("INSFILE", InSFile{"ann", kFileData, 4}, BuildInSFile, ParseInSFile),
        Server("CHANLIST", std::vector<ChanListEntry>{{"lobby", "hi", false, 3}, {"team", "", true, 1}},
               [](const auto& v) { return BuildChanList(v); }, ParseChanList),
        Server("OPGIVEN", OperatorChange{"", "#lobby", "bob"}, BuildOpGiven, ParseOpGiven),
        Server("NOTICE", kNoticeBadPassword, [](int n) { return BuildNotice(n); }, ParseNotice),
        Server("WHOISINFO",
               WhoisInfo{"bob", 8, "Bob B", "b@c.d", "http://w", "#lobby, &team", "#lobby", "10.0.0.2", "host",
                         "01.02.2006 10:00:00", "01.02.2006 10:05:00"},
               BuildWhoisInfo, ParseWhoisInfo),
        Server("OPTAKEN", OperatorChange{"ann", "&team", "bob"}, BuildOpTaken, ParseOpTaken),
        Server("KICKED", Kicked{"ann", "bob", "#lobby", "-"}, BuildKicked, ParseKicked),
        Server("AVATARCHANGED", AvatarChanged{"bob", 8}, BuildAvatarChanged, ParseAvatarChanged),
        Server("NICKCHANGED", NickChanged{"bob", "bobby"}, BuildNickChanged, ParseNickChanged),
        Server("MEMBERS", Members{"#lobby", {{true, "ann", 8, 0x080808, 8}, {false, "bob", 0x7B, 0x7B0000, 1}}},
               [](const Members& m) { return BuildMembers(m); }, ParseMembers),
        Server("SERVERTEXT", ServerText{"", "Welcome!\r\nline\bwith separator", ""},
               [](const ServerText& m) { return BuildServerText(m.text); }, ParseServerText),
        Server("SERVERTEXT_join", ServerText{"#lobby", "JOINED", "bob"},
               [](const ServerText& m) { return BuildJoinAnnouncement(m.channel, m.nickname); }, ParseServerText),
        Server("CHANMSG", ChanMsg{"#lobby", "ann", kCyrillic + "\r\n:)"},
               [](const ChanMsg& m) { return BuildChanMsg(m.channel, m.sender, m.text); }, ParseChanMsg),
        Server("INPRIVAT", InPrivat{"ann", 8, "psst"}, BuildInPrivat, ParseInPrivat),
        Empty("LOGGEDIN", false, BuildLoggedIn()),
        Server("JOINED", Joined{"&team", ""}, BuildJoined, ParseJoined),
        Server("TOPICCHANGED", TopicChanged{"", "#lobby", "new"}, BuildTopicChanged, ParseTopicChanged),
        Server("FINGERLIST",
               std::vector<FingerEntry>{{"ann", "Ann", "a@b", "w", 198, {"lobby", "team"}, true},
                                        {"bob", "", "", "", 0, {}, false}},
               [](const auto& v) { return BuildFingerList(v); }, ParseFingerList),
        Empty("PONG", false, BuildPong()),
        Server("INSREND", "ann"s, BuildInSrEnd, ParseInSrEnd),
        Server("INSRBREAK", "ann"s, BuildInSrBreak, ParseInSrBreak),
        Server("PRESENT", Present{8, "bob"}, BuildPresent, ParsePresent),
        Server("COLORCHANGED", ColorChanged{"bob", 0x08FF7B}, BuildColorChanged, ParseColorChanged),
        Server("CHANDETAILS", ChanDetails{"#lobby", "38734.5", "ann", {"ann", "bob"}},
               [](const ChanDetails& m) { return BuildChanDetails(m); }, ParseChanDetails),
        Server("PARTED", Parted{"#lobby", "bob"}, BuildParted, ParseParted),
        Server("DATETIME", "16.01.2006 12:30:00"s, BuildDateTime, ParseDateTime),
        Server("SYNCTIME", "16.01.2006"s, BuildSyncTime, ParseSyncTime),
        Server("MOBPROVLIST", std::vector<MobileProvider>{{"2", "Operator"}, {"3", kCyrillic}}, BuildMobProvList,
               ParseMobProvList),
        Server("SERVERVERSION", std::string(kServerVersionText), BuildServerVersion, ParseServerVersion),
        Server("QUIT", "bob"s, BuildQuit, ParseQuit),
        Empty("SERVERPING", false, BuildServerPing()),
        Server("SHORTLIST", std::vector<ShortListEntry>{{"lobby", false, 3}, {"team", true, 1}},
               [](const auto& v) { return BuildShortList(v); }, ParseShortList),
        Server("STATECHANGED", StateChanged{"bob", 8}, BuildStateChanged, ParseStateChanged),
        Empty("OFF", false, BuildOff()),
        Server("RENAME", "guest1"s, BuildRename, ParseRename),
        Server("MEMBERSMORE", Members{"#lobby", {{false, kCyrillic, 8, 0x080808, 8}, {true, "bob", 0x7B, 0x7B, 4}}},
               [](const Members& m) { return BuildMembersMore(m); }, ParseMembersMore),
        Server("MEMBERJOINED", MemberJoined{"&team", {true, "bob", 8, 0x7B0808, 2}}, BuildMemberJoined,
               ParseMemberJoined),
        Server("CHANHISTORY",
               ChanHistory{"#lobby", "JE", {{7, 1765000000000, 'M', "ann", kCyrillic}, {9, 1765000000500, 'T', "", ""}}},
               BuildChanHistory, ParseChanHistory),
    };
}

// Runs every case of both tables through the same test body.
class RoundTrip : public testing::TestWithParam<Case> {};

TEST_P(RoundTrip, ParsesBackToTheBuiltValue) {
    const Case& c = GetParam();
    // Even payload-less cases carry a code byte, so no built message may be empty.
    ASSERT_FALSE(c.message.empty());
    // The cast goes through uint8_t so codes above 127 are not negative where char is signed.
    const auto code = static_cast<std::uint8_t>(c.message[0]);
    // "SFILE_empty" is checked as SFILE; a name with no "_" gives npos, so substr keeps it whole.
    const std::string codeName = c.name.substr(0, c.name.find('_'));
    EXPECT_EQ(c.request ? RequestName(code) : ServerMessageName(code), codeName);
    const std::string_view payload = std::string_view(c.message).substr(1);
    EXPECT_TRUE(c.parsesBack(payload));
    // Every shorter prefix, from empty upward, is parsed with the result ignored. The parsers need
    // only to finish without crashing or throwing on cut-short input.
    for (std::size_t size = 0; size < payload.size(); ++size) c.parsesBack(payload.substr(0, size));
}

// Test names read like Request_SFILE_empty or Server_MEMBERS, so a failure names its table.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return (info.param.request ? "Request_" : "Server_") + info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Requests, RoundTrip, testing::ValuesIn(RequestCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ServerMessages, RoundTrip, testing::ValuesIn(ServerCases()), CaseName);

// Each code of both tables is covered above.
// A file offer whose list would not fit in one frame goes without the list.
TEST(FileOffers, AListTooLongForOneFrameIsLeftOff) {
    // 100 names of 1000 bytes make over 100000 bytes of list, which the test expects to exceed a
    // frame, so the offer goes as if it had no files. 30 such names are expected to fit and come
    // back intact.
    const std::vector<FileEntry> files(100, FileEntry{std::string(1000, 'n'), 1});
    EXPECT_EQ(BuildSrReq({"bob", 8, files}), BuildSrReq({"bob", 8}));
    EXPECT_EQ(BuildInSrReq({"ann", 8, files}), BuildInSrReq({"ann", 8}));
    const std::vector<FileEntry> fitting(30, FileEntry{std::string(1000, 'n'), 1});
    EXPECT_EQ(ParseSrReq(BuildSrReq({"bob", 8, fitting}).substr(1)).files, fitting);
}

// For each table, marks every code byte its cases use, then requires each of the codes 1 through
// last to be marked. Code 0 is never required.
TEST(RoundTripCoverage, EveryCodeHasACase) {
    for (const auto& [cases, last, request] :
         {std::tuple{RequestCases(), kLastRequestCode, true}, std::tuple{ServerCases(), kLastServerCode, false}}) {
        // Sized last + 1 so a code indexes its own slot; seen.at throws if a case's code lies past
        // the table's last code.
        std::vector<bool> seen(last + 1, false);
        for (const Case& c : cases) seen.at(static_cast<std::uint8_t>(c.message[0])) = true;
        for (int code = 1; code <= last; ++code) EXPECT_TRUE(seen[code]) << (request ? "request " : "server ") << code;
    }
}

}  // namespace
}  // namespace quorix::protocol
