// The windows of encrypted connections and of the servers list: cells of
// the list edited in place, an import that asks and keeps the chosen
// server, the wizard taking a typed server and saying what Ok still needs,
// the question about a certificate, and the status bar of an encrypted
// connection to a Python peer (with screenshots of both).

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>

#include "client/core/client_core.h"
#include "client/tools/servers_list.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/tool_windows.h"
#include "client/tls_fixture.h"
#include "screenshot_files.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

namespace fs = std::filesystem;
using tlstest::SecureClientIni;
using tlstest::TestCertificate;
using tlstest::TlsPeer;

// Sends a press and a release straight to the widget, without going through focus. The text
// carries the character the key types.
void SendKey(QWidget* to, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

void Type(QWidget* to, const QString& text) {
    // The key code is taken from the uppercase character, matching Qt's letter key codes, while
    // the event text keeps the character's original case.
    for (QChar ch : text) SendKey(to, ch.toUpper().unicode(), QString(ch));
}

// The editor a table opened on one of its cells.
QLineEdit* CellEditor(QTableWidget* grid) {
    // Takes the first visible line edit under the grid's viewport as the cell editor that is open.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Tries three ways to start editing a cell. Each way runs on a fresh client, so nothing carries
// over from one way to the next.
TEST(ServersListWindow, ExistingEntriesAreEditedInPlace) {
    struct Way {
        const char* name;
        void (*start)(TServListForm& list);
    };
    const Way ways[] = {
        {"F2", [](TServListForm& list) { SendKey(list.grid(), Qt::Key_F2); }},
        {"double click",
         [](TServListForm& list) {
             QTableWidget* g = list.grid();
             // Centre of row 0, column 1, which is the cell whose edit is checked against the
             // entry's name.
             const QPoint at = g->visualItemRect(g->item(0, 1)).center();
             QMouseEvent press(QEvent::MouseButtonPress, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &press);
             QMouseEvent release(QEvent::MouseButtonRelease, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &release);
             // A real double click is a press, a release and then a double-click event, all in
             // that order.
             QMouseEvent twice(QEvent::MouseButtonDblClick, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(g->viewport(), &twice);
         }},
        {"context menu", [](TServListForm& list) { list.grid()->actions().front()->trigger(); }},
    };
    for (const Way& way : ways) {
        // Two servers, with Host pointing at the first.
        ServerlessClient c("[servers]\r\ncount=2\r\n1=10.0.0.1 Only\r\n2=10.0.0.2 Other\r\n[network]\r\nHost=1\r\n");
        TServListForm& list = c.tools().servList;
        list.Open(c.core->user().servers, 0, [] { return 0; }, 0);
        list.show();
        list.grid()->setCurrentCell(0, 1);
        way.start(list);
        QLineEdit* editor = CellEditor(list.grid());
        ASSERT_NE(editor, nullptr) << way.name;
        editor->setText("Renamed");
        // Return commits the editor. The working copy may update later, hence the wait of up to
        // 5000 ms.
        SendKey(editor, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return list.working()[0].name == "Renamed"; }, 5000)) << way.name;
        // Rejecting the list discards the edit before the next way runs.
        list.reject();
    }
}

TEST(ServersListWindow, CellEditsCheckTheAddressAndSetTheSecurePort) {
    ServerlessClient c;
    TServListForm& list = c.tools().servList;
    list.Open({{"10.0.0.1", "Only"}}, 0, [] { return 0; }, 0);
    list.grid()->item(0, 0)->setText("10.0.0.255");
    EXPECT_EQ(list.working()[0].address, "10.0.0.1");
    EXPECT_TRUE(list.hintLabel()->text().contains("10.0.0.255"));
    ASSERT_TRUE(WaitFor([&] { return list.grid()->item(0, 0)->text() == "10.0.0.1"; }, 5000));  // put back
    // A bracketed IPv6 address with a port is accepted, and the hint is cleared.
    list.grid()->item(0, 0)->setText("[::1]:2004");
    EXPECT_EQ(list.working()[0].address, "[::1]:2004");
    EXPECT_TRUE(list.hintLabel()->text().isEmpty());
    // The item in the third column appears only later, after the edit has been processed.
    ASSERT_TRUE(WaitFor([&] { return list.grid()->item(0, 2) != nullptr; }, 5000));
    // Ticking that cell gives the entry the default secure port.
    list.grid()->item(0, 2)->setCheckState(Qt::Checked);
    EXPECT_EQ(list.working()[0].securePort, kDefaultSecurePort);
    list.accept();
}

TEST(ServersListWindow, ImportAsksKeepsTheChosenServerAndNamesRefusedLines) {
    // Host=2 makes the second server, "Chosen", the chosen one.
    ServerlessClient c("[servers]\r\ncount=2\r\n1=1.1.1.1 Old\r\n2=2.2.2.2 Chosen\r\n[network]\r\nHost=2\r\n");
    TServListForm& list = c.tools().servList;
    const fs::path in = c.dir.path() / "in.txt";
    WriteBytes(in, "10.0.0.1 Alpha\r\nbad line\r\n10.0.0.256 Wide\r\n");
    const std::vector<ServerEntry> before = c.core->user().servers;
    // Runs the import twice: first answered No, then Yes.
    for (bool yes : {false, true}) {
        list.Open(before, 0, [] { return 0; }, 1);
        // Making row 0 current checks that the import keeps the chosen server itself, not
        // whichever cell happens to be current.
        list.grid()->setCurrentCell(0, 0);  // another row selected meanwhile
        ASSERT_TRUE(list.ImportFrom(QString::fromStdString(in.string())));
        ASSERT_NE(list.importQuestion(), nullptr);
        EXPECT_TRUE(list.importQuestion()->isVisible());
        // ImportFrom only asks the question; the working list stays unchanged until an answer is
        // given.
        EXPECT_EQ(list.working(), before);  // nothing changes before the answer
        if (yes) list.importQuestion()->accept();
        else list.importQuestion()->reject();
        if (!yes) {
            EXPECT_EQ(list.working(), before);
            continue;
        }
        // Yes replaces the list with the one valid imported entry and keeps the chosen server by
        // appending it. That puts the chosen server in row 1.
        EXPECT_EQ(list.working(), (std::vector<ServerEntry>{{"10.0.0.1", "Alpha"}, {"2.2.2.2", "Chosen"}}));
        EXPECT_EQ(list.selectedRow(), 1);
        TMessageForm* warning = list.findChild<TMessageForm*>();
        ASSERT_NE(warning, nullptr);
        const QString text = warning->prompt()->text();
        EXPECT_TRUE(text.contains("line 2: bad line")) << text.toStdString();
        EXPECT_TRUE(text.contains("line 3: 10.0.0.256 Wide")) << text.toStdString();
        warning->close();
    }
    // Through the client's own list: Host still names the chosen server.
    bool imported = false;
    // Drives the modal steps of EditServersList. On first sight of the list it starts the import,
    // it accepts the question and closes message boxes, and it accepts the list once no question
    // is open. Only that last step returns true, and the count of answers is expected to be one.
    ModalAnswerer answer([&](QWidget* modal) {
        if (modal == &list && !imported) {
            imported = list.ImportFrom(QString::fromStdString(in.string()));
            return false;
        }
        if (modal == list.importQuestion()) {
            list.importQuestion()->accept();
            return false;
        }
        if (auto* box = qobject_cast<TMessageForm*>(modal)) {
            box->close();
            return false;
        }
        if (modal == &list && !list.importQuestion()) {
            list.accept();
            return true;
        }
        return false;
    });
    c.tools().EditServersList(0);
    ASSERT_EQ(answer.answered, 1);
    EXPECT_EQ(c.core->user().hostIndex, 2);
    EXPECT_EQ(c.core->user().host, "2.2.2.2");
}

TEST(ConnectionWizard, TakesATypedServerAndSaysWhatOkStillNeeds) {
    ServerlessClient c;
    // Starting with no servers brings up the wizard.
    c.core->DeferredStart();
    TConnectionWizardForm& w = c.tools().wizard;
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.okButton()->isEnabled());
    // The hint names everything that Ok still needs.
    EXPECT_TRUE(w.hintLabel()->text().contains("a server")) << w.hintLabel()->text().toStdString();
    EXPECT_TRUE(w.hintLabel()->text().contains("your name"));
    // Typed key by key, the editable server box keeps the text exactly as entered.
    Type(w.serverBox(), "[::1]:2004 Six");
    EXPECT_EQ(w.serverBox()->currentText(), "[::1]:2004 Six");
    w.portBox()->setText("2004");
    w.nickBox()->setText("ann");
    EXPECT_FALSE(w.okButton()->isEnabled());
    // Once server, port and nick are filled in, only the name is still missing.
    EXPECT_EQ(w.hintLabel()->text().toStdString(), "Still needed: your name");
    w.nameBox()->setText("Ann Lee");
    ASSERT_TRUE(w.okButton()->isEnabled());
    EXPECT_TRUE(w.hintLabel()->text().isEmpty());
    // Ticking secure gives the new entry the default secure port.
    w.secureBox()->setChecked(true);
    w.okButton()->click();
    const userdata& u = c.core->user();
    ASSERT_EQ(u.servers.size(), 1u);
    EXPECT_EQ(u.servers[0], (ServerEntry{"[::1]:2004", "Six", kDefaultSecurePort}));
    // The single entry becomes the host, at index 1 counted from 1.
    EXPECT_EQ(u.hostIndex, 1);
    c.core->CloseServerWindow();
}

