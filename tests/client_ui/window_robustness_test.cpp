// The client's windows as a person meets them, against the real server:
// typing anywhere lands in the window's input line without ever bouncing
// back, boxes raised by incoming messages leave the connection reading,
// windows closed while one of their dialogs is open, the lock that holds
// whatever restores the window, the leave sent when the program closes,
// and no hiding after login where there is no tray.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include <malloc.h>

#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/elided_text.h"
#include "client/ui/file_panel.h"
#include "client/ui/lock_cover.h"
#include "client/ui/private_form.h"
#include "client/ui/qt_text.h"
#include "client/ui/server_form.h"
#include "client/ui/user_list.h"
#include "protocol/server_messages.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// "Привет" and "Заметки" in the wire's single-byte code, and as typed.
const std::string kHelloCp = "\xCF\xF0\xE8\xE2\xE5\xF2";
const QString kHello = QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
const QString kNotes = QString::fromUtf8("\xd0\x97\xd0\xb0\xd0\xbc\xd0\xb5\xd1\x82\xd0\xba\xd0\xb8");
const std::string kNotesCp = "\xC7\xE0\xEC\xE5\xF2\xEA\xE8";

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

bool ChatHas(ChatView* view, const QString& text) { return view && view->toPlainText().contains(text); }

class WindowRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        alice = std::make_unique<WindowClient>(server.port(), "alice");
        ASSERT_TRUE(alice->Login());
    }
    void TearDown() override {
        bob.reset();
        alice.reset();
    }
    void AddBob() {
        bob = std::make_unique<WindowClient>(server.port(), "bob");
        ASSERT_TRUE(bob->Login());
    }
    TChannelForm* Channel(WindowClient& c, const std::string& caption) {
        return c.Window<TChannelForm>(WindowKind::Channel, caption);
    }
    TPrivateForm* Private(WindowClient& c, const std::string& peer) {
        return c.Window<TPrivateForm>(WindowKind::Private, peer);
    }
    TPrivateForm* OpenPrivate(WindowClient& from, const std::string& peer) {
        from.core->RunCommandLine("/private " + peer);
        EXPECT_TRUE(WaitFor([&] { return Private(from, peer) != nullptr; }));
        return Private(from, peer);
    }

    ServerProcess server{{std::string("100\x08") + "alice\x08\x08\x08\x08" + "ops\x08"}};
    std::unique_ptr<WindowClient> alice, bob;
};

// --- typing anywhere --------------------------------------------------------

TEST_F(WindowRobustness, KeysTypedAnywhereGoToTheInputLineAndNeverBounce) {
    ASSERT_TRUE(alice->Join("keys"));
    TChannelForm* channel = Channel(*alice, "#keys");
    ChatInput* input = channel->input();
    struct Case {
        QWidget* target;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString inputAfter;
    };
    const QString hello = kHello.left(1);
    const Case cases[] = {
        {channel->chat(), Qt::Key_Shift, Qt::ShiftModifier, {}, {}},
        {channel, Qt::Key_Shift, Qt::ShiftModifier, {}, {}},            // a parent of the input
        {input->parentWidget(), Qt::Key_Shift, Qt::ShiftModifier, {}, {}},
        {channel->chat(), Qt::Key_Control, Qt::ControlModifier, {}, {}},
        {channel->chat(), Qt::Key_Right, Qt::NoModifier, {}, {}},
        {channel->chat(), 0, Qt::ShiftModifier, hello, hello},          // Cyrillic capital with Shift
        {channel->chat(), Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), hello},
        {channel->chat(), Qt::Key_B, Qt::NoModifier, "b", hello + "b"},
        {channel->users(), Qt::Key_C, Qt::NoModifier, "c", hello + "bc"},
    };
    for (const Case& c : cases) {
        Press(c.target, c.key, c.modifiers, c.text);
        EXPECT_EQ(input->toPlainText(), c.inputAfter) << "key " << c.key;
    }

    // The server window: its log and channel list hand letters to the command line.
    TServerForm* server = alice->form->serverForm();
    ASSERT_NE(server, nullptr);
    alice->core->ShowWindow(alice->core->state().serverCaption);
    Press(server->logView(), Qt::Key_Shift, Qt::ShiftModifier);
    Press(server, Qt::Key_Shift, Qt::ShiftModifier);
    Press(server->logView(), Qt::Key_Slash, Qt::NoModifier, "/");
    Press(server->channelListView(), Qt::Key_H, Qt::ShiftModifier, "H");
    EXPECT_EQ(server->input()->text(), "/H");
}

