// The tool windows over the real server: the servers list (its edits, the
// file import and export, the LAN search on a second loopback address),
// the connection wizard of a first start, favourite channels, the SMS
// window up to a real SMTP server, and short messages between two clients.
// Screenshots of them go where the other window screenshots go.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTcpServer>
#include <QTemporaryDir>

#include "client/core/client_core.h"
#include "client/tools/sms_pictures.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/tool_windows.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

namespace fs = std::filesystem;

// Requests go to the server's second loopback address only; our receiver
// takes the answers on 127.0.0.1.
void KeepSearchOnLoopback(TServListForm& list) {
    list.finder().SetTargets([] { return std::vector<std::string>{"127.0.0.2"}; });
    list.finder().SetListenAddress(QHostAddress(QStringLiteral("127.0.0.1")));
}

// Closes the next modal box titled `title`, counting them.
ModalAnswerer CloseBox(const QString& title, bool yes = true) {
    // The callback returns false for a modal with any other title, which leaves that window alone.
    // Returning true is what the tests later read back through the answerer's answered count.
    return ModalAnswerer([title, yes](QWidget* modal) {
        if (modal->windowTitle() != title) return false;
        // The yes flag picks the button: accept stands for Yes or OK, and reject stands for No or
        // Cancel.
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (yes) dialog->accept();
        else dialog->reject();
        return true;
    });
}

// qgetenv gives an empty array when the variable is unset or empty. In both cases the pictures go
// to the given temporary folder; otherwise they go to the folder the variable names.
fs::path ShotFolder(const TempFolder& fallback) {
    const QByteArray dir = qgetenv("QUORIX_SCREENSHOTS");
    return dir.isEmpty() ? fallback.path() : fs::path(dir.toStdString());
}

// grab renders the widget as it looks now into a pixmap, which is then written in PNG format to
// the given path.
void Shot(QWidget* widget, const fs::path& file) {
    widget->grab().save(QString::fromStdString(file.string()), "PNG");
}

// Flattens the grid into one string per row, with the address column and the name column joined by
// a bar, so a whole grid can be compared with one QStringList. A cell without an item counts as
// empty text.
QStringList GridRows(QTableWidget* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto* a = grid->item(r, 0);
        const auto* n = grid->item(r, 1);
        rows << (a ? a->text() : QString()) + "|" + (n ? n->text() : QString());
    }
    return rows;
}

TEST(ServersListWindow, AddRemoveClearAndCancel) {
    // Server entries in the ini are "address name" lines. The window shows the one entry as an
    // address column and a name column.
    ServerlessClient c("[servers]\r\ncount=1\r\n1=10.0.0.1 Only\r\n[network]\r\nHost=1\r\n");
    TServListForm& list = c.tools().servList;
    // The window edits a working copy of the client's list. The Cancel at the end of this test
    // proves it: the client's own list is unchanged.
    list.Open(c.core->user().servers, 0, [] { return 0; });
    EXPECT_EQ(GridRows(list.grid()), QStringList{"10.0.0.1|Only"});

    // Add: the address is normalised; a listed server keeps the dialog open.
    TAddServerForm& add = list.addServerForm();
    // The add dialog appends to the vector it is given, here a local copy. Its results are
    // therefore read from this vector, not from the window.
    std::vector<ServerEntry> working = list.working();
    add.Open(&working);
    add.addressBox()->setText("192.168.001.010");
    EXPECT_FALSE(add.okButton()->isEnabled());  // no name yet
    add.nameBox()->setText("Lab");
    ASSERT_TRUE(add.okButton()->isEnabled());
    add.okButton()->click();
    EXPECT_EQ(working.back(), (ServerEntry{"192.168.1.10", "Lab"}));
    EXPECT_EQ(add.result(), QDialog::Accepted);
    add.Open(&working);
    add.addressBox()->setText("10.0.0.1");
    add.nameBox()->setText("Only");
    // The result is set to Rejected before the click. If OK does not close the dialog, the result
    // stays Rejected, and that is how the test sees that the dialog stayed open.
    add.setResult(QDialog::Rejected);
    add.okButton()->click();
    EXPECT_EQ(working.size(), 2u);
    EXPECT_EQ(add.result(), QDialog::Rejected);  // stayed open
    // Even with the name still filled in, an address ending in 255 leaves OK disabled.
    add.addressBox()->setText("192.168.1.255");
    EXPECT_FALSE(add.okButton()->isEnabled());

    // Removing the only server leaves one empty row.
    {
        // The answerer lives only in this block, so it closes the "Warning!" confirmation raised
        // by the removal and no later box.
        auto yes = CloseBox("Warning!");
        list.grid()->setCurrentCell(0, 0);
        list.RemoveSelected();
        EXPECT_EQ(yes.answered, 1);
    }
    EXPECT_TRUE(list.working().empty());
    // An empty list is still shown as one blank grid row, just as when the window opens on an
    // empty list.
    EXPECT_EQ(list.grid()->rowCount(), 1);
    // Cancel keeps the client's list.
    list.reject();
    EXPECT_EQ(c.core->user().servers, (std::vector<ServerEntry>{{"10.0.0.1", "Only"}}));
}