TEST(TrustQuestion, NamesTheFingerprintsAndStoresTheAnswer) {
    TempFolder fallback;
    const fs::path folder = ScreenshotFolder(fallback);
    struct Case {
        const char* what;
        TrustQuestion question;
        bool yes;
        const char* shot;
    };
    const std::string a = "AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99";
    const std::string b = "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF";
    // The first-use case has no stored fingerprint and is answered Yes. The changed case has a
    // stored and shows b, and is answered No.
    const Case cases[] = {
        {"first use", {"::1", 2006, a, ""}, true, "client_trust_question.png"},
        {"changed", {"::1", 2006, b, a}, false, "client_trust_changed.png"},
    };
    ServerlessClient c;
    for (const Case& k : cases) {
        c.form->AskTrust(k.question);
        auto* box = c.form->findChild<TQuestionForm*>(QStringLiteral("TrustQuestion"));
        ASSERT_NE(box, nullptr) << k.what;
        ASSERT_TRUE(box->isVisible()) << k.what;
        const QString text = box->prompt()->text();
        EXPECT_TRUE(text.contains(QString::fromStdString(k.question.fingerprint))) << k.what;
        // The host ::1 is shown in brackets together with its port.
        EXPECT_TRUE(text.contains("[::1]:2006")) << k.what;
        if (!k.question.stored.empty()) {
            EXPECT_TRUE(text.contains(QString::fromStdString(k.question.stored))) << k.what;
            EXPECT_TRUE(box->noButton()->isDefault()) << k.what;  // replacing takes a deliberate click
        }
        EXPECT_TRUE(SaveScreenshot(box, folder / k.shot));
        (k.yes ? box->yesButton() : box->noButton())->click();
        // Waits until the box is gone before the next case, so that findChild returns the new box
        // and not the old one.
        ASSERT_TRUE(WaitFor([&] { return c.form->findChild<TQuestionForm*>(QStringLiteral("TrustQuestion")) == nullptr; }));
    }
    // Yes stored the first; No left it.
    EXPECT_EQ(c.core->trust().Check("::1", 2006, a).verdict, ServerTrust::Verdict::Trusted);
}

