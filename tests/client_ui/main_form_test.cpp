// The windows, offscreen: the MDI frame opens the server window on connect,
// shows the log and channel list the core holds, runs typed lines, and opens
// and closes channel windows with their rendered lines and smileys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <fstream>
#include <random>

#include "client/core/client_core.h"
#include "client/ui/elided_text.h"
#include "client/ui/chat_view.h"
#include "client/ui/channel_form.h"
#include "client/ui/user_list.h"
#include "client/ui/main_form.h"
#include "client/ui/windowed_client.h"
#include "windows_fixture.h"
#include "client/ui/server_form.h"
#include "common/ini_file.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

// The program's one application object: a second one would take over
// Qt's globals from the first.
QApplication& App() { return uitest::App(); }

// Polls done until it holds, returning true, or until more than timeoutMs (10 s by default) have
// passed, returning false. Each turn runs pending events for at most 5 ms and then sleeps 1 ms, so
// socket and timer signals get delivered. A condition that is already true returns at once without
// running any events.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Builds a client in a fresh folder pointed at a local listener. The listener never reads or
// answers, so beyond the connection itself, every server message the tests need is injected
// through HandleMessage.
struct WindowsHarness {
    std::filesystem::path dir;
    QTcpServer server;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    WindowsHarness() {
        App();
        std::random_device rd;
        // A random number in the folder name keeps runs from sharing or overwriting each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("quorix_ui_test_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        // Port 0 lets the system pick a free port, which is read back and written into the ini so
        // the client connects to this listener.
        server.listen(QHostAddress::LocalHost, 0);
        // Written before the core is built, so the core starts with this server entry and
        // nickname. Lines end in plain \n here.
        std::ofstream(dir / "client.ini") << "[servers]\ncount=1\n1=127.0.0.1 Local\n[network]\nHost=1\nPort="
                                          << server.serverPort()
                                          << "\n[user]\nNickname=me\n[options]\nMaximizeAfterOpen=0\nHideAfterSuccess=0\n";
        CoreOptions options;
        options.programDir = dir;
        options.keyFile = dir / "key";
        core = std::make_unique<ClientCore>(options);
        form = StartWindows(*core, CommandLine{});
    }
    // The windows go before the core they were started on, and the folder goes last. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~WindowsHarness() {
        form.reset();
        core.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Reads column 3 of every top-level row in the server window's log, in order, so back() is the
    // last row.
    QStringList LogColumn() const {
        QStringList texts;
        QTreeWidget* log = form->serverForm()->logView();
        for (int i = 0; i < log->topLevelItemCount(); ++i) texts << log->topLevelItem(i)->text(3);
        return texts;
    }
    // sendEvent delivers the Return press synchronously, so the typed line has already run when
    // Type returns and callers can check the result at once.
    void Type(const QString& line) {
        CommandLineEdit* input = form->serverForm()->input();
        input->setText(line);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(input, &enter);
    }
};

TEST(Windows, ServerWindowShowsTheLogAndRunsTypedLines) {
    WindowsHarness h;
    h.core->Connect();
    ASSERT_NE(h.form->serverForm(), nullptr);
    // Connecting is asynchronous, so the test waits for the log line instead of checking straight
    // away.
    ASSERT_TRUE(WaitFor([&] { return h.LogColumn().contains("Connected!"); }));
    EXPECT_EQ(h.form->FindSubWindow(WindowKind::Server, "127.0.0.1")->windowTitle(), "127.0.0.1");

    // One message holding \r\n ends up as two log rows, which are checked separately.
    h.core->HandleMessage(protocol::BuildServerText("Welcome!\r\nSecond line"));
    EXPECT_TRUE(h.LogColumn().contains("Welcome!"));
    EXPECT_TRUE(h.LogColumn().contains("Second line"));

    h.Type("/ver");
    // Running a line also clears the input, and the Up key brings the last typed line back.
    EXPECT_EQ(h.LogColumn().back(), "Quorix Client. Version 2.1.0.0 from 16.01.2006");
    EXPECT_TRUE(h.form->serverForm()->input()->text().isEmpty());
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(h.form->serverForm()->input(), &up);
    EXPECT_EQ(h.form->serverForm()->input()->text(), "/ver");

    h.Type("/cls");
    EXPECT_EQ(h.form->serverForm()->logView()->topLevelItemCount(), 0);
}