TEST(ServersListWindow, ImportWarnsAboutBadLinesAndExportWritesLines) {
    ServerlessClient c;
    TServListForm& list = c.tools().servList;
    list.Open({}, 0, [] { return 0; });
    const fs::path in = c.dir.path() / "in.txt";
    // Three CR LF lines: one valid, one whose second word is not an address, and one whose last
    // octet is 256. Only the first line survives the import.
    WriteBytes(in, "10.0.0.1 Alpha\r\nbad line\r\n10.0.0.256 Wide\r\n");
    // An empty list has nothing to lose: no question.
    ASSERT_TRUE(list.ImportFrom(QString::fromStdString(in.string())));
    // The replace-or-append question is asked only when entries already exist, so none is created
    // here.
    EXPECT_EQ(list.importQuestion(), nullptr);
    EXPECT_EQ(list.working(), (std::vector<ServerEntry>{{"10.0.0.1", "Alpha"}}));
    EXPECT_EQ(GridRows(list.grid()), QStringList{"10.0.0.1|Alpha"});
    // The warning about the rejected lines is left open as a child TMessageForm. It is closed here
    // so it does not linger into the later steps.
    for (QWidget* box : list.findChildren<TMessageForm*>()) box->close();
    // A missing file changes nothing.
    EXPECT_FALSE(list.ImportFrom(QString::fromStdString((c.dir.path() / "none.txt").string())));
    EXPECT_EQ(list.working().size(), 1u);

    const fs::path out = c.dir.path() / "out.txt";
    {
        auto info = CloseBox("Information");
        // A successful export reports with an "Information" box, which the answerer closes.
        ASSERT_TRUE(list.ExportTo(QString::fromStdString(out.string())));
        EXPECT_EQ(info.answered, 1);
    }
    // The export uses the same "address name" CR LF line format the import reads.
    EXPECT_EQ(ReadBytes(out), "10.0.0.1 Alpha\r\n");
    list.reject();
}

TEST(ServersListWindow, FindListsTheRealServerOnceAndCancelKeepsTheList) {
    if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
    ServerProcess server;
    // The name in the server's own ini is the name the search result carries.
    server.moreIni = "[server]\r\nname=Office chat\r\n";
    ASSERT_TRUE(server.Start());
    ServerlessClient c("[network]\r\nPort=" + std::to_string(server.port()) + "\r\n");
    TServListForm& list = c.tools().servList;
    KeepSearchOnLoopback(list);
    // Unlike the serverless tests, which pass 0, both port arguments here are the running server's
    // port.
    list.Open({}, server.port(), [&] { return server.port(); });
    EXPECT_EQ(list.grid()->rowCount(), 1);  // the empty row
    ASSERT_EQ(list.Find(), 1);
    // Answers arrive asynchronously, so the test polls for up to 5000 ms.
    ASSERT_TRUE(WaitFor([&] { return !list.working().empty(); }, 5000));
    EXPECT_EQ(list.working()[0], (ServerEntry{"127.0.0.1", "Office chat"}));
    EXPECT_EQ(GridRows(list.grid()), QStringList{"127.0.0.1|Office chat"});
    list.Find();  // the same server again is not listed twice
    // The 300 ms pump leaves time for a second answer to arrive before the size is checked.
    Pump(300);
    EXPECT_EQ(list.working().size(), 1u);
    list.reject();
    // Cancel drops the found server from the client's list as well.
    EXPECT_TRUE(c.core->user().servers.empty());
}

