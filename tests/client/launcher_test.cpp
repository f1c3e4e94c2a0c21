// Opening links, files and talk logs on the desktop: what is handed to the
// desktop, and what the user is told when nothing opens it.

#include <gtest/gtest.h>

#include "common/atomic_file.h"

#include "client_fixture.h"
#include "client/core/chat_log.h"
#include "client/tools/desktop_launcher.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using test::CoreHarness;

// Records what the desktop was asked to open; answers `opens`.
struct FakeDesktop {
    std::vector<QUrl> asked;
    bool opens = true;
    FakeDesktop() {
        SetDesktopOpener([this](const QUrl& url) {
            asked.push_back(url);
            return opens;
        });
    }
    ~FakeDesktop() { SetDesktopOpener(nullptr); }
};

TEST(DesktopLauncher, TalkLogOfACyrillicPeerOpensUnderItsUtf8Name) {
    FakeDesktop desktop;
    CoreHarness h("[user]\nNickname=me\n");
    const std::string anna = "\xC0\xED\xED\xE0";
    h.core->HandleMessage(protocol::BuildInPrivat({anna, 3, "hi"}));
    ASSERT_TRUE(OpenTalkLog(*h.core, ChatLogPath(h.core->folders().logs, anna)));
    ASSERT_EQ(desktop.asked.size(), 1u);
    EXPECT_EQ(desktop.asked[0].toLocalFile().toStdString(),
              (h.core->folders().logs / "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0.log").string());
}

TEST(DesktopLauncher, TheUserIsToldWhenNothingOpensIt) {
    FakeDesktop desktop;
    desktop.opens = false;
    CoreHarness h("[user]\nNickname=me\n");
    EXPECT_FALSE(OpenOnDesktop(*h.core, QUrl("http://example.com/")));
    EXPECT_TRUE(h.LogHas("No program could open http://example.com/"));
    EXPECT_FALSE(OpenPathOnDesktop(*h.core, h.core->folders().files));
    EXPECT_EQ(h.LogTexts().back(), "No program could open " + h.core->folders().files.string());
    // A log not written yet is named, not opened.
    const std::string channel = "#\xCA\xE0\xED\xE0\xEB";
    const std::size_t before = desktop.asked.size();
    EXPECT_FALSE(OpenTalkLog(*h.core, ChatLogPath(h.core->folders().logs, channel)));
    EXPECT_EQ(desktop.asked.size(), before);
    EXPECT_EQ(h.LogTexts().back(),
              "No talk protocol yet: " + (h.core->folders().logs / "_\xCA\xE0\xED\xE0\xEB.log").string());
}

// The client's own lines come from the language table like every other text.
TEST(DesktopLauncher, ItsLinesFollowTheLanguage) {
    FakeDesktop desktop;
    desktop.opens = false;
    CoreHarness h("[user]\nNickname=me\n");
    std::filesystem::create_directories(h.core->folders().language);
    ASSERT_TRUE(WriteFileAtomically(h.core->folders().language / "test.ini",
                                    "[ClientMessages]\r\n1=Nothing for %1\r\n2=No log %1 yet\r\n"));
    h.core->SwitchLanguage("test.ini");
    EXPECT_FALSE(OpenOnDesktop(*h.core, QUrl("http://example.com/")));
    EXPECT_EQ(h.LogTexts().back(), "Nothing for http://example.com/");
    EXPECT_FALSE(OpenTalkLog(*h.core, ChatLogPath(h.core->folders().logs, "#a")));
    EXPECT_EQ(h.LogTexts().back(), "No log " + (h.core->folders().logs / "_a.log").string() + " yet");
}

}  // namespace
}  // namespace quorix::client
