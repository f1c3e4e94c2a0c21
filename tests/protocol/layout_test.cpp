// Exact bytes of the layouts where separators, trailing separators, raw bytes
// and markers are easy to get wrong.
#include <gtest/gtest.h>

#include <string>

#include "protocol/codes.h"
#include "protocol/notices.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::protocol {
namespace {

using namespace std::string_literals;

// Builds an expected message as the code's byte followed by the payload; the two overloads cover
// server messages and requests.
std::string Message(ServerCode code, std::string payload) { return static_cast<char>(code) + payload; }
std::string Message(RequestCode code, std::string payload) { return static_cast<char>(code) + payload; }

TEST(Layout, ExactBytes) {
    // The separator is the \b byte. Where a hex escape is followed by a character that is itself a
    // hex digit, as with the raw byte before ann2 or before bob, the literal is split in two so
    // the escape ends where intended. The MOBPROVLIST case needs the s suffix so its single zero
    // byte is kept.
    struct Case { const char* name; std::string built; std::string expected; };
    // In SFILE and INSFILE the length 3 counts the data a\bc, separator included, so the data is
    // cut by that length rather than at separators. MEMBERS writes avatar 5, colour 0x102030 as
    // the bytes 10 20 30, and state 1 raw after the nickname. CHANLIST writes # for the public
    // channel and & for the keyed one.
    const Case cases[] = {
        {"CHANLIST of a public and a keyed channel",
         BuildChanList({{"lobby", "hi", false, 3}, {"team", "", true, 1}}),
         Message(ServerCode::CHANLIST, "lobby\bhi\b#\b3\bteam\b\b&\b1\b")},
        {"OPGIVEN by the server starts with a separator",
         BuildOpGiven({"", "#lobby", "bob"}), Message(ServerCode::OPGIVEN, "\b#lobby\bbob")},
        {"MEMBERS marks the operator with @",
         BuildMembers({"#lobby", {{true, "ann", 5, 0x102030, 1}}}),
         Message(ServerCode::MEMBERS, "#lobby\b@ann\b\x05\x10\x20\x30\x01")},
        {"SFILE: data cut by length, chunk number without a trailing separator",
         BuildSFile({"bob", "a\bc", 7}), Message(RequestCode::SFILE, "bob\b3\ba\bc7")},
        {"INSFILE ends with a separator",
         BuildInSFile({"ann", "a\bc", 7}), Message(ServerCode::INSFILE, "ann\b3\ba\bc7\b")},
        {"LOGIN: raw sex after the nickname, avatar and colour at the end",
         BuildLogin({"2.1.0.0", "ann", 2, "ann2", "Ann", "a@b", "w", "pw", 9, 0xC0FFEE}),
         Message(RequestCode::LOGIN, "2.1.0.0\bann\b\x02" "ann2\bAnn\ba@b\bw\bpw\b\x09\xC0\xFF\xEE")},
        {"JOIN of a public channel keeps the separator before the empty key",
         BuildJoin({"lobby", "hi", ""}), Message(RequestCode::JOIN, "lobby\bhi\b")},
        {"KICK without a reason sends -", BuildKick({"bob", "lobby", ""}), Message(RequestCode::KICK, "bob\blobby\b-")},
        {"BROADCAST: each recipient followed by a separator",
         BuildBroadcast({3, "hi", {"ann", "bob"}}), Message(RequestCode::BROADCAST, "\x03hi\bann\bbob\b")},
        {"FINGER for everyone", BuildFinger({true, "", "", "", ""}), Message(RequestCode::FINGER, "*")},
        {"CHANMSG ends with a separator", BuildChanMsg("#lobby", "ann", "hi"),
         Message(ServerCode::CHANMSG, "#lobby\bann\bhi\b")},
        {"SERVERTEXT for the server window starts with a separator", BuildServerText("Welcome"),
         Message(ServerCode::SERVERTEXT, "\bWelcome")},
        {"SERVERTEXT announcing a join", BuildJoinAnnouncement("#lobby", "bob"),
         Message(ServerCode::SERVERTEXT, "#lobby\bJOINED\bbob")},
        {"FINGERLIST joins channels with 0x01 and marks registered users",
         BuildFingerList({{"ann", "A", "e", "w", 12, {"lobby", "team"}, true}}),
         Message(ServerCode::FINGERLIST, "ann\bA\be\bw\b12\blobby\x01team\bR\b")},
        {"CHANDETAILS: every member followed by a separator",
         BuildChanDetails({"#lobby", "38734.5", "ann", {"ann", "bob"}}),
         Message(ServerCode::CHANDETAILS, "#lobby\b38734.5\bann\bann\bbob\b")},
        {"MOBPROVLIST without providers is the count byte 0", BuildMobProvList({}),
         Message(ServerCode::MOBPROVLIST, "\0"s)},
        {"PRESENT: raw avatar, then the nickname", BuildPresent({198, "bob"}),
         Message(ServerCode::PRESENT, "\xC6" "bob")},
        {"NOTICE is four ASCII digits", BuildNotice(kNoticeNickExists), Message(ServerCode::NOTICE, "0004")},
        {"SERVERVERSION", BuildServerVersion(),
         Message(ServerCode::SERVERVERSION, "Quorix Server. Version 2.1.0.0 from 16.01.2006")},
    };
    // Each case carries the rule it pins, which gtest prints on a mismatch.
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

// Both file-chunk parsers must refuse a chunk whose length field is absent, not a number,
// negative, or larger than the data that follows it.
TEST(Layout, FileChunkWithBadLengthIsRejected) {
    struct Case { const char* name; std::string payload; };
    const Case cases[] = {
        {"length larger than the data", "bob\b10\babc1"},
        {"length not a number", "bob\bten\babc1"},
        {"negative length", "bob\b-1\babc1"},
        {"no length", "bob"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseSFile(c.payload)) << c.name;
        EXPECT_FALSE(ParseInSFile(c.payload)) << c.name;
    }
}

// Garbled input is not refused here. Missing fields come back empty or zero, and a count that is
// not a number becomes 0. A MOBPROVLIST count byte of 5 yields only the one provider present, and
// a lone @ gives an operator with an empty nickname. A notice reads only its first four digits and
// gives 0 for the two-digit 12.
TEST(Layout, GarbledPayloadsGiveEmptyFields) {
    EXPECT_EQ(ParseChanMsg(""), ChanMsg{});
    EXPECT_EQ(ParseLogin("2.1.0.0\bann"), (LoginRequest{"2.1.0.0", "ann", 0, "", "", "", "", "", 0, 0}));
    EXPECT_EQ(ParseChanList("lobby\bhi\b#\bmany\b"), (std::vector<ChanListEntry>{{"lobby", "hi", false, 0}}));
    EXPECT_EQ(ParseMembers("#x\b@"), (Members{"#x", {{true, "", 0, 0, 0}}}));
    EXPECT_EQ(ParseMobProvList("\x05" "1\bA\b"), (std::vector<MobileProvider>{{"1", "A"}}));
    EXPECT_EQ(ParseNotice("12"), 0);
    EXPECT_EQ(ParseNotice("0017junk"), kNoticeUnknownUser);
}

// For each names table, this checks the first and last named numbers and the numbers just past
// them, which must give empty text, as must 0 and 255.
TEST(Names, CodesAndNotices) {
    struct Case { std::string_view got; std::string_view expected; };
    const Case cases[] = {
        {RequestName(1), "SFILE"},
        {RequestName(38), "WHOAMI"},
        {RequestName(0), ""},
        {RequestName(39), "HISTORY"},
        {RequestName(40), ""},
        {RequestName(255), ""},
        {ServerMessageName(1), "INBROADCAST"},
        {ServerMessageName(40), "RENAME"},
        {ServerMessageName(41), "MEMBERSMORE"},
        {ServerMessageName(42), "MEMBERJOINED"},
        {ServerMessageName(43), "CHANHISTORY"},
        {ServerMessageName(44), ""},
        {NoticeText(1), "0001: Channel name length error"},
        {NoticeText(kNoticeNickExists), "0004: User nick already exists"},
        {NoticeText(kNoticeColourExpected), "0028: User color expexted"},
        {NoticeText(kLastNotice), "0037: Unable change topic - user is not operator in this channel"},
        {NoticeText(0), ""},
        {NoticeText(kLastNotice + 1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // For every notice number, the text must begin with the four digits that BuildNotice sends;
    // substr(1) drops the code byte, leaving for example 0004 for kNoticeNickExists.
    for (int number = 1; number <= kLastNotice; ++number) {
        EXPECT_EQ(NoticeText(number).substr(0, 4), BuildNotice(number).substr(1)) << number;
    }
}

}  // namespace
}  // namespace quorix::protocol