TEST(ConnectionWizard, FirstStartFindsTheServerConnectsAndWritesClientIni) {
    if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
    TempFolder shots;
    ServerProcess server;
    server.moreIni = "[server]\r\nname=Office chat\r\n";
    ASSERT_TRUE(server.Start());
    // With no client.ini in the folder, DeferredStart treats this as a first start and brings up
    // the wizard.
    ServerlessClient c;  // an empty program folder
    ToolWindows& tools = c.tools();
    KeepSearchOnLoopback(tools.servList);
    c.core->DeferredStart();
    ASSERT_TRUE(WaitFor([&] { return tools.wizard.isVisible(); }, 2000));
    TConnectionWizardForm& w = tools.wizard;
    EXPECT_FALSE(w.okButton()->isEnabled());
    // The port is set before the search, so the list window searches on the server's port.
    w.portBox()->setText(QString::number(server.port()));

    // The list button: Find, then Ok with the found server selected.
    bool searched = false;
    // This relies on the answerer being offered the same open list window again. The first call
    // starts one search, later calls return false until an entry appears, and then row 0 is chosen
    // and the window accepted.
    ModalAnswerer list([&](QWidget* modal) {
        if (modal != &tools.servList) return false;
        if (tools.servList.working().empty()) {
            if (!searched) tools.servList.Find();
            searched = true;
            return false;
        }
        tools.servList.grid()->setCurrentCell(0, 0);
        tools.servList.accept();
        return true;
    });
    w.listButton()->click();
    ASSERT_EQ(list.answered, 1);
    // The chosen server comes back into the wizard as "address name".
    EXPECT_EQ(w.serverBox()->currentText(), "127.0.0.1 Office chat");
    w.nickBox()->setText("newbie");
    EXPECT_FALSE(w.okButton()->isEnabled());  // no name yet
    w.nameBox()->setText("New User");
    ASSERT_TRUE(w.okButton()->isEnabled());
    Shot(&w, ShotFolder(shots) / "client_wizard.png");
    // OK both connects and writes the wizard's fields into client.ini.
    w.okButton()->click();

    ASSERT_TRUE(WaitFor([&] { return c.core->state().phase == Phase::LoggedIn; }));
    const fs::path ini = c.dir.path() / "client.ini";
    EXPECT_EQ(ReadIniString(ini, "user", "Nickname"), "newbie");
    EXPECT_EQ(ReadIniString(ini, "user", "Name"), "New User");
    EXPECT_EQ(ReadIniString(ini, "network", "Port"), std::to_string(server.port()));
    EXPECT_EQ(ReadIniString(ini, "network", "Host"), "1");
    // The found server is stored as the first entry of the servers section, in the same "address
    // name" form.
    EXPECT_EQ(ReadIniString(ini, "servers", "1"), "127.0.0.1 Office chat");
}

TEST(ConnectionWizard, CancelLeavesTheClientUnconnected) {
    ServerlessClient c;
    // The wizard is visible as soon as DeferredStart returns, so no wait is needed here, unlike
    // the test with a server.
    c.core->DeferredStart();
    ASSERT_TRUE(c.tools().wizard.isVisible());
    c.tools().wizard.reject();
    // The short pump lets events queued by the cancel run before the phase is read.
    Pump(50);
    EXPECT_EQ(c.core->state().phase, Phase::Offline);
    // The start may have written client.ini (it names the colour scheme it
    // chose); the wizard's fields are not in it.
    const fs::path ini = c.dir.path() / "client.ini";
    // ReadIniString yields an empty string for a key that was never written.
    EXPECT_EQ(ReadIniString(ini, "user", "Nickname"), "");
    EXPECT_EQ(ReadIniString(ini, "servers", "1"), "");
}

