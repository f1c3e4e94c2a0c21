// What one server can make the client hold: lines and bytes per window,
// messages of a whole frame shown and logged whole, the server window's log, and
// windows opened by the server without the user.

#include <gtest/gtest.h>

#include "client/core/chat_line.h"
#include "client/core/server_log.h"
#include "client_fixture.h"
#include "protocol/server_messages.h"

namespace quorix::client::test {
namespace {

const std::string kLongText(60000, 'x');

TEST(BoundedMemory, ShownTextCutsOnlyLongTexts) {
    EXPECT_EQ(ShownText("short"), "short");
    const std::string exact(kMaxShownLineBytes, 'a');
    EXPECT_EQ(ShownText(exact), exact);
    const std::string cut = ShownText(std::string(kMaxShownLineBytes + 10, 'x'));
    EXPECT_EQ(cut.size(), kMaxShownLineBytes + kCutMark.size());
    EXPECT_EQ(cut.substr(kMaxShownLineBytes), kCutMark);
}

TEST(BoundedMemory, ViewsKeepLinesAndBytesUnderTheirCaps) {
    struct Case {
        const char* name;
        std::size_t lineBytes;
        int lines;
    };
    const Case cases[] = {{"many short lines", 20, 5000}, {"long lines", 40000, 200}, {"one huge line", 900000, 1}};
    for (const Case& c : cases) {
        ChatLines lines;
        for (int i = 0; i < c.lines; ++i) lines.Append({std::string(c.lineBytes, 'h'), std::string(c.lineBytes, 'p')});
        EXPECT_LE(lines.lines().size(), kMaxChatLines) << c.name;
        // The newest line always stays, however long it is.
        EXPECT_TRUE(lines.bytes() <= kMaxChatBytes || lines.lines().size() == 1) << c.name;
        std::size_t sum = 0;
        for (const ChatLine& l : lines.lines()) sum += l.bytes();
        EXPECT_EQ(sum, lines.bytes()) << c.name;
        lines.Clear();
        EXPECT_EQ(lines.bytes(), 0u) << c.name;
    }
}

TEST(BoundedMemory, ServerLogCutsRowsAndKeepsItsBytesUnderTheCap) {
    ServerLog log;
    for (int i = 0; i < 2000; ++i) log.Append({kIconInfo, "14.01.2006", "10:20:30", kLongText});
    EXPECT_LE(log.bytes(), kMaxServerLogBytes);
    ASSERT_FALSE(log.rows().empty());
    EXPECT_EQ(log.rows().back().text, ShownText(kLongText));
}

struct LongLineCase {
    const char* name;
    std::function<std::string()> message;
    std::function<const ChatLines*(ClientCore&)> view;
    std::filesystem::path log;
};

TEST(BoundedMemory, MessagesOfAFullFrameAreShownWholeAndLoggedWhole) {
    const LongLineCase cases[] = {
        {"channel phrase", [] { return protocol::BuildChanMsg("#lobby", "bob", kLongText); },
         [](ClientCore& c) -> const ChatLines* { auto* ch = c.state().FindChannel("#lobby"); return ch ? &ch->lines() : nullptr; },
         "_lobby.log"},
        {"private phrase", [] { return protocol::BuildInPrivat({"ann", 1, kLongText}); },
         [](ClientCore& c) -> const ChatLines* { auto* pc = c.state().FindPrivate("ann"); return pc ? &pc->lines() : nullptr; },
         "ann.log"},
    };
    for (const LongLineCase& c : cases) {
        CoreHarness h("[user]\nNickname=me\n[options]\nLogChannels=1\nLogPrivates=1\n");
        h.core->HandleMessage(protocol::BuildJoined({"#lobby", "hi"}));
        h.core->HandleMessage(c.message());
        const ChatLines* view = c.view(*h.core);
        ASSERT_NE(view, nullptr) << c.name;
        ASSERT_FALSE(view->lines().empty()) << c.name;
        const ChatLine& line = view->lines().back();
        EXPECT_NE(line.plain.find(kLongText), std::string::npos) << c.name << ": shown whole";
        EXPECT_EQ(line.plain.find(std::string(kCutMark)), std::string::npos) << c.name;
        EXPECT_NE(line.html.find(kLongText), std::string::npos) << c.name;
        EXPECT_NE(ReadFile(h.core->folders().logs / c.log).find(kLongText), std::string::npos) << c.name << ": logged whole";
    }
}

TEST(BoundedMemory, ServerOpensOnlySoManyWindowsTheUserHasNotSeen) {
    CoreHarness h("[user]\nNickname=me\n");
    ClientState& s = h.core->state();
    // Channels the user never asked for and private conversations from strangers.
    for (int i = 0; i < 20; ++i) h.core->HandleMessage(protocol::BuildJoined({"#c" + std::to_string(i), "t"}));
    for (int i = 0; i < 20; ++i) h.core->HandleMessage(protocol::BuildInPrivat({"u" + std::to_string(i), 1, "hi"}));
    EXPECT_EQ(static_cast<int>(s.channels().size() + s.privates().size()), kMaxUnaskedWindows);
    // A private phrase without a window goes to the server window.
    EXPECT_TRUE(h.LogHas("Private message from u19: hi"));
    // Once the user has looked at one, one more may open.
    h.core->ShowWindow(s.channels().front()->caption());
    h.core->HandleMessage(protocol::BuildInPrivat({"late", 1, "hello"}));
    EXPECT_NE(s.FindPrivate("late"), nullptr);
    h.core->HandleMessage(protocol::BuildInPrivat({"later", 1, "hello"}));
    EXPECT_EQ(s.FindPrivate("later"), nullptr);
    // The user's own joins and conversations are never held back.
    h.core->RememberJoinKey("#mine", "");  // what "/join mine" notes when it sends JOIN
    h.core->HandleMessage(protocol::BuildJoined({"#mine", "t"}));
    EXPECT_NE(s.FindChannel("#mine"), nullptr);
    EXPECT_NE(h.core->OpenPrivateWindow("friend", 1), nullptr);
}

}  // namespace
}  // namespace quorix::client::test