// --- boxes raised by incoming messages ----------------------------------------

// A file offer and its refusal are answered at leisure: messages keep
// arriving while either box is open.
TEST_F(WindowRobustness, FileQuestionAndRefusalLeaveTheConnectionReading) {
    AddBob();
    // Closes whatever box is still open after a while, so a blocking box
    // cannot hang the test; the checks below fail then instead.
    ModalAnswerer deadline([started = QElapsedTimer()](QWidget* modal) mutable {
        if (!started.isValid()) started.start();
        if (started.elapsed() < 8000) return false;
        modal->close();
        return true;
    });
    TempFolder source;
    WriteBytes(source.path() / "note.txt", "some bytes");
    TPrivateForm* toBob = OpenPrivate(*alice, "bob");
    toBob->ShowFilePanel(true);
    toBob->filePanel()->AddFile(QString::fromStdString((source.path() / "note.txt").string()));
    toBob->filePanel()->sendButton()->click();

    auto openBox = [](const QString& title) -> PromptDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<PromptDialog*>(w); box && box->isVisible() && box->windowTitle() == title)
                return box;
        return nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return openBox("Files exchange request") != nullptr; }, 6000));
    auto* question = qobject_cast<TQuestionForm*>(openBox("Files exchange request"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->prompt()->text().contains("alice"));
    TypeLine(toBob->input(), kHello);
    ASSERT_TRUE(WaitFor([&] { return ChatHas(Private(*bob, "alice") ? Private(*bob, "alice")->chat() : nullptr, kHello); },
                        6000));
    EXPECT_TRUE(question->isVisible());  // still waiting for bob

    question->noButton()->click();
    const QString refusalTitle = Qs(alice->core->texts().Message(57));
    ASSERT_TRUE(WaitFor([&] { return openBox(refusalTitle) != nullptr; }, 6000));
    PromptDialog* refusal = openBox(refusalTitle);
    EXPECT_TRUE(refusal->prompt()->text().contains("NOT accepted"));
    TypeLine(Private(*bob, "alice")->input(), "sorry");
    ASSERT_TRUE(WaitFor([&] { return ChatHas(toBob->chat(), "sorry"); }, 6000));
    EXPECT_TRUE(refusal->isVisible());
    refusal->accept();
    EXPECT_EQ(deadline.answered, 0);
}

// --- windows closed while their dialog is open --------------------------------

// Runs `open`, which shows a dialog of `window`; while the dialog is up the
// window is closed through the core and deleted, then `answer` ends the
// dialog. Freed memory is filled so that a window used after its deletion
// fails at once instead of by chance.
void CloseUnderDialog(QPointer<QWidget> window, const std::function<void()>& close, const std::function<void()>& open,
                      const std::function<bool(QWidget*)>& answer) {
    mallopt(M_PERTURB, 0xa5);
    bool closed = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (!closed) {
            closed = true;
            close();
            return false;
        }
        if (window) return false;  // deleted once this loop turns again
        return answer(modal);
    });
    open();
    EXPECT_EQ(answerer.answered, 1);
    EXPECT_TRUE(window.isNull());
    mallopt(M_PERTURB, 0);
}