TEST(FavoritesWindow, AddEditRemoveAndCancelUndoes) {
    ServerlessClient c;
    TFavoriteChannelsForm& f = c.tools().favorites;
    TAddFavoriteChannelForm& editor = f.editor();
    f.Open();
    // Returns false for any modal other than the editor. With a key, it first checks that a
    // protected channel with an empty password keeps OK disabled, and only then types the key in.
    auto fill = [&](QWidget* modal, const char* name, const char* key) {
        if (modal != &editor) return false;
        editor.nameBox()->setEditText(name);
        if (*key) {
            editor.protectedChoice()->setChecked(true);
            editor.passwordBox()->clear();
            EXPECT_FALSE(editor.okButton()->isEnabled());  // a protected channel needs its password
            editor.passwordBox()->setText(key);
        }
        EXPECT_TRUE(editor.okButton()->isEnabled());
        editor.accept();
        return true;
    };
    {
        ModalAnswerer a([&](QWidget* m) { return fill(m, "chat", ""); });
        f.AddFavorite();
    }
    {
        ModalAnswerer a([&](QWidget* m) { return fill(m, "club", "k3y"); });
        f.AddFavorite();
    }
    {
        // Two answerers run at once here: one fills the editor with a name already listed, and the
        // other closes the "Error!" box this raises.
        ModalAnswerer a([&](QWidget* m) { return fill(m, "chat", ""); });
        auto error = CloseBox("Error!");
        f.AddFavorite();
        EXPECT_EQ(error.answered, 1);
    }
    ASSERT_EQ(f.list()->topLevelItemCount(), 2);
    // The key column shows "***" instead of the stored key.
    EXPECT_EQ(f.list()->topLevelItem(1)->text(2), "***");
    {
        // Renaming "club" to "chat" is refused; nothing changes.
        ModalAnswerer a([&](QWidget* m) { return fill(m, "chat", "k3y"); });
        auto error = CloseBox("Error!");
        // Index 1 is "club", the second entry.
        f.EditFavorite(1);
        EXPECT_EQ(error.answered, 1);
    }
    // Accept saves the entries to the favourites file, which is read back below.
    f.accept();
    Favorites saved;
    // Loading goes through the same protector the client used to save, so the key comes back as
    // "k3y".
    saved.Load(c.core->folders().favoritesFile(), &c.core->protector());
    // The editor leaves the middle field of each entry empty; only the name and the key are
    // filled.
    EXPECT_EQ(saved.entries(), (std::vector<FavoriteChannel>{{"chat", "", ""}, {"club", "", "k3y"}}));

    f.Open();
    {
        auto yes = CloseBox("Warning!");
        f.list()->setCurrentItem(f.list()->topLevelItem(0));
        // RemoveSelected asks a "Warning!" question before removing the entry, and it is confirmed
        // with Yes.
        f.RemoveSelected();
    }
    EXPECT_EQ(f.working().entries().size(), 1u);
    EXPECT_EQ(c.core->user().favorites.entries().size(), 2u) << "the dialog edits its own copy";
    f.reject();  // Cancel drops the copy
    EXPECT_EQ(c.core->user().favorites.entries().size(), 2u);
}

TEST(FavoritesWindow, JoinedAfterLoginInOrder) {
    if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    WindowClient alice(server.port(), "alice");
    Favorites favorites;
    favorites.Add({"chat", "", ""});
    favorites.Add({"club", "members only", "k3y"});
    favorites.Add({"news", "", ""});
    // The favourites are written before login, so the joins after login read them from disk.
    ASSERT_TRUE(favorites.Save(alice.core->folders().favoritesFile(), &alice.core->protector()));
    std::vector<std::string> opened;
    // Channel captions are recorded in the order the windows open.
    QObject::connect(&alice.core->state(), &ClientState::windowOpened,
                     [&](WindowKind kind, const std::string& caption) {
                         if (kind == WindowKind::Channel) opened.push_back(caption);
                     });
    ASSERT_TRUE(alice.Login());
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 3; }));
    // The protected channel opens with an "&" caption prefix, the others with "#", and the saved
    // order is kept.
    EXPECT_EQ(opened, (std::vector<std::string>{"#chat", "&club", "#news"}));
}

