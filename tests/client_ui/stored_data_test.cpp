// What the user has typed or stored is not lost or turned into something
// else by the windows: a login under the open favourites dialog, a nickname
// swapped at login under the open options dialog, short messages that come
// one after another, a new colour scheme over a file of another title, the
// LAN search from the options dialog, Cancel after the avatar and sound
// choosers, and files that cannot be written or read (each shown, the old
// file kept).

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QUdpSocket>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "client/core/client_core.h"
#include "client/settings/favorites.h"
#include "client/settings/mobile_lists.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/options/options_form.h"
#include "client/ui/options/scheme_editor.h"
#include "client/ui/tool_windows.h"
#include "common/ini_file.h"
#include "protocol/server_messages.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

namespace fs = std::filesystem;

// A client with its windows and no server; `more` adds client.ini lines.
struct DataClient {
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    explicit DataClient(const std::string& more = {}) {
        App();
        // Applying the options writes the autostart entry: it goes here.
        setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        WriteBytes(dir.path() / "client.ini",
                   "[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort=1\r\n"
                   "[user]\r\nNickname=first\r\nAlternate=second\r\n"
                   "[options]\r\nAutoConnect=0\r\nReConnect=0\r\nHideAfterSuccess=0\r\n" +
                       more);
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "secret.key";
        core = std::make_unique<ClientCore>(options);
        form = std::make_unique<TMainForm>(*core);
        core->Start();
        fs::create_directories(core->folders().temp);
    }
    ~DataClient() {
        CloseErrorBoxes();
        form.reset();
        core.reset();
        unsetenv("XDG_CONFIG_HOME");
    }
    TOptionsForm& options() { return form->options(); }
    ToolWindows& tools() { return form->tools(); }
    std::string Ini(const char* section, const char* key) {
        return ReadIniString(dir.path() / "client.ini", section, key);
    }

    // The error boxes on screen (shown without a loop of their own).
    static QStringList ErrorBoxes() {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TMessageForm*>(w); box && box->isVisible()) texts << box->prompt()->text();
        return texts;
    }
    static void CloseErrorBoxes() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TMessageForm*>(w); box && box->isVisible()) box->close();
        // Closed boxes go at the next deferred delete; until then they count
        // against the cap on boxes waiting at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QStringList Rows(QTreeWidget* list, int column) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(column);
    return rows;
}

// Answers the next question box.
ModalAnswerer AnswerQuestion(bool yes) {
    return ModalAnswerer([yes](QWidget* modal) {
        auto* question = qobject_cast<TQuestionForm*>(modal);
        if (!question) return false;
        (yes ? question->yesButton() : question->noButton())->click();
        return true;
    });
}

// Picks `name` in `folder` in a file dialog, typed as a user would.
bool ChooseFile(QWidget* modal, const fs::path& folder, const QString& name) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (!chooser) return false;
    chooser->setDirectory(QString::fromStdString(folder.string()));
    auto* box = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box) return false;
    box->setText(name);
    static_cast<QDialog*>(chooser)->accept();
    return true;
}

TEST(StoredData, LoginUnderTheFavouritesDialogKeepsItsEdits) {
    DataClient c;
    const fs::path file = c.core->folders().favoritesFile();
    Favorites stored;
    stored.Add({"chat", "", ""});
    stored.Add({"club", "", ""});
    ASSERT_TRUE(stored.Save(file, &c.core->protector()));
    c.core->user().favorites.Load(file, &c.core->protector());

    TFavoriteChannelsForm& dialog = c.tools().favorites;
    dialog.Open();
    ASSERT_EQ(Rows(dialog.list(), 1), (QStringList{"chat", "club"}));
    {
        auto yes = AnswerQuestion(true);
        dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
        dialog.RemoveSelected();
        ASSERT_EQ(yes.answered, 1);
    }
    EXPECT_EQ(Rows(dialog.list(), 1), QStringList{"club"});

    // The login reads favorite.ini (still both) while the dialog is open.
    c.core->HandleMessage(protocol::BuildLoggedIn());
    EXPECT_EQ(c.core->user().favorites.entries().size(), 2u);
    EXPECT_EQ(Rows(dialog.list(), 1), QStringList{"club"});

    // "&Remove" takes the entry the row shows, and Ok writes the dialog's list.
    {
        auto yes = AnswerQuestion(true);
        dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
        dialog.RemoveSelected();
    }
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    dialog.accept();
    Favorites written;
    written.Load(file, &c.core->protector());
    EXPECT_TRUE(written.entries().empty());
    EXPECT_TRUE(c.core->user().favorites.entries().empty());
}