TEST(Windows, ChannelListAndConversationViews) {
    WindowsHarness h;
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.form->serverForm() != nullptr; }));
    // Names arrive without a prefix. The row whose third field is true is shown with "&" and the
    // other with "#", and column 1 shows the count from the fourth field.
    h.core->HandleMessage(protocol::BuildChanList({{"lobby", "hi all", false, 3}, {"team", "", true, 1}}));
    QTreeWidget* list = h.form->serverForm()->channelListView();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "#lobby");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "3");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "&team");

    h.core->HandleMessage(protocol::BuildJoined({"#lobby", "hi all"}));
    h.core->HandleMessage(protocol::BuildMembers({"#lobby", {{false, "me", 0, 0, 1}, {true, "bob", 0, 0xFF, 1}}}));
    QMdiSubWindow* child = h.form->FindSubWindow(WindowKind::Channel, "#lobby");
    ASSERT_NE(child, nullptr);
    auto* view = qobject_cast<TChannelForm*>(child->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->topic()->fullText(), "hi all");
    EXPECT_EQ(view->users()->count(), 2);

    // The ":-)" is rendered as the image resource "smiley:1", so the plain text keeps only "hello
    // " before it. The image is fetched through QTextEdit, where loadResource is public, and it is
    // 19 by 19 pixels.
    h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", "hello :-) there"));
    const QString plain = view->chat()->toPlainText();
    EXPECT_TRUE(plain.contains("bob> hello ")) << plain.toStdString();
    EXPECT_TRUE(view->chat()->toHtml().contains("smiley:1"));
    const QVariant picture =
        static_cast<QTextEdit*>(view->chat())->loadResource(QTextDocument::ImageResource, QUrl("smiley:1"));
    EXPECT_EQ(picture.value<QImage>().size(), QSize(19, 19));

    // The window bar lists the server window and the channel.
    QStringList buttons;
    // Separators are skipped, so only the window buttons' texts are compared.
    for (QAction* a : h.form->windowBar()->actions())
        if (!a->isSeparator()) buttons << a->text();
    EXPECT_TRUE(buttons.contains("127.0.0.1"));
    EXPECT_TRUE(buttons.contains("#lobby"));

    // The name is typed without its "#". Leaving also writes the window's placement under
    // [windows] in the placement file.
    h.Type("/leave lobby");
    EXPECT_EQ(h.form->FindSubWindow(WindowKind::Channel, "#lobby"), nullptr);
    EXPECT_FALSE(ReadIniString(h.core->folders().placementFile(), "windows", "#lobby").empty());
}

// Closing the channel window removes the channel from the core's state. Closing the server window
// then clears serverWindowOpen, drops the server form and closes the socket.
TEST(Windows, ClosingAChildClosesItInTheCore) {
    WindowsHarness h;
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.form->serverForm() != nullptr; }));
    h.core->HandleMessage(protocol::BuildJoined({"#lobby", ""}));
    h.form->FindSubWindow(WindowKind::Channel, "#lobby")->close();
    EXPECT_EQ(h.core->state().FindChannel("#lobby"), nullptr);
    EXPECT_EQ(h.form->FindSubWindow(WindowKind::Channel, "#lobby"), nullptr);
    h.form->FindSubWindow(WindowKind::Server, "127.0.0.1")->close();
    EXPECT_FALSE(h.core->state().serverWindowOpen);
    EXPECT_EQ(h.form->serverForm(), nullptr);
    EXPECT_FALSE(h.core->SocketOpen());
}

// In a QAction's text, a single & marks a shortcut letter, so the button must hold "&&team" for
// "&team" to appear literally.
TEST(Windows, SecretChannelButtonDoublesItsAmpersand) {
    WindowsHarness h;
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.form->serverForm() != nullptr; }));
    h.core->HandleMessage(protocol::BuildJoined({"&team", ""}));
    QStringList buttons;
    for (QAction* a : h.form->windowBar()->actions())
        if (!a->isSeparator()) buttons << a->text();
    EXPECT_TRUE(buttons.contains("&&team"));
}

}  // namespace
}  // namespace quorix::client