TEST(SmsPicturesFile, OursAreMadeWhenMissingAndABrokenFileIsKept) {
    // App() runs before any image is decoded or drawn.
    App();
    TempFolder dir;
    const fs::path file = dir.path() / "res.dat";
    SmsPictures pictures;
    pictures.Load(file);
    // With no file present, the built-in pictures are used, and Load writes them out as the file.
    EXPECT_FALSE(pictures.fromFile());
    const std::string made = ReadBytes(file);
    // The written file must be longer than its header alone.
    ASSERT_GT(made.size(), kPictureHeaderBytes);
    // Pictures are numbered from 1 to kSmsPictureCount inclusive, and each must decode as an image
    // and have a name.
    for (int n = 1; n <= kSmsPictureCount; ++n) {
        EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(pictures.Bytes(n))).isNull()) << n;
        EXPECT_EQ(SmsPictureName(n).empty(), false) << n;
    }
    EXPECT_EQ(DrawSmsPicture(1).size(), QSize(kSmsPicturePixels, kSmsPicturePixels));
    // Different numbers give different drawings.
    EXPECT_NE(DrawSmsPicture(1), DrawSmsPicture(2));

    // A short file: ours stand in, the file stays as it was.
    const std::string broken = made.substr(0, 100);
    WriteBytes(file, broken);
    SmsPictures again;
    again.Load(file);
    // The short file is still reported as read from disk.
    EXPECT_TRUE(again.fromFile());
    EXPECT_FALSE(again.Bytes(50).empty());
    // Load never rewrites a file that exists, even a short one.
    EXPECT_EQ(ReadBytes(file), broken);
}

// --- with the real server ------------------------------------------------------

class ShortMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip inside SetUp also skips the test body.
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        // The fourth argument adds user keys to alice's ini; the receiver shows her real name and
        // e-mail from it.
        alice = std::make_unique<WindowClient>(server.port(), "alice", 30, "Name=Alice Smith\r\nEmail=alice@example.org\r\nSex=2\r\nAvatar=12\r\n");
        bob = std::make_unique<WindowClient>(server.port(), "bob", 30, "Name=Bob Brown\r\n");
        ASSERT_TRUE(alice->Login());
        ASSERT_TRUE(bob->Login());
    }
    void TearDown() override {
        // The clients are destroyed in the reverse order of their creation.
        bob.reset();
        alice.reset();
    }
    ServerProcess server;
    std::unique_ptr<WindowClient> alice, bob;
};