TEST(StoredData, ApplyKeepsTheNicknameSwappedMeanwhile) {
    DataClient c;
    TOptionsForm& o = c.options();
    o.Prepare();
    o.portEdit()->setText("2100");
    o.Changed();
    // The server refuses the nickname while the dialog is open: the client
    // takes its alternate one.
    c.core->HandleMessage(protocol::BuildNotice(4));
    ASSERT_EQ(c.core->user().nickname, "second");
    o.ApplyData();
    EXPECT_EQ(c.core->user().nickname, "second");
    EXPECT_EQ(c.core->user().alternate, "first");
    EXPECT_EQ(c.Ini("user", "Nickname"), "second");
    EXPECT_EQ(c.Ini("user", "Alternate"), "first");
    EXPECT_EQ(c.Ini("network", "Port"), "2100");
}

TEST(StoredData, ShortMessagesThatComeTogetherAreShownInTurn) {
    DataClient c;
    TGetSMSForm& window = c.tools().incoming;
    protocol::InBroadcast one;
    one.smile = 1;
    one.sender = "ann";
    one.text = "first note";
    protocol::InBroadcast two = one;
    two.sender = "bob";
    two.text = "second note";
    c.core->HandleMessage(protocol::BuildInBroadcast(one));
    c.core->HandleMessage(protocol::BuildInBroadcast(two));
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.textArea()->toPlainText().endsWith("ann> first note"));
    window.accept();
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.textArea()->toPlainText().endsWith("bob> second note"));
    EXPECT_EQ(window.sender(), "bob");
    window.accept();
    EXPECT_FALSE(window.isVisible());
}

TEST(StoredData, NewSchemeNeverReplacesAFileOfAnotherTitle) {
    DataClient c;
    const fs::path file = c.core->folders().colors / "Night.ini";
    fs::create_directories(file.parent_path());
    const std::string night = "[Colors]\r\nName=Dark evening\r\n[Items]\r\n1_clgr=123\r\n";
    WriteBytes(file, night);
    c.core->ListSchemes();
    SchemeEditor* editor = c.options().schemeEditor();
    editor->Fill();
    EXPECT_EQ(editor->NewScheme("Night"), SchemeEditor::NewResult::NameTaken);
    EXPECT_EQ(ReadBytes(file), night);
    EXPECT_EQ(editor->NewScheme("Morning"), SchemeEditor::NewResult::Created);
    EXPECT_TRUE(fs::exists(c.core->folders().colors / "Morning.ini"));
}

// A free UDP port on the loopback address, held by the returned socket.
std::unique_ptr<QUdpSocket> BindLoopback(const char* address, quint16 port = 0) {
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress(QString::fromLatin1(address)), port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return nullptr;
    return socket;
}

