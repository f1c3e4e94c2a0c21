// Messages between the held form (names 1251, what people write UTF-8) and
// each connection's form: only text fields change, raw bytes and file data
// never, and a form that outgrows a frame is cut the way its kind allows.

#include "common/text.h"
#include "common/unicode_text.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "protocol/wire_text.h"

#include <gtest/gtest.h>

namespace quorix::protocol {
namespace {

const std::string kKlub = "\xCA\xEB\xF3\xE1";              // "Клуб" in 1251
// The same name as a Unicode connection carries it.
const std::string kKlubUtf8 = "\u041A\u043B\u0443\u0431";
// No 1251 byte exists for this character, so the plain connection gets "?" in its place (see the
// CHANMSG row).
const std::string kWave = "\U0001F44B";

// The three forms of each row come from the same builder, so the columns differ only in the bytes
// of their text fields.
struct Case {
    const char* name;
    std::string held;
    std::string cp1251;  // the plain connection's form
    std::string utf8;    // the Unicode connection's form
};

// Raw bytes above 0x7F (avatars, colours, states, file data) sit beside
// text in many messages; each row has some.
TEST(WireText, ServerMessagesChangeOnlyTheirTextFields) {
    // The rows show the fallback for a plain connection: a character 1251 lacks becomes close
    // ASCII where there is one ("é" to "e", "æ" to "ae") and "?" otherwise, while one 1251 has
    // ("€" in CHANLIST) is written as its single byte. Names already in 1251 leave the plain form
    // equal to the held one. The server text is held in 1251 as well, so only the Unicode form
    // changes it.
    const Case cases[] = {
        {"CHANMSG", BuildChanMsg("#" + kKlub, kKlub, kWave + " \u00E9"), BuildChanMsg("#" + kKlub, kKlub, "? e"),
         BuildChanMsg("#" + kKlubUtf8, kKlubUtf8, kWave + " \u00E9")},
        {"INPRIVAT, avatar 0xE9", BuildInPrivat({kKlub, 0xE9, "\u00FC"}), BuildInPrivat({kKlub, 0xE9, "u"}),
         BuildInPrivat({kKlubUtf8, 0xE9, "\u00FC"})},
        {"MEMBERS, raw colour and state", BuildMembers({"#" + kKlub, {{true, kKlub, 0xC8, 0xC0FFEE, 0xF1}}}),
         BuildMembers({"#" + kKlub, {{true, kKlub, 0xC8, 0xC0FFEE, 0xF1}}}),
         BuildMembers({"#" + kKlubUtf8, {{true, kKlubUtf8, 0xC8, 0xC0FFEE, 0xF1}}})},
        {"TOPICCHANGED", BuildTopicChanged({kKlub, "#a", "\u4F60\u597D"}), BuildTopicChanged({kKlub, "#a", "??"}),
         BuildTopicChanged({kKlubUtf8, "#a", "\u4F60\u597D"})},
        {"CHANLIST topics", BuildChanList({{kKlub, "\u00E6", false, 2}, {"b", "\u20AC", true, 1}}),
         BuildChanList({{kKlub, "ae", false, 2}, {"b", "\x88", true, 1}}),
         BuildChanList({{kKlubUtf8, "\u00E6", false, 2}, {"b", "\u20AC", true, 1}})},
        {"INSFILE data untouched", BuildInSFile({kKlub, std::string("\xD0\x08\xFF\xE9", 4), 3}),
         BuildInSFile({kKlub, std::string("\xD0\x08\xFF\xE9", 4), 3}),
         BuildInSFile({kKlubUtf8, std::string("\xD0\x08\xFF\xE9", 4), 3})},
        {"COLORCHANGED", BuildColorChanged({kKlub, 0xE0E0E0}), BuildColorChanged({kKlub, 0xE0E0E0}),
         BuildColorChanged({kKlubUtf8, 0xE0E0E0})},
        {"a server text of 1251", BuildServerText("\xC7\xE4\xF0\xE0\xE2\xF1\xF2\xE2\xF3\xE9"),
         BuildServerText("\xC7\xE4\xF0\xE0\xE2\xF1\xF2\xE2\xF3\xE9"),
         BuildServerText("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439")},
    };
    for (const Case& c : cases) {
        // Makes sure each builder produced bytes, so a row cannot pass by comparing empty strings.
        ASSERT_FALSE(c.held.empty()) << c.name;
        EXPECT_EQ(ServerMessageToWireOne(c.held, TextWire::Cp1251), c.cp1251) << c.name;
        EXPECT_EQ(ServerMessageToWireOne(c.held, TextWire::Utf8), c.utf8) << c.name;
        // Only the Unicode form is turned back, because the plain form has lost characters ("?",
        // "e") and could not give back the held one.
        EXPECT_EQ(ServerMessageFromWire(c.utf8, TextWire::Utf8), c.held) << c.name << ": the way back";
    }
}

// Requests go the other way: RequestToWire makes what each client would send, and RequestFromWire
// must turn it back into the held form.
TEST(WireText, RequestsFromEachConnectionComeHeld) {
    const Case cases[] = {
        {"MSG", BuildMsg("#" + kKlub, "\u041F\u0440\u0438 " + kWave), BuildMsg("#" + kKlub, "\xCF\xF0\xE8 ?"),
         BuildMsg("#" + kKlubUtf8, "\u041F\u0440\u0438 " + kWave)},
        {"PRIVAT, avatar 0xFF", BuildPrivat({kKlub, 0xFF, "\u00FF"}), BuildPrivat({kKlub, 0xFF, "y"}),
         BuildPrivat({kKlubUtf8, 0xFF, "\u00FF"})},
        {"JOIN: topic is text, key is a name", BuildJoin({"#" + kKlub, "\u00E9", kKlub}),
         BuildJoin({"#" + kKlub, "e", kKlub}), BuildJoin({"#" + kKlubUtf8, "\u00E9", kKlubUtf8})},
        {"SFILE data untouched", BuildSFile({kKlub, std::string("\xC0\x80\x08", 3), 2}),
         BuildSFile({kKlub, std::string("\xC0\x80\x08", 3), 2}),
         BuildSFile({kKlubUtf8, std::string("\xC0\x80\x08", 3), 2})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestToWire(c.held, TextWire::Cp1251), c.cp1251) << c.name;
        EXPECT_EQ(RequestToWire(c.held, TextWire::Utf8), c.utf8) << c.name;
        EXPECT_EQ(RequestFromWire(c.utf8, TextWire::Utf8), c.held) << c.name;
    }
    // From a plain connection a message text comes as 1251 bytes, but texts are held in UTF-8, so
    // the text is converted while the ASCII channel name is left as it is.
    EXPECT_EQ(RequestFromWire(BuildMsg("#a", "\xCF\xF0\xE8"), TextWire::Cp1251), BuildMsg("#a", "\u041F\u0440\u0438"));
}

TEST(WireText, NamesOneThousandTwoHundredFiftyOneCannotHoldAreMarked) {
    WireOutcome outcome;
    // "é" has no 1251 byte, so a name that holds it is marked in the outcome and held with the
    // kUnholdableName byte in front of its ASCII fallback.
    const std::string held = RequestFromWire(BuildJoin({"#caf\u00E9", "", ""}), TextWire::Utf8, &outcome);
    EXPECT_TRUE(outcome.unholdableName);
    // substr(1) skips the message's code byte before parsing.
    EXPECT_EQ(ParseJoin(held.substr(1)).channel, std::string(1, kUnholdableName) + "#cafe");

    WireOutcome clean;
    // The lone 0xFF byte is not valid UTF-8, and the outcome reports that the message was
    // repaired; "é" raises no name flag because texts are held in UTF-8.
    RequestFromWire(BuildMsg("#a", "\u00E9 \xFF"), TextWire::Utf8, &clean);
    EXPECT_FALSE(clean.unholdableName) << "texts may hold anything";
    EXPECT_TRUE(clean.repaired);
}

// A list grown past a frame (Cyrillic names take two bytes in UTF-8) goes on
// in MEMBERSMORE for a client that keeps its lists from changes, and keeps
// its whole records otherwise.
TEST(WireText, AMemberListThatOutgrowsAFrameGoesOnOrKeepsWholeRecords) {
    // Each name is kKlub twice plus an index, 8 bytes plus digits in 1251 but 16 plus digits in
    // UTF-8, so 3000 records fit one frame held but not sent to a Unicode client.
    Members list{"#" + kKlub, {}};
    for (int i = 0; list.members.size() < 3000; ++i)
        list.members.push_back({false, kKlub + kKlub + std::to_string(i), 1, 0, 1});
    const std::vector<std::string> parts = BuildMemberListParts(list);
    ASSERT_EQ(parts.size(), 1u) << "fits one frame in 1251";

    WireOutcome outcome;
    // With true the overflow goes on in further messages, and the outcome reports the cut.
    const std::vector<std::string> more = ServerMessageToWire(parts[0], TextWire::Utf8, true, &outcome);
    EXPECT_TRUE(outcome.cut);
    ASSERT_EQ(more.size(), 2u);
    std::size_t members = 0;
    for (std::size_t i = 0; i < more.size(); ++i) {
        EXPECT_LE(more[i].size(), kMaxMessageSize);
        // Only the first part keeps the MEMBERS code; each one after it is MEMBERSMORE.
        EXPECT_EQ(static_cast<ServerCode>(more[i][0]), i == 0 ? ServerCode::MEMBERS : ServerCode::MEMBERSMORE);
        const Members got = ParseMembers(more[i].substr(1));
        // Every part repeats the converted channel name, so each can be parsed on its own.
        EXPECT_EQ(got.channel, "#" + kKlubUtf8);
        members += got.members.size();
    }
    // Adding up the parts gives back every record, so none is lost or repeated at a border.
    EXPECT_EQ(members, list.members.size());

    // With false the list stays in one frame and is shortened instead.
    const std::vector<std::string> one = ServerMessageToWire(parts[0], TextWire::Utf8, false);
    ASSERT_EQ(one.size(), 1u);
    const Members kept = ParseMembers(one[0].substr(1));
    EXPECT_LT(kept.members.size(), list.members.size());
    // The last kept record equals the converted original at the same index, so records are dropped
    // from the end and never cut inside a name.
    EXPECT_EQ(kept.members.back().nickname, text::Cp1251ToUtf8(list.members[kept.members.size() - 1].nickname));
}

// What is neither a frame's room nor the layout's fields is left as it came:
// an empty message, an unknown code, a message cut short inside a field.
TEST(WireText, OddMessagesPassWithoutHarm) {
    EXPECT_EQ(ServerMessageToWireOne("", TextWire::Utf8), "");
    EXPECT_EQ(RequestFromWire("", TextWire::Utf8), "");
    // An unknown code byte stays as it is, while the bytes after it, 0x08 included, are still
    // converted as 1251 text.
    const std::string unknown = std::string("\xF0") + "\xE9\x08\xE9";
    EXPECT_EQ(ServerMessageToWireOne(unknown, TextWire::Utf8), std::string("\xF0") + "\u0439\x08\u0439");
    // An INPRIVAT with nothing after the name: the name is still converted and no byte is added.
    const std::string shortPrivat = std::string(1, char(CodeByte(ServerCode::INPRIVAT))) + kKlub;
    EXPECT_EQ(ServerMessageToWireOne(shortPrivat, TextWire::Utf8),
              std::string(1, char(CodeByte(ServerCode::INPRIVAT))) + kKlubUtf8);
    // Plain ASCII is the same in both forms, so it passes unchanged either way.
    const std::string ascii = BuildChanMsg("#a", "b", "plain");
    EXPECT_EQ(ServerMessageToWireOne(ascii, TextWire::Cp1251), ascii);
    EXPECT_EQ(ServerMessageToWireOne(ascii, TextWire::Utf8), ascii);
}

}  // namespace
}  // namespace quorix::protocol