TEST_F(ShortMessages, FromOneClientToTheOthersWindowAndBothLogs) {
    TempFolder shots;
    // Bob's join makes #sales the one channel the window lists, with bob as its only member.
    ASSERT_TRUE(bob->Join("sales"));
    ToolWindows& tools = alice->form->tools();
    EXPECT_TRUE(tools.shortMessage.isHidden());
    tools.OpenShortMessage();
    TSMSForm& out = tools.shortMessage;
    // The user and channel lists fill from the server's answers, so the test waits for them.
    ASSERT_TRUE(WaitFor([&] { return out.users()->count() >= 1 && out.channels()->count() == 1; }));
    EXPECT_FALSE(out.sendButton()->isEnabled());
    out.SetLarge(true);
    out.pictureBox()->setCurrentIndex(0);  // "Smile"
    out.textBox()->setPlainText(QString::fromUtf8("Lunch at one? Обед!"));
    EXPECT_FALSE(out.sendButton()->isEnabled());  // nobody checked
    // Checking #sales checks exactly its members.
    out.channels()->item(0)->setCheckState(Qt::Checked);
    QStringList checked;
    for (int i = 0; i < out.users()->count(); ++i)
        if (out.users()->item(i)->checkState() == Qt::Checked) checked << out.users()->item(i)->text();
    EXPECT_EQ(checked, QStringList{"bob"});
    ASSERT_TRUE(out.sendButton()->isEnabled());
    out.sendButton()->click();
    // Sending hides the window.
    EXPECT_FALSE(out.isVisible());

    TGetSMSForm& in = bob->form->tools().incoming;
    ASSERT_TRUE(WaitFor([&] { return in.isVisible(); }));
    EXPECT_FALSE(in.isModal());
    EXPECT_TRUE(in.textArea()->toPlainText().endsWith(QString::fromUtf8("alice> Lunch at one? Обед!")));
    EXPECT_EQ(in.realName()->text(), "Alice Smith");
    EXPECT_TRUE(in.email()->text().contains("mailto:alice@example.org"));
    // Picture box index 0 arrives as picture number 1, since pictures are numbered from 1.
    EXPECT_EQ(in.pictureView()->number(), 1);
    Shot(&in, ShotFolder(shots) / "client_short_message.png");
    // The connection goes on while the window is up.
    EXPECT_TRUE(bob->Join("later"));

    const std::string sent = ReadBytes(alice->core->folders().logs / "(broadcast)_out.log");
    // The sent log holds the text in a different byte form from the UTF-8 that was typed. The line
    // is framed by CR LF and closed by a line of 80 dashes.
    EXPECT_NE(sent.find("] alice> \r\n\r\nLunch at one? \xCE\xE1\xE5\xE4!\r\n" + std::string(80, '-')), std::string::npos) << sent;
    const std::string got = ReadBytes(bob->core->folders().logs / "(broadcast)_in.log");
    // The receiving log adds the sender's real name in parentheses after the nick.
    EXPECT_NE(got.find("] alice (Alice Smith) > \r\n\r\nLunch at one?"), std::string::npos) << got;

    // The avatar button opens the private window with the sender.
    in.avatarButton()->click();
    EXPECT_TRUE(WaitFor([&] { return bob->core->state().FindPrivate("alice") != nullptr; }, 2000));
    // Opening the private window also closes the incoming window.
    EXPECT_FALSE(in.isVisible());
}

class SmsThroughTheGateway : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(mails.isValid());
        {
            // Listening on port 0 lets the system pick a free port. The probe is closed at the end
            // of the block, so the sink can bind that port.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            smtpPort = probe.serverPort();
        }
        const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        // QUORIX_SOURCE_DIR is joined with the script path by string-literal concatenation. The
        // sink writes each mail it receives into the temporary folder.
        sink.start(python, {QUORIX_SOURCE_DIR "/tests/server/smtp_sink.py", QString::number(smtpPort), mails.path()});
        ASSERT_TRUE(sink.waitForStarted());
        // The sink's first output on standard output is the sign that it is listening. If none
        // comes within 10 s, its standard error is shown.
        ASSERT_TRUE(sink.waitForReadyRead(10000)) << sink.readAllStandardError().toStdString();
        server.networkKeys = "smtp_host=127.0.0.1\r\nsmtp_port=" + std::to_string(smtpPort) + "\r\n";
        server.moreIni = "[server]\r\nemail=boss@example.org\r\n";
        WriteBytes(server.folder() / "mobile_providers.dat", "3|Net|?@sms.example.net\r\n7|Other|?@other.example.net\r\n");
        ASSERT_TRUE(server.Start());
        alice = std::make_unique<WindowClient>(server.port(), "alice", 30, "Email=ab@c.de\r\n");
        ASSERT_TRUE(alice->Login());
    }
    void TearDown() override {
        alice.reset();
        // The client goes first, then the sink is killed and waited for, so no process outlives
        // the test.
        sink.kill();
        sink.waitForFinished();
    }
    QTemporaryDir mails;
    QProcess sink;
    int smtpPort = 0;
    ServerProcess server;
    std::unique_ptr<WindowClient> alice;
};

