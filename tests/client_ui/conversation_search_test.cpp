// Searching what was said, on the real windows offscreen: the find bar of a
// private window (highlights, count, stepping, closing back to the input),
// and the log search window opened from the Tools menu over real log
// files, raising an open conversation or handing a file to the desktop.

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "client/core/chat_log.h"
#include "client/tools/desktop_launcher.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/find_bar.h"
#include "client/ui/private_form.h"
#include "client/ui/tool_windows.h"
#include "common/text.h"
#include "screenshot_files.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Sends one key press straight to `to` through QApplication::sendEvent, so the widget handles it
// at once without needing focus; no key release follows.
void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &press);
}

TEST(FindBar, HighlightsCountsStepsAndCloses) {
    WindowClient client(1, "zoe");
    ClientCore& core = *client.core;
    PrivateConversation* bob = core.OpenPrivateWindow("bob", 0);
    ASSERT_NE(bob, nullptr);
    // Three of the four lines hold привет in some letter case and "hello" holds none, so a search
    // that ignores case must count 3.
    for (const char* said : {"Привет, Зоя", "hello", "ПРИВЕТ ещё раз", "bye, привет"})
        core.RenderPrivateLine(*bob, "bob", said, true);  // held as UTF-8
    auto* window = client.Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<FindBar*>();
    auto* view = window->findChild<ChatView*>();
    auto* input = window->findChild<ChatInput*>();
    ASSERT_TRUE(bar && view && input);
    // The bar starts hidden; Find is what shows it.
    EXPECT_FALSE(bar->isVisibleTo(window));

    bar->Find(QString::fromUtf8("привет"));
    auto* line = bar->findChild<QLineEdit*>(QStringLiteral("findLine"));
    EXPECT_TRUE(bar->isVisibleTo(window));
    // The view keeps one extra selection per match, so 3 highlights here.
    EXPECT_EQ(view->extraSelections().size(), 3);
    EXPECT_EQ(bar->countText(), QStringLiteral("1 of 3"));
    // The first match is also selected. It is compared in lower case because that match is
    // "Привет" with a capital.
    EXPECT_EQ(view->textCursor().selectedText().toLower(), QString::fromUtf8("привет"));

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* count;
    };
    // Return, Enter and F3 step forward and Shift steps back. From 3 of 3, Enter wraps to 1, and
    // Shift+Return from 1 wraps back to 3.
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, "2 of 3"}, {Qt::Key_F3, Qt::NoModifier, "3 of 3"},
        {Qt::Key_Enter, Qt::NoModifier, "1 of 3"},  // wraps around
        {Qt::Key_Return, Qt::ShiftModifier, "3 of 3"}, {Qt::Key_F3, Qt::ShiftModifier, "2 of 3"},
    };
    for (const Step& s : steps) {
        Key(line, s.key, s.modifiers);
        EXPECT_EQ(bar->countText(), QString::fromLatin1(s.count));
        const TextMatch* m = bar->finder().currentMatch();
        ASSERT_NE(m, nullptr);
        // The view's own selection follows the finder's current match, so its start equals the
        // match's start offset.
        EXPECT_EQ(view->textCursor().selectionStart(), m->start);
    }

    // The README's picture of the bar, taken when asked for.
    if (!qgetenv("QUORIX_SCREENSHOTS").isEmpty()) {
        // The private window is maximised and events are pumped so the saved picture shows the
        // laid-out bar.
        client.form->FindSubWindow(WindowKind::Private, "bob")->showMaximized();
        Pump(200);
        EXPECT_TRUE(SaveScreenshot(client.form.get(), ScreenshotFolder(client.dir) / "find_bar.png"));
    }

    // A search with no match clears every highlight and reads "No matches" instead of a count.
    bar->Find(QStringLiteral("absent"));
    EXPECT_EQ(bar->countText(), QStringLiteral("No matches"));
    EXPECT_TRUE(view->extraSelections().isEmpty());

    // Focus moves only inside the active window.
    QApplication::setActiveWindow(client.form.get());
    // Focus is moved into the bar here, so the check after Escape shows that Escape gives focus
    // back to the chat input.
    line->setFocus();
    Key(line, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisibleTo(window));
    EXPECT_TRUE(view->extraSelections().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), input);
}

class LogSearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Files handed to the desktop are recorded in `opened`, and success is reported, so
        // nothing is launched. TearDown puts back the default opener by passing nullptr.
        SetDesktopOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        logs = client.core->folders().logs;
        // Bob's log is written as Windows-1251 bytes while the #lobby line is UTF-8 with an emoji,
        // so one search must read both encodings.
        WriteBytes(ChatLogPath(logs, "bob"),
                   text::Utf8ToCp1251("[01.03.2026 10:00:00] bob> где встреча завтра?\r\n"
                                      "[01.03.2026 10:01:00] zoe> в офисе, после обеда\r\n"));
        WriteBytes(ChatLogPath(logs, "#lobby"), "[02.03.2026 09:00:00] ann> встреча отменяется 😀\r\n");
    }
    void TearDown() override { SetDesktopOpener(nullptr); }

    // This uses EXPECT rather than ASSERT because ASSERT macros can only be used in functions
    // returning void. The form is returned even when the action is missing.
    LogSearchForm& OpenFromMenu() {
        auto* action = client.form->findChild<QAction*>(QStringLiteral("searchLogsAction"));
        EXPECT_NE(action, nullptr);
        if (action) action->trigger();
        return client.form->tools().logSearch;
    }

    // The client is built before SetUp runs, so SetUp can read its log folder.
    WindowClient client{1, "zoe"};
    std::filesystem::path logs;
    std::vector<QUrl> opened;
};

TEST_F(LogSearchWindowTest, ListsNewestFirstAndOpensWhatWasChosen) {
    ASSERT_NE(client.core->OpenPrivateWindow("bob", 0), nullptr);
    LogSearchForm& search = OpenFromMenu();
    EXPECT_TRUE(search.isVisible());
    // An upper-case query over lower-case logs: the search ignores case. Results are gathered
    // until upToDate, so the test waits for it.
    search.Search(QString::fromUtf8("ВСТРЕЧА"));
    ASSERT_TRUE(WaitFor([&] { return search.upToDate(); }));
    // Only two lines hold встреча; zoe's reply does not.
    ASSERT_EQ(search.results()->topLevelItemCount(), 2);
    const QTreeWidgetItem* newest = search.results()->topLevelItem(0);
    // The line dated 02.03 sorts ahead of bob's line from 01.03. The channel's '#' shows as '_' in
    // the first column.
    EXPECT_EQ(newest->text(0), QStringLiteral("_lobby"));
    EXPECT_EQ(newest->text(1), QStringLiteral("02.03.2026 09:00:00"));
    EXPECT_EQ(newest->text(2), QString::fromUtf8("ann> встреча отменяется 😀"));
    EXPECT_EQ(search.results()->topLevelItem(1)->text(2), QString::fromUtf8("bob> где встреча завтра?"));
    // The first result is chosen and shown with its neighbours.
    EXPECT_TRUE(search.preview()->toPlainText().contains(QString::fromUtf8("отменяется")));

    // No window logs to #lobby's file: the file goes to the desktop.
    search.Activate(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), ChatLogPath(logs, "#lobby").string());

    // Bob's window is open: it is raised instead.
    search.results()->setCurrentItem(search.results()->topLevelItem(1));
    EXPECT_TRUE(search.preview()->toPlainText().contains(QString::fromUtf8("после обеда")));
    // Opening another channel makes it the active window, so the check below proves Activate
    // raised bob's window.
    client.core->OpenChannelWindow("#other", "");
    search.Activate(1);
    // The count stays at 1: nothing more went to the desktop.
    EXPECT_EQ(opened.size(), 1u);
    const QMdiSubWindow* active = client.form->mdi()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active, client.form->FindSubWindow(WindowKind::Private, "bob"));

    // A line logged after the window opened is found by the next search.
    WriteBytes(ChatLogPath(logs, "bob"),
               ReadBytes(ChatLogPath(logs, "bob")) + text::Utf8ToCp1251("[03.03.2026 08:00:00] bob> встреча в 10\r\n"));
    // The line appended above is dated 03.03, so it becomes the newest of three results.
    search.Search(QString::fromUtf8("встреча"));
    ASSERT_TRUE(WaitFor([&] { return search.upToDate(); }));
    ASSERT_EQ(search.results()->topLevelItemCount(), 3);
    EXPECT_EQ(search.results()->topLevelItem(0)->text(2), QString::fromUtf8("bob> встреча в 10"));
}

}  // namespace
}  // namespace quorix::client::uitest