TEST(SecureStatusBar, ShowsTheEncryptedLinkAfterTheQuestionIsAnswered) {
    // Needs both openssl and python3, and is skipped otherwise.
    if (!tlstest::TlsToolsAvailable()) GTEST_SKIP() << "openssl or python3 missing";
    App();
    TempFolder fallback;
    TestCertificate certificate;
    TlsPeer peer("127.0.0.1", &certificate);
    // A TLS peer on the local address presents the test certificate. A port of zero or less means
    // it did not start.
    ASSERT_GT(peer.port(), 0);
    ServerlessClient c(SecureClientIni("127.0.0.1", peer.port(), "Ann"));
    c.core->EnableTrustQuestions(true);  // a person answers here
    EXPECT_TRUE(c.form->linkPanel()->text().isEmpty());
    c.core->Connect();
    TQuestionForm* box = nullptr;
    // The assignment inside the lambda keeps the box once it appears. The handshake gets up to 20
    // seconds.
    ASSERT_TRUE(WaitFor([&] { return (box = c.form->findChild<TQuestionForm*>(QStringLiteral("TrustQuestion"))); }, 20000));
    // The question shows the fingerprint of the certificate the peer presented.
    EXPECT_TRUE(box->prompt()->text().contains(QString::fromStdString(certificate.fingerprint())));
    box->yesButton()->click();
    ASSERT_TRUE(WaitFor([&] { return c.core->state().phase == Phase::Connected; }, 20000));
    // Only after Yes does the connection finish, and the link panel then names the TLS version.
    EXPECT_EQ(c.form->linkPanel()->text(), "Encrypted (TLS 1.3)");
    c.core->ColorizeAll();  // the scheme read at start, as the program shows it
    c.form->resize(760, 420);
    Pump(200);  // laid out and painted at the new size
    EXPECT_TRUE(SaveScreenshot(c.form.get(), ScreenshotFolder(fallback) / "client_secure_status.png"));
    c.core->CloseServerWindow();
    // Closing the server window clears the link panel again.
    EXPECT_TRUE(c.form->linkPanel()->text().isEmpty());
}

}  // namespace
}  // namespace quorix::client::uitest
