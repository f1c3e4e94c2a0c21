// How the windows behave towards the user: a box is never held behind
// another window of the program, the title bar's close asks before it ends
// the client, Cancel takes back a colour scheme chosen in the list, a
// language switch reaches every text and leaves the buttons under the
// mouse, a new private conversation does not take the keyboard unasked, a
// finished transfer stays on show with its folder, and no window gets so
// small that its controls are cut.

#include <gtest/gtest.h>

#include <QAction>
#include <QHash>
#include <QWindow>
#include <QMessageBox>
#include <QTreeWidget>

#include <functional>

#include "client/settings/color_scheme.h"
#include "client/tools/organizer.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/file_panel.h"
#include "client/ui/looks.h"
#include "client/ui/options/options_form.h"
#include "client/ui/options/scheme_editor.h"
#include "client/ui/organizer/add_task_form.h"
#include "client/ui/organizer/sheduler_form.h"
#include "client/ui/private_form.h"
#include "client/ui/server_form.h"
#include "client/ui/tool_windows.h"
#include "common/ini_file.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Whether Qt last told a window that a modal dialog blocks its input.
class BlockWatch : public QObject {
public:
    BlockWatch() { App().installEventFilter(this); }
    ~BlockWatch() override { App().removeEventFilter(this); }
    // The block may have been reported to the widget or to its native window, so a true entry for
    // either one counts.
    bool Blocked(QWidget* window) const {
        return blocked_.value(window, false) || blocked_.value(static_cast<QObject*>(window->windowHandle()), false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A later WindowUnblocked overwrites the entry, so the map holds only the last word Qt
        // sent to each object.
        if (event->type() == QEvent::WindowBlocked) blocked_[watched] = true;
        if (event->type() == QEvent::WindowUnblocked) blocked_[watched] = false;
        // Returning false only watches: every event still reaches its target.
        return false;
    }

private:
    QHash<QObject*, bool> blocked_;
};

// A client with its windows, not connected (port 1 answers nobody).
struct Desk {
    // Port 1 answers nobody, so these clients have every window but never connect, and nothing
    // sent from them arrives anywhere.
    WindowClient client{1, "zoe"};
    TMainForm& form() { return *client.form; }
    ClientCore& core() { return *client.core; }
};

QWidget* ConnectionWizard(Desk& d) {
    d.form().tools().ShowConnectionWizard();
    return &d.form().tools().wizard;
}

QWidget* TaskWizard(Desk& d) {
    // The organizer has to open first, since both the task wizard and the reminder window hang off
    // it.
    EXPECT_TRUE(d.form().OpenOrganizer());
    d.form().ShowOrganizer();
    d.form().organizerForm()->addAction()->trigger();
    return d.form().organizerForm()->wizard();
}

QWidget* HotKeyBox(Desk& d) {
    return d.form().dialogs().ShowMessageLater(QString(), QStringLiteral("Hot key not registered!"), 3);
}

QWidget* Reminder(Desk& d) {
    EXPECT_TRUE(d.form().OpenOrganizer());
    // Emitting the signal directly stands in for a reminder falling due, so the test needs no
    // clock.
    emit d.form().organizer()->remindersDue(QStringLiteral("14.01.2006 10:00 - \"call\"\n"));
    return d.form().reminderWindow();
}

QWidget* OfferQuestion(Desk& d) {
    return d.form().dialogs().AskLater(QStringLiteral("Files exchange request"), QStringLiteral("Accept?"), 1,
                                       [](bool) {});
}

TEST(Boxes, NoBoxIsHeldBehindAnotherWindowOfTheClient) {
    BlockWatch watch;
    using Open = std::function<QWidget*(Desk&)>;
    const struct {
        const char* what;
        Open first, second;
        // The order decides which widget is the box and which is the modal dialog once both are
        // shown.
        bool boxFirst;  // the box comes up before the modal dialog
    } cases[] = {
        {"hot-key box, then the connection wizard", HotKeyBox, ConnectionWizard, true},
        {"file question while the connection wizard is open", ConnectionWizard, OfferQuestion, false},
        {"reminder while the task wizard is open", TaskWizard, Reminder, false},
        {"reminder, then the task wizard", Reminder, TaskWizard, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Desk for each case, so windows left over from one case cannot parent or block the
        // box in the next.
        Desk d;
        QWidget* one = c.first(d);
        QWidget* two = c.second(d);
        ASSERT_TRUE(one && two);
        QWidget* box = c.boxFirst ? one : two;
        QWidget* dialog = c.boxFirst ? two : one;
        // The pump lets Qt deliver the show and WindowBlocked events before anything is checked.
        Pump(50);
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_FALSE(watch.Blocked(box)) << "the box's Ok could not be clicked";
        // It stands on the dialog, not on a window the dialog covers.
        EXPECT_TRUE(box->parentWidget() == dialog) << box->parentWidget()->metaObject()->className();
        box->close();
        Pump(50);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(watch.Blocked(dialog)) << "the dialog goes on after the box";
        // The dialog is rejected here so that it is gone before the Desk is destroyed at the end
        // of the iteration.
        static_cast<QDialog*>(dialog)->reject();
        Pump(50);
    }
}

TEST(CloseButton, TitleBarCloseAsksBeforeItEndsTheClient) {
    const struct {
        const char* what;
        bool block;
        // 0 ends the client on close and 2 hides it to the tray, as the case rows below show.
        int action;     // ActionClose
        bool asked;
        bool yes;       // the answer, when asked
        bool running;   // the window is still there afterwards
    } cases[] = {
        {"blocked: asks, No keeps it", true, 0, true, false, true},
        {"blocked: asks, Yes ends it", true, 0, true, true, false},
        {"not blocked: ends at once", false, 0, false, false, false},
        {"close to the tray: hides without asking", true, 2, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.core().user().blockclosebutton = c.block;
        d.core().user().actionclose = c.action;
        int asked = 0;
        // Only the quit question is counted and answered; returning false leaves any other modal
        // to the rest of the code.
        ModalAnswerer answer([&](QWidget* modal) {
            auto* question = qobject_cast<TQuestionForm*>(modal);
            if (!question || !question->prompt()->text().contains("quit")) return false;
            ++asked;
            (c.yes ? question->yesButton() : question->noButton())->click();
            return true;
        });
        d.form().close();
        if (c.asked) {
            // The question may come up during close() or after it returns, so the test waits up to
            // five seconds for the single answer.
            ASSERT_TRUE(WaitFor([&] { return asked == 1; }, 5000));
        }
        Pump(100);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        // A No or a hide to the tray leaves the frame shown, while Yes or an unblocked close
        // leaves it hidden.
        EXPECT_EQ(d.form().isVisible(), c.running);
    }
}

TEST(SchemeChoice, CancelTakesBackTheSchemeTheWindowsHad) {
    const struct {
        const char* what;
        bool applied;  // Apply pressed before Cancel
    } cases[] = {{"chosen, then cancelled", false}, {"chosen, applied, then cancelled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        // The Night scheme is the built-in one with only the main background changed, so a preview
        // is visible on the MDI area.
        tchatcolors night = BuiltInScheme();
        night.name = "Night";
        night.item(kMainBackground).background = 0x202020;
        ASSERT_TRUE(SaveScheme(d.core().folders().colors / "Night.ini", night));
        // The scheme list is read again so that the newly saved file shows up in the options combo
        // box.
        d.core().ListSchemes();
        const std::string before = d.core().user().colorscheme;
        const tchatcolors classic = d.core().scheme();
        const QColor classicBackground = d.form().mdi()->background().color();

        TOptionsForm& o = d.form().options();
        o.Prepare();
        o.open();
        QComboBox* schemes = o.schemeEditor()->schemeBox();
        const int index = schemes->findText("Night");
        ASSERT_GE(index, 0);
        schemes->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which only user interaction fires, so the
        // signal that starts the preview is emitted by hand.
        emit schemes->activated(index);
        // Choosing in the list already stores the file name in the user settings, before Apply or
        // OK is pressed.
        ASSERT_EQ(d.core().user().colorscheme, "Night.ini");
        EXPECT_NE(d.form().mdi()->background().color(), classicBackground) << "previewed at once";
        // Apply makes Night the state that Cancel restores, so in that case the cancel must leave
        // Night in place.
        if (c.applied) o.ApplyData();
        o.cancelButton()->click();

        const std::string kept = c.applied ? "Night.ini" : before;
        EXPECT_EQ(d.core().user().colorscheme, kept);
        EXPECT_EQ(d.core().scheme() == classic, !c.applied);
        EXPECT_EQ(d.form().mdi()->background().color() == classicBackground, !c.applied);
        ASSERT_TRUE(d.core().SaveSettings());
        // Saving and reading the settings file back checks that the cancelled choice does not stay
        // on disk.
        EXPECT_EQ(ReadIniString(d.core().folders().settingsFile(), "options", "ColorScheme"), kept);
    }
}

TEST(Languages, ListFollowsTheFolderAndASwitchReachesEveryText) {
    Desk d;
    const std::filesystem::path folder = d.client.dir.path() / "more languages";
    // Keys 1, 4 and 15 reach the frame title, the Connect tooltip and the private window's files
    // button; the two long options entries make the dialog want to grow once the language is
    // applied.
    WriteBytes(folder / "test.ini",
               "[options]\r\ntitle=Test\r\n[MainForm]\r\n1=Test Client\r\n4=Go and connect\r\n"
               "[PrivateForm]\r\n15=Files & folders\r\n"
               "[OptionsForm]\r\n03=Apply every one of these settings now, on every page of this dialog, and keep it open\r\n"
               "29=Run this program whenever the desktop session of this user starts, every single time, "
               "on every machine where this profile is used, without asking anybody first\r\n");
    d.core().OpenPrivateWindow("bob", 0);
    auto* privateForm = d.client.Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(privateForm, nullptr);

    TOptionsForm& o = d.form().options();
    o.Prepare();
    o.open();
    QComboBox* languages = o.languageBox();
    // The new folder is not yet known to the settings, so before the path is typed the language
    // must not be listed.
    EXPECT_EQ(languages->findText("Test"), -1);
    o.folderEdit(&Folders::language)->setText(QString::fromStdString(folder.string()) + "/");
    const int index = languages->findText("Test");
    ASSERT_GE(index, 0) << "the list shows the folder as soon as it is typed";

    // At its smallest size any longer translated text would widen the dialog, which is what could
    // move Apply away from the mouse.
    o.resize(o.minimumSizeHint());  // as small as it goes: any longer text widens it
    Pump(20);
    // The global point at the centre of Apply is remembered before the switch and checked again
    // after it.
    const QPoint mouse = o.applyButton()->mapToGlobal(o.applyButton()->rect().center());
    languages->setCurrentIndex(index);
    emit languages->activated(index);
    Pump(50);

    EXPECT_TRUE(o.applyButton()->rect().contains(o.applyButton()->mapFromGlobal(mouse))) << "Apply is still under the mouse";
    o.applyButton()->click();
    // Apply keeps the options dialog open, unlike OK.
    EXPECT_TRUE(o.isVisible());

    EXPECT_EQ(d.form().windowTitle(), "Test Client");
    QAction* connect = nullptr;
    for (QAction* a : d.form().findChildren<QAction*>())
        if (a->text() == "&Connect!") connect = a;
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->toolTip(), "Go and connect");
    // The "&" is doubled in the button text so that Qt shows it and does not treat it as a
    // mnemonic.
    EXPECT_EQ(privateForm->filesButton()->text(), "Files && folders");
    o.reject();
}

TEST(MinimumSizes, NoControlIsCutAtTheSmallestFrame) {
    Desk d;
    // Connecting opens the server window even though nobody answers on port 1; the test only needs
    // the window.
    d.core().Connect();  // the server window, whether or not anyone answers
    ASSERT_TRUE(WaitFor([&] { return d.form().serverForm() != nullptr; }));
    d.core().OpenChannelWindow("#room", "topic");
    d.core().OpenPrivateWindow("bob", 0);
    auto* privateForm = d.client.Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(privateForm, nullptr);
    // The file panel is opened so the private window's minimum size includes it.
    privateForm->ShowFilePanel(true);
    const struct {
        const char* what;
        WindowKind kind;
        const char* caption;
    } cases[] = {
        {"server window", WindowKind::Server, "127.0.0.1"},
        {"channel window", WindowKind::Channel, "#room"},
        {"private window with its file panel", WindowKind::Private, "bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMdiSubWindow* child = d.form().FindSubWindow(c.kind, c.caption);
        ASSERT_NE(child, nullptr);
        child->showMaximized();
        d.form().mdi()->setActiveSubWindow(child);
        // A 1×1 resize is clamped by the minimum sizes, so the frame ends at the smallest size it
        // allows.
        d.form().resize(1, 1);
        Pump(50);
        const QSize need = child->minimumSizeHint();
        EXPECT_GE(child->width(), need.width());
        EXPECT_GE(child->height(), need.height());
        const QSize area = d.form().mdi()->viewport()->size();
        // The viewport check catches a frame that shrinks below its maximised child, which would
        // cut the child's controls.
        EXPECT_GE(area.width(), need.width()) << "the window area holds the whole child";
        EXPECT_GE(area.height(), need.height());
        // The frame is restored between cases, so the next child starts from a normal size.
        d.form().resize(1000, 700);
        Pump(20);
    }
    // A child neither maximised nor minimised stays inside the area.
    QMdiSubWindow* server = d.form().FindSubWindow(WindowKind::Server, "127.0.0.1");
    server->showNormal();
    // A normal window placed to reach past the area's right and bottom edges must be pulled back
    // inside when the frame shrinks.
    server->setGeometry(300, 200, 700, 500);
    d.form().resize(1, 1);
    Pump(50);
    EXPECT_TRUE(d.form().mdi()->viewport()->rect().contains(server->geometry()))
        << "the server window's figures and input line stay in sight";
    d.form().resize(1000, 700);
    Pump(20);
    // The server's figures: channel names and their user counts.
    QTreeWidget* channels = d.form().serverForm()->channelListView();
    d.form().FindSubWindow(WindowKind::Server, "127.0.0.1")->showNormal();
    d.form().FindSubWindow(WindowKind::Server, "127.0.0.1")->resize(1, 1);
    Pump(50);
    // Even at its smallest size the server window keeps its first two columns, the channel name
    // and user count, fully in view.
    EXPECT_GE(channels->viewport()->width(), channels->columnWidth(0) + channels->columnWidth(1));
}

// Two clients on the real server.
class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        anna = std::make_unique<WindowClient>(server.port(), "anna");
        bob = std::make_unique<WindowClient>(server.port(), "bob");
        ASSERT_TRUE(anna->Login());
        ASSERT_TRUE(bob->Login());
    }
    void TearDown() override {
        // The clients are destroyed bob first, then anna, before the fixture's server member is
        // destroyed.
        bob.reset();
        anna.reset();
    }
    ServerProcess server;
    std::unique_ptr<WindowClient> anna, bob;
};

TEST_F(TwoDesks, NewPrivateConversationTakesTheKeyboardOnlyWhenAskedTo) {
    ASSERT_TRUE(anna->Join("lobby"));
    auto* lobby = anna->Window<TChannelForm>(WindowKind::Channel, "#lobby");
    ASSERT_NE(lobby, nullptr);
    QMdiSubWindow* lobbyWindow = anna->form->FindSubWindow(WindowKind::Channel, "#lobby");
    const struct {
        const char* what;
        const char* peer;
        bool popUp;
    } cases[] = {{"pop-up off: the channel keeps the keyboard", "bob", false},
                 {"pop-up on: the conversation comes forward", "carl", true}};
    // carl logs in once outside the loop, so each case opens a conversation with a peer anna has
    // not talked to yet.
    WindowClient carl(server.port(), "carl");
    ASSERT_TRUE(carl.Login());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowClient& peer = std::string(c.peer) == "bob" ? *bob : carl;
        anna->core->user().popupOnPrivateChat = c.popUp;
        anna->form->activateWindow();
        anna->form->mdi()->setActiveSubWindow(lobbyWindow);
        lobby->input()->setFocus();
        lobby->input()->setPlainText("half a sentence");
        // Focus only settles once the event loop has activated the window, hence the wait.
        ASSERT_TRUE(WaitFor([&] { return lobby->input()->hasFocus(); }, 5000));
        peer.core->OpenPrivateWindow("anna", 0);
        peer.core->SendPrivateText("anna", "hello anna");
        // The conversation's window must exist before the active window and focus are checked.
        ASSERT_TRUE(WaitFor([&] { return anna->form->FindSubWindow(WindowKind::Private, c.peer) != nullptr; }));
        Pump(50);
        QMdiSubWindow* conversation = anna->form->FindSubWindow(WindowKind::Private, c.peer);
        EXPECT_EQ(anna->form->mdi()->activeSubWindow(), c.popUp ? conversation : lobbyWindow);
        if (!c.popUp) {
            EXPECT_TRUE(lobby->input()->hasFocus());
            EXPECT_TRUE(anna->core->state().FindPrivate(c.peer)->unread);
        }
        // In both cases the half-typed line must survive the new window.
        EXPECT_EQ(lobby->input()->toPlainText(), "half a sentence");
    }
}

TEST_F(TwoDesks, FinishedTransferStaysOnShowWithTheFolder) {
    // Every question box is answered Yes, so bob accepts anna's file offer without a click from
    // the test.
    ModalAnswerer yes([](QWidget* modal) {
        auto* question = qobject_cast<TQuestionForm*>(modal);
        if (!question) return false;
        question->yesButton()->click();
        return true;
    });
    const std::filesystem::path file = anna->dir.path() / "report.bin";
    WriteBytes(file, std::string(25000, 'r'));
    anna->core->RunCommandLine("/private bob");
    ASSERT_TRUE(WaitFor([&] { return anna->Window<TPrivateForm>(WindowKind::Private, "bob") != nullptr; }));
    TPrivateForm* sender = anna->Window<TPrivateForm>(WindowKind::Private, "bob");
    sender->ShowFilePanel(true);
    sender->filePanel()->AddFile(QString::fromStdString(file.string()));
    sender->filePanel()->sendButton()->click();
    ASSERT_TRUE(WaitFor([&] {
        const PrivateConversation* pc = bob->core->state().FindPrivate("anna");
        return pc && pc->exchange().finished().mode == FileExchange::Mode::Receiving;
    }));
    ASSERT_TRUE(WaitFor([&] { return anna->core->state().FindPrivate("bob")->exchange().finished().mode ==
                                      FileExchange::Mode::Sending; }));
    const struct {
        const char* what;
        WindowClient* client;
        const char* peer;
        const char* status;
        bool folderShown;
    } cases[] = {{"receiver", bob.get(), "anna", "recieved", true}, {"sender", anna.get(), "bob", "sended", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPrivateForm* window = c.client->Window<TPrivateForm>(WindowKind::Private, c.peer);
        ASSERT_NE(window, nullptr);
        FilePanel* panel = window->filePanel();
        // Refresh redraws the panel from the finished exchange, which must still hold the file
        // after the transfer.
        panel->Refresh();
        ASSERT_NE(panel->grid()->item(0, 0), nullptr) << "the list is kept";
        EXPECT_EQ(panel->grid()->item(0, 0)->text(), c.status);
        EXPECT_EQ(panel->grid()->item(0, 1)->text(), "report.bin");
        EXPECT_EQ(panel->grid()->item(0, 3)->text(), "100%");
        EXPECT_EQ(panel->progress()->value(), 100);
        EXPECT_NE(panel->speedLabel()->text(), "0 kb/s");
        // Only the receiver shows the folder label, as a link to its files folder whose path is
        // HTML-escaped inside the label's markup.
        EXPECT_EQ(panel->folderLabel()->isVisibleTo(panel), c.folderShown);
        if (c.folderShown) {
            const QString files = QString::fromStdString(c.client->core->folders().files.string());
            EXPECT_TRUE(panel->folderLabel()->text().contains(files.toHtmlEscaped()));
            EXPECT_TRUE(panel->folderLabel()->text().contains("<a href="));
        }
    }
    // A new file starts a new list.
    sender->filePanel()->AddFile(QString::fromStdString(file.string()));
    // Adding a file after the finished transfer replaces the old list, so its first row and the
    // progress bar start over.
    EXPECT_EQ(sender->filePanel()->grid()->item(0, 0)->text(), "not sended");
    EXPECT_EQ(sender->filePanel()->progress()->value(), 0);
}

}  // namespace
}  // namespace quorix::client::uitest