TEST_F(SmsThroughTheGateway, TypedInTheSmsWindowArrivesAsMail) {
    TempFolder shots;
    ToolWindows& tools = alice->form->tools();
    TSMSMobileForm& sms = tools.sms;
    tools.OpenSms();
    EXPECT_EQ(sms.counter()->text(), "132");  // 139 less the 7 characters of the e-mail address
    // The phone book asks the server for its providers; add Ann on "Net".
    TAddModifyPhonesListForm& book = sms.phoneBook();
    book.Open();
    // The providers arrive from the server, two of them, before the add dialog is used.
    ASSERT_TRUE(WaitFor([&] { return alice->core->user().mobileProviders.size() == 2; }));
    {
        ModalAnswerer add([&](QWidget* modal) {
            if (modal != &book.addForm()) return false;
            book.addForm().nameBox()->setText("Ann");
            book.addForm().operatorBox()->setCurrentText("Net");
            book.addForm().numberBox()->setText("555");
            EXPECT_TRUE(book.addForm().okButton()->isEnabled());
            book.addForm().accept();
            return true;
        });
        book.AddPhone();
    }
    ASSERT_EQ(book.list()->count(), 1);
    EXPECT_EQ(book.list()->item(0)->text(), "Ann (Net) 555");
    sms.Open();
    sms.recipientBox()->setCurrentIndex(0);
    sms.messageBox()->setPlainText(QString::fromUtf8("Привет!"));
    // Transliteration replaces the Cyrillic letters with Latin ones in place.
    sms.Transliterate();
    EXPECT_EQ(sms.messageBox()->toPlainText(), "Privet!");
    // 132 less the 7 characters of "Privet!" leaves 125.
    EXPECT_EQ(sms.counter()->text(), "125");
    Shot(&sms, ShotFolder(shots) / "client_sms.png");
    {
        auto done = CloseBox("Send SMS to mobile phone");
        sms.Send();
        EXPECT_EQ(done.answered, 1);
    }
    // The status lines count the messages sent, now 1, and name the last recipient.
    EXPECT_TRUE(sms.statusSent()->text().endsWith("1"));
    EXPECT_TRUE(sms.statusLast()->text().endsWith("Ann (Net) 555"));

    // The sink numbers the mails from 1. The .env file holds the envelope recipient and the .eml
    // file holds the message.
    const fs::path env = fs::path(mails.path().toStdString()) / "1.env";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(env); }, 10000));
    EXPECT_NE(ReadBytes(env).find("555@sms.example.net"), std::string::npos);
    const std::string mail = ReadBytes(fs::path(mails.path().toStdString()) / "1.eml");
    EXPECT_NE(mail.find("To: Ann <555@sms.example.net>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Privet!"), std::string::npos) << mail;

    const std::string history = ReadBytes(alice->core->folders().temp / "history_sms.tmp");
    EXPECT_NE(history.find("] Ann (Net) 555\r\n\r\nPrivet!\r\n" + std::string(80, '-')), std::string::npos) << history;
    sms.reject();  // closing writes the lists
    // A person is stored as name, provider id and number: Ann on "Net" is provider 3.
    EXPECT_EQ(ReadBytes(alice->core->folders().temp / "mobile_peoples.tmp"), "Ann|3|555\r\n");
    // The providers are saved as id and name only; the address pattern is not kept.
    EXPECT_EQ(ReadBytes(alice->core->folders().temp / "mobile_providers.tmp"), "3|Net\r\n7|Other\r\n");
}

TEST(ScreenshotsTools, ServersList) {
    TempFolder fallback;
    ServerlessClient c;
    TServListForm& list = c.tools().servList;
    list.Open({{"192.168.1.10", "Office chat"}, {"192.168.1.20", "Support desk"}, {"10.0.0.5", "Night shift"}}, 0,
              [] { return 0; });
    // The window is shown and pumped first so its layout is complete before the grab.
    list.show();
    Pump(50);
    const fs::path folder = ShotFolder(fallback);
    // The folder named by the variable may not exist yet, so it is created before the picture is
    // written.
    fs::create_directories(folder);
    Shot(&list, folder / "client_servers_list.png");
    list.reject();
    EXPECT_TRUE(fs::exists(folder / "client_servers_list.png"));
}

}  // namespace
}  // namespace quorix::client::uitest