TEST(StoredData, FindFromTheOptionsSearchesTheTypedPort) {
    DataClient c;
    TServListForm& list = c.tools().servList;
    list.finder().SetTargets([] { return std::vector<std::string>{"127.0.0.2"}; });
    list.finder().SetListenAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    // The request must reach 127.0.0.2 on the port typed, not on the stored one.
    auto typed = BindLoopback("127.0.0.2");
    ASSERT_TRUE(typed);
    TOptionsForm& o = c.options();
    o.Prepare();
    o.portEdit()->setText(QString::number(typed->localPort()));
    o.Changed();
    ModalAnswerer search([&](QWidget* modal) {
        if (modal != &list) return false;
        EXPECT_EQ(list.Find(), 1);
        list.reject();
        return true;
    });
    auto* button = o.findChild<QPushButton*>(QStringLiteral("EditServersBtn"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(search.answered, 1);
    EXPECT_TRUE(WaitFor([&] { return typed->hasPendingDatagrams(); }, 5000));
}

TEST(StoredData, CancelKeepsTheChosenAvatarAndSound) {
    DataClient c;
    WriteBytes(c.dir.path() / "bell.wav", "RIFF");
    TOptionsForm& o = c.options();
    o.Prepare();
    ModalAnswerer choose([&](QWidget* modal) {
        if (modal == &c.form->dialogs().changeAvatar) {
            c.form->dialogs().changeAvatar.list()->setCurrentRow(17);
            c.form->dialogs().changeAvatar.Confirm();
            return true;
        }
        return ChooseFile(modal, c.dir.path(), "bell.wav");
    });
    o.findChild<QPushButton*>(QStringLiteral("AvatarBtn"))->click();
    o.soundsList()->setCurrentRow(1);  // "User joins"
    o.findChild<QPushButton*>(QStringLiteral("SetupBtn"))->click();
    ASSERT_EQ(choose.answered, 2);
    o.reject();
    EXPECT_EQ(c.core->user().avatar, 17);
    EXPECT_EQ(c.core->user().sound(SoundEvent::Join).file, (c.dir.path() / "bell.wav").string());
    EXPECT_NE(c.Ini("user", "Avatar"), "17");  // stored by the next apply
    o.Prepare();
    o.Changed();
    o.ApplyData();
    EXPECT_EQ(c.Ini("user", "Avatar"), "17");
}

// RLIMIT_FSIZE 0 for this process while it lives: every write of a byte
// fails as on a full disk (also for root, whom file modes do not stop).
class FullDisk {
public:
    FullDisk() {
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Each file the client writes or reads on the user's behalf: a failure is
// shown in an error box naming the file, and a file already stored keeps
// what it held.
TEST(StoredData, FilesThatCannotBeWrittenOrReadAreShownAndKept) {
    DataClient c;
    const fs::path temp = c.core->folders().temp;
    struct Case {
        const char* name;
        fs::path file;       // named in the box
        std::string stored;  // written there first (when not empty)
        bool fullDisk;       // else the path is a folder, made by `act`
        std::function<void()> act;
    };
    TempFolder out;
    const Case cases[] = {
        {"quick messages", temp / "quickmsg.dat", "[QuickMsg]\r\n1=hello\r\n", true,
         [&] {
             ModalAnswerer edit([](QWidget* modal) {
                 const auto lines = modal->findChildren<QLineEdit*>();
                 if (lines.size() != 9) return false;
                 lines[1]->setText("again");
                 static_cast<QDialog*>(modal)->accept();
                 return true;
             });
             c.form->dialogs().EditQuickMessages();
         }},
        {"favourites", temp / "favorite.ini", "[CHANNELS]\r\nCount=1\r\n1_name=chat\r\n", true,
         [&] {
             c.tools().favorites.Open();
             c.tools().favorites.accept();
         }},
        {"client.ini", c.dir.path() / "client.ini", "", true,
         [&] {
             c.options().Prepare();
             c.options().portEdit()->setText("2200");
             c.options().Changed();
             c.options().ApplyData();
         }},
        {"bad words", temp / "badwords.dat", "mist\r\n", true,
         [&] {
             c.options().Prepare();
             c.options().badWordsList()->addItem("fog");
             c.options().Changed();
             c.options().ApplyData();
         }},
        {"providers and phone book", temp / kPhoneBookFile, "Ann|3|555\r\n", true,
         [&] {
             c.core->user().phoneBook = {{"Ann", "3", "555"}, {"Bob", "3", "777"}};
             c.core->user().mobileProviders = {{"3", "Net"}};
             c.tools().sms.reject();
         }},
        {"templates", temp / kTemplatesFile, "See you\r\n", true,
         [&] {
             c.core->user().smsTemplates = {"See you", "Later"};
             c.tools().sms.templates().Open();
             c.tools().sms.templates().accept();
         }},
        {"bad-word export", out.path() / "words.dat", "", false,
         [&] {
             fs::create_directories(out.path() / "words.dat");
             c.options().Prepare();
             c.options().badWordsList()->addItem("fog");
             ModalAnswerer save([&](QWidget* modal) { return ChooseFile(modal, out.path(), "words"); });
             c.options().findChild<QPushButton*>(QStringLiteral("ExportWordsBtn"))->click();
             EXPECT_EQ(save.answered, 1);
         }},
        {"servers-list export", out.path() / "servers.txt", "", false,
         [&] {
             fs::create_directories(out.path() / "servers.txt");
             c.tools().servList.Open({{"10.0.0.1", "Lab"}}, 0, [] { return 0; });
             EXPECT_FALSE(c.tools().servList.ExportTo(QString::fromStdString((out.path() / "servers.txt").string())));
             c.tools().servList.reject();
         }},
        {"servers-list import", out.path() / "list.txt", "", false,
         [&] {
             fs::create_directories(out.path() / "list.txt");
             c.tools().servList.Open({{"10.0.0.1", "Lab"}}, 0, [] { return 0; });
             EXPECT_FALSE(c.tools().servList.ImportFrom(QString::fromStdString((out.path() / "list.txt").string())));
             EXPECT_EQ(c.tools().servList.working().size(), 1u);
             c.tools().servList.reject();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!k.stored.empty()) WriteBytes(k.file, k.stored);
        const std::string before = fs::is_regular_file(k.file) ? ReadBytes(k.file) : std::string();
        {
            std::unique_ptr<FullDisk> full;
            if (k.fullDisk) full = std::make_unique<FullDisk>();
            k.act();
        }
        const QStringList boxes = DataClient::ErrorBoxes();
        bool named = false;
        for (const QString& text : boxes) named = named || text.contains(QString::fromStdString(k.file.string()));
        EXPECT_TRUE(named) << boxes.join(" | ").toStdString();
        if (fs::is_regular_file(k.file)) {
            EXPECT_EQ(ReadBytes(k.file), before);
        }
        DataClient::CloseErrorBoxes();
    }
}

TEST(StoredData, SearchPortThatCannotBeBoundIsShown) {
    DataClient c;
    // Held without sharing, so the search cannot listen on it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    TServListForm& list = c.tools().servList;
    list.finder().SetTargets([] { return std::vector<std::string>{}; });
    list.finder().SetListenAddress(QHostAddress::LocalHost);
    const int port = holder.localPort();
    list.Open({}, port, [port] { return port; });
    EXPECT_EQ(list.Find(), 0);
    const QStringList boxes = DataClient::ErrorBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.front().contains(QString::number(port))) << boxes.front().toStdString();
    list.reject();
}

TEST(StoredData, PhoneBookLinesTakeTheProvidersNamesWhenTheyArrive) {
    DataClient c;
    c.core->user().phoneBook = {{"Ann", "3", "555"}};
    c.core->user().mobileProviders.clear();
    TAddModifyPhonesListForm& book = c.tools().sms.phoneBook();
    book.Open();
    ASSERT_EQ(book.list()->count(), 1);
    EXPECT_EQ(book.list()->item(0)->text(), "Ann () 555");
    c.core->HandleMessage(protocol::BuildMobProvList({{"3", "Net"}}));
    EXPECT_EQ(book.list()->item(0)->text(), "Ann (Net) 555");
}

TEST(StoredData, SendWindowOpensSmallAgain) {
    DataClient c;
    TSMSForm& send = c.tools().shortMessage;
    send.Open();
    const int small = send.height();
    send.SetLarge(true);
    EXPECT_GT(send.height(), small);
    send.reject();
    send.Open();
    EXPECT_EQ(send.height(), small);
    EXPECT_TRUE(send.selectButton()->text().endsWith(">>"));
}

}  // namespace
}  // namespace quorix::client::uitest