TEST_F(WindowRobustness, ChannelWindowClosedUnderItsDialogs) {
    AddBob();
    struct Case {
        const char* name;
        std::function<void(TChannelForm*)> open;
        std::function<bool(QWidget*)> answer;
    };
    const Case cases[] = {
        {"kick",
         [](TChannelForm* w) {
             ASSERT_TRUE(w->users()->Select("bob"));
             w->KickSelected();
         },
         [](QWidget* modal) {
             auto* kick = qobject_cast<TKickUserForm*>(modal);
             if (!kick) return false;
             kick->combo()->setEditText("bye");
             kick->okButton()->click();
             return true;
         }},
        {"topic", [](TChannelForm* w) { w->ChangeTopicByButton(); },
         [](QWidget* modal) {
             auto* topic = qobject_cast<TChangeTopicForm*>(modal);
             if (!topic) return false;
             topic->combo()->setEditText("new topic");
             topic->okButton()->click();
             return true;
         }},
        {"own nickname", [](TChannelForm* w) { w->ownNickButton()->menu()->actions().at(0)->trigger(); },
         [](QWidget* modal) {
             auto* nick = qobject_cast<TChangeNickForm*>(modal);
             if (!nick) return false;
             nick->reject();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(alice->Join("ops"));
        ASSERT_TRUE(bob->Join("ops"));
        TChannelForm* window = Channel(*alice, "#ops");
        ASSERT_TRUE(WaitFor([&] { return window->users()->count() == 2 && window->ownNickButton()->text() == "@alice"; }));
        CloseUnderDialog(window, [&] { alice->core->CloseChannelWindow("#ops"); }, [&] { c.open(window); }, c.answer);
        EXPECT_EQ(Channel(*alice, "#ops"), nullptr);
        bob->core->CloseChannelWindow("#ops");
        Pump(100);
    }
    // The client still works: a line goes through.
    ASSERT_TRUE(alice->Join("after"));
    ASSERT_TRUE(bob->Join("after"));
    TypeLine(Channel(*bob, "#after")->input(), "still here");
    EXPECT_TRUE(WaitFor([&] { return ChatHas(Channel(*alice, "#after")->chat(), "still here"); }));
}

// Saving notes: the notes as they were are written all the same. The notes
// menu's own entry is triggered without running the menu. A name typed
// without a suffix becomes a .txt file; one with its own suffix is kept.
TEST_F(WindowRobustness, PrivateWindowClosedWhileSavingNotes) {
    AddBob();
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"notes", "notes.txt"}, {"notes.txt", "notes.txt"}, {"notes.log", "notes.log"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TempFolder target;
        TPrivateForm* window = OpenPrivate(*alice, "bob");
        window->notes()->setPlainText(kNotes);
        QMenu menu;
        window->FillNotesMenu(menu);
        QAction* save = nullptr;
        for (QAction* a : menu.actions())
            if (a->text().contains("Save notes")) save = a;
        ASSERT_NE(save, nullptr);
        CloseUnderDialog(
            window, [&] { alice->core->ClosePrivateWindow("bob"); }, [&] { save->trigger(); },
            [&](QWidget* modal) {
                auto* chooser = qobject_cast<QFileDialog*>(modal);
                if (!chooser) return false;
                // Typed as a user would: selectFile leaves a focused name box as it
                // is, and an empty name makes the dialog open the folder, not accept.
                chooser->setDirectory(QString::fromStdString(target.path().string()));
                auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return false;
                name->setText(QString::fromUtf8(c.typed));
                static_cast<QDialog*>(chooser)->accept();  // the dialog's own (protected) accept
                return true;
            });
        EXPECT_EQ(ReadBytes(target.path() / c.written), kNotesCp);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// Adding a file already on the list: the warning outlives the window.
TEST_F(WindowRobustness, PrivateWindowClosedWhileAddingAFile) {
    AddBob();
    TempFolder target;
    WriteBytes(target.path() / "a.bin", "abc");
    TPrivateForm* window = OpenPrivate(*alice, "bob");
    window->ShowFilePanel(true);
    const QString file = QString::fromStdString((target.path() / "a.bin").string());
    window->filePanel()->AddFile(file);
    CloseUnderDialog(
        window, [&] { alice->core->ClosePrivateWindow("bob"); }, [&] { window->filePanel()->AddFile(file); },
        [](QWidget* modal) {
            if (modal->windowTitle() != "Warning!") return false;
            modal->close();
            return true;
        });
    EXPECT_EQ(Private(*alice, "bob"), nullptr);
}

// --- the lock -------------------------------------------------------------------

TEST_F(WindowRobustness, LockHoldsWhateverRestoresTheWindow) {
    ASSERT_TRUE(alice->Join("locked"));
    TMainForm& form = *alice->form;
    ChatInput* input = Channel(*alice, "#locked")->input();
    {
        ModalAnswerer password([](QWidget* modal) {
            auto* ask = qobject_cast<TInputForm*>(modal);
            if (!ask) return false;
            ask->edit()->setText("s3cret");
            ask->accept();
            return true;
        });
        form.Lock();
    }
    // The window system brings the window back (task bar, window list).
    form.showNormal();
    Pump(50);
    ASSERT_TRUE(form.isVisible());
    LockCover* cover = form.lockCover();
    ASSERT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), form.rect());
    // Nothing of the frame takes keys or short-cuts.
    Press(input, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_TRUE(input->toPlainText().isEmpty());
    Press(&form, Qt::Key_1, Qt::AltModifier);  // a quick message would go into the input
    EXPECT_TRUE(input->toPlainText().isEmpty());
    // The cover's own line takes the password; a wrong one keeps the lock.
    cover->passwordEdit()->setText("guess");
    cover->okButton()->click();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(alice->core->user().lockPassword, "s3cret");
    cover->passwordEdit()->setText("s3cret");
    cover->okButton()->click();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(alice->core->user().lockPassword.empty());
    Press(input, Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(input->toPlainText(), "x");
}

// --- closing and connecting -------------------------------------------------------

TEST_F(WindowRobustness, ClosingTheProgramLeavesItsChannels) {
    AddBob();
    ASSERT_TRUE(alice->Join("bye"));
    ASSERT_TRUE(bob->Join("bye"));
    TChannelForm* seen = Channel(*bob, "#bye");
    ASSERT_TRUE(WaitFor([&] { return seen->users()->count() == 2; }));
    alice->core->user().actionclose = 0;
    alice->core->user().blockclosebutton = false;  // closes without the question
    alice->form->close();
    EXPECT_TRUE(WaitFor([&] { return ChatHas(seen->chat(), "User \"alice\" leave from channel"); }));
}

TEST_F(WindowRobustness, NoTrayNoHidingAfterLogin) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "a tray is available here";
    WindowClient carol(server.port(), "carol");
    carol.core->user().HideAfterSuccess = true;
    ASSERT_TRUE(carol.Login());
    Pump(50);
    EXPECT_TRUE(carol.form->isVisible());
    EXPECT_FALSE(carol.form->isMinimized());
}

// --- what a server names never sizes a window ------------------------------

// Names and texts as long as a frame carries, from a server that means harm:
// no window asks for more than the screen, titles and window-bar buttons are
// cut, and the whole text is still there to read.
TEST_F(WindowRobustness, LongNamesFromTheServerNeverWidenAWindow) {
    const std::string name(20000, 'N');
    const std::string topic(40000, 't');
    alice->core->HandleMessage(protocol::BuildJoined({"#" + name, topic}));
    alice->core->HandleMessage(protocol::BuildInPrivat({name, 1, "hi"}));
    alice->core->HandleMessage(protocol::BuildTopicChanged({name, "#" + name, topic + "!"}));
    Pump(200);
    QMdiSubWindow* channel = alice->form->FindSubWindow(WindowKind::Channel, "#" + name);
    QMdiSubWindow* conversation = alice->form->FindSubWindow(WindowKind::Private, name);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(conversation, nullptr);
    const QSize screen = ScreenLimit(alice->form.get());
    EXPECT_LE(alice->form->minimumSizeHint().width(), screen.width());
    EXPECT_LE(alice->form->minimumSize().width(), screen.width());
    EXPECT_LE(alice->form->mdi()->minimumSize().width(), screen.width());
    for (QMdiSubWindow* child : {channel, conversation}) {
        EXPECT_LE(child->minimumSizeHint().width(), screen.width());
        EXPECT_LE(child->windowTitle().size(), kMaxCaptionCharacters + 1);
    }
    for (const QToolButton* button : alice->form->findChildren<QToolButton*>())
        EXPECT_LE(button->sizeHint().width(), screen.width()) << button->text().left(40).toStdString();
    auto* form = qobject_cast<TChannelForm*>(channel->widget());
    ASSERT_NE(form, nullptr);
    EXPECT_GE(form->topic()->fullText().size(), static_cast<int>(topic.size()));
    EXPECT_LE(form->topic()->text().size(), screen.width());
    alice->form->resize(800, 600);
    Pump(100);
    EXPECT_LE(alice->form->width(), screen.width());
}

}  // namespace
}  // namespace quorix::client::uitest
