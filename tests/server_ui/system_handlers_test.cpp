// What the windows hand to the system: channel logs, the logs folder, the
// help page, the developers' mail and the links of the information windows.

#include "server/ui/channel_info_form.h"
#include "server/ui/link_label.h"
#include "server/ui/main_form.h"
#include "server/ui/options_form.h"
#include "server/ui/shared_dialogs.h"
#include "server/ui/user_info_form.h"
#include "server_ui/ui_fixture.h"
#include "server_ui/url_catcher.h"

#include <QPushButton>
#include <QUrlQuery>

namespace quorix::testing {
namespace {

// Fixture with a UrlCatcher. The tests read its `opened` list for each URL the windows hand to the
// system, in the order they were handed over.
class SystemHandlersTest : public ServerWindowsTest {
protected:
    UrlCatcher catcher;
};

// For an open channel, View logs hands over the channel's log file as a local-file URL. For a
// channel that is not open it hands over nothing.
TEST_F(SystemHandlersTest, ChannelLogOpensInTheEditor) {
    StartService();
    auto anna = LoggedIn("anna");
    anna->Join("lobby");
    ASSERT_FALSE(anna->NextWithCode(16).empty());
    anna->Say("lobby", "for the log");
    // Waits up to the default three seconds for the server to create lobby.log, because the button
    // is checked only after the file exists.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir() / "logs" / "lobby.log"); }));
    server::TChannelInfoForm& form = windows().channelInfo();
    form.Fill("#lobby");
    Click(form.viewLogsButton());
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), (dir() / "logs" / "lobby.log").string());

    form.Fill("#gone");
    Click(form.viewLogsButton());
    EXPECT_EQ(catcher.opened.size(), 1);  // nothing for a channel that is not open
}

// Clearing the logs asks first. No keeps $server$.log, while Yes deletes it and leaves the logs
// folder in place.
TEST_F(SystemHandlersTest, ClearAllLogsAsksFirst) {
    ASSERT_TRUE(std::filesystem::exists(dir() / "logs" / "$server$.log"));
    server::TOptionsForm& options = windows().options();
    options.FillFromSettings();
    options.ShowPage(3);
    options.show();
    OnNextModal("QuestionForm", [](QWidget* w) {
        EXPECT_EQ(static_cast<server::TQuestionForm*>(w)->textLabel()->text(),
                  "Do you really want to delete all protocols?");
        Click(static_cast<server::TQuestionForm*>(w)->noButton());
    });
    Click(options.clearLogsButton());
    EXPECT_TRUE(std::filesystem::exists(dir() / "logs" / "$server$.log"));
    OnNextModal("QuestionForm", [](QWidget* w) { Click(static_cast<server::TQuestionForm*>(w)->yesButton()); });
    Click(options.clearLogsButton());
    EXPECT_FALSE(std::filesystem::exists(dir() / "logs" / "$server$.log"));
    EXPECT_TRUE(std::filesystem::exists(dir() / "logs"));
    options.hide();
}

// Help contents hands over a local file that exists. The bug report hands over a mailto URL with a
// fixed subject and a body that starts with a fixed prefix.
TEST_F(SystemHandlersTest, HelpMenuOpensTheHelpPageAndTheMail) {
    main().action("actHelpContents")->trigger();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(std::filesystem::exists(catcher.opened[0].toLocalFile().toStdString()));
    main().action("actBugReport")->trigger();
    ASSERT_EQ(catcher.opened.size(), 2);
    QUrlQuery mail(catcher.opened[1]);
    EXPECT_EQ(catcher.opened[1].scheme(), "mailto");
    EXPECT_EQ(mail.queryItemValue("subject"), "Bug!");
    EXPECT_TRUE(mail.queryItemValue("body").startsWith("Bug-report-Quorix-Server-v.2.1.0.0-from-16.01.2006-Now:"));
}

// Clicking the e-mail link and then the web link of anna's information window hands over one
// mailto and one http URL, in that order.
TEST_F(SystemHandlersTest, UserLinksOpenMailAndWeb) {
    StartService();
    auto anna = LoggedIn("anna");
    server::TUserInfoForm& form = windows().userInfo();
    form.Fill("anna");
    form.show();
    MouseClick(form.emailLink());
    MouseClick(form.webLink());
    form.hide();
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0].toString(), "mailto:anna@example.org");
    EXPECT_EQ(catcher.opened[1].toString(), "http://anna.example.org");
}

}  // namespace
}  // namespace quorix::testing
