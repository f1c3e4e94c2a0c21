// The options dialog and the looks: switching the language reaches open
// windows and new log lines, Apply sends exactly the changes the server
// must hear (and nothing when not connected), the newcomer's first
// settings, the autostart entry, the hot key and the colour schemes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTreeWidget>

#include <cstdlib>

#include "client/settings/autostart.h"
#include "client/tools/hot_key_notice.h"
#include "common/hot_keys.h"
#include "common/text.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/options/options_form.h"
#include "client/ui/options/scheme_editor.h"
#include "client/ui/windowed_client.h"
#include "common/ini_file.h"
#include "protocol/requests.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Walks every QAction under root and returns the first whose text matches exactly, ampersand
// included. It returns nullptr when none matches, which is how the tests prove that an old caption
// is gone.
QAction* ActionWithText(QWidget* root, const QString& text) {
    for (QAction* a : root->findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

// A client with its windows over a folder; `ini` is client.ini.
struct OptionsClient {
    // Declared first, so it is destroyed last. The program folder therefore outlives the core and
    // the windows that read and write files in it.
    TempFolder dir;
    // Stays empty until Start, so a test can write more files into dir before the core reads them.
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    // client.ini is written here, before any core exists, so the first Start reads it.
    explicit OptionsClient(const std::string& ini) {
        App();
        WriteBytes(dir.path() / "client.ini", ini);
    }
    // Can run again after form and core are reset. It then rereads the same folder as a restarted
    // program would.
    void Start() {
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "key";
        core = std::make_unique<ClientCore>(options);
        form = StartWindows(*core, CommandLine{});
    }
    // The windows were started over *core, so they are torn down before the core they refer to.
    ~OptionsClient() {
        form.reset();
        core.reset();
    }
    TOptionsForm& options() { return form->options(); }
    // Reads the file on disk, not the core's memory. A value shows up here only once something has
    // written client.ini.
    std::string Ini(const char* section, const char* key) { return ReadIniString(dir.path() / "client.ini", section, key); }
    // Needs the whole row text to match; a row that only contains the text does not count.
    bool LogHas(const std::string& text) const {
        for (const LogRow& row : core->state().serverLog.rows())
            if (row.text == text) return true;
        return false;
    }
};

// Builds a one-server client.ini with CRLF line ends and AutoConnect, HideAfterSuccess and
// MaximizeAfterOpen off. For example, ServerIni(1, "zoe") yields Port=1 and Nickname=zoe.
std::string ServerIni(int port, const std::string& nick) {
    return "[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort=" + std::to_string(port) +
           "\r\n[user]\r\nNickname=" + nick + "\r\n[options]\r\nHideAfterSuccess=0\r\nMaximizeAfterOpen=0\r\nAutoConnect=0\r\n";
}

TEST(Options, LanguageSwitchReachesOpenWindowsAndNewLines) {
    OptionsClient c(ServerIni(1, "zoe"));
    // The table gives texts only for some keys, so the others keep their current text. The test
    // expects keys 1 and 01 to stay distinct, and the lower-case section to be read as well.
    WriteBytes(c.dir.path() / "language" / "test.ini",
               "[options]\r\ntitle=Test\r\n[MainForm]\r\n3=&Go!\r\n[ChannelForm]\r\n1=Who?\r\n"
               "[OptionsForm]\r\n1=Link\r\n01=Fine\r\n[optionsform]\r\n130=Fields\r\n[Errors]\r\n0=Fault #\r\n");
    c.Start();
    c.core->OpenChannelWindow("#room", "topic");
    auto* channel = qobject_cast<TChannelForm*>(c.form->FindSubWindow(WindowKind::Channel, "#room")->widget());
    ASSERT_NE(channel, nullptr);
    // Before the switch the button carries its built-in text.
    EXPECT_EQ(channel->toolButton(1)->text(), "Who is this?");

    QComboBox* box = c.options().languageBox();
    const int index = box->findText("Test");
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, since Qt sends that signal only for user
    // interaction. The test emits it by hand so the dialog's handler runs.
    emit box->activated(index);

    EXPECT_NE(ActionWithText(c.form.get(), "&Go!"), nullptr);
    // No action keeps the built-in main-window caption once the table's key 3 replaces it.
    EXPECT_EQ(ActionWithText(c.form.get(), "&Connect!"), nullptr);
    EXPECT_EQ(channel->toolButton(1)->text(), "Who?");
    EXPECT_EQ(c.options().tree()->topLevelItem(0)->text(0), "Link");
    EXPECT_EQ(c.options().okButton()->text(), "Fine");
    EXPECT_EQ(c.options().cancelButton()->text(), "&Cancel");  // "02" untouched
    EXPECT_EQ(c.options().schemeEditor()->entries()->item(3)->text(), "Fields");
    // A language switch counts as an unsaved change, so Apply becomes available.
    EXPECT_TRUE(c.options().applyButton()->isEnabled());
    c.core->LogError(7);
    // The new table's "Fault #" prefix is used at once, with the number padded to four digits: 7
    // becomes "0007".
    EXPECT_TRUE(c.LogHas("Fault #0007: Connection refused"));
    EXPECT_NE(c.Ini("options", "Language"), "test.ini");  // written by Apply only
    c.options().ApplyData();
    EXPECT_EQ(c.Ini("options", "Language"), "test.ini");
}

TEST(Options, ApplySendsEachServerChangeOnceAndOnlyWhenConnected) {
    // Take hands over what arrived since the previous Take. The later emptiness checks rely on
    // that, so the login must be taken here first.
    Capture capture;
    OptionsClient c(ServerIni(capture.port(), "me"));
    c.Start();
    c.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return c.core->connection().IsConnected(); }));
    ASSERT_EQ(capture.Take().size(), 1u);  // the login

    TOptionsForm& o = c.options();
    // Each round of edits begins with Prepare, so the form holds the current settings before
    // anything is changed.
    o.Prepare();
    o.nicknameEdit()->setText("you");
    // 0x123456 is 1193046 in decimal, the number the logged /color command shows below.
    o.SetColor(0x123456);
    o.SetAvatar(7);
    o.sexBox()->setCurrentIndex(2);
    // The value is in minutes: 5 becomes a keep-alive of 5 × 60000 = 300000 ms. It is stored and
    // used locally, but never sent.
    o.pingSpin()->setValue(5);
    o.Changed();
    o.ApplyData();
    const std::vector<std::string> sent = capture.Take();
    // Exactly these four requests go out, in this order and each once. Nothing is sent for the
    // ping time.
    EXPECT_EQ(sent, (std::vector<std::string>{protocol::BuildNick("you"), protocol::BuildColor(0x123456),
                                              protocol::BuildAvatar(7), protocol::BuildChangeSex(2)}));
    // Each request that is sent is also written to the server log as a command line.
    for (const char* line : {"<command> /nick you", "<command> /color 1193046", "<command> /avatar 7", "<command> /sex 2"})
        EXPECT_TRUE(c.LogHas(line)) << line;
    EXPECT_EQ(c.core->connection().keepAliveMs(), 5 * 60000);
    EXPECT_EQ(c.Ini("user", "Nickname"), "you");
    EXPECT_EQ(c.Ini("network", "PingTime"), "5");
    // Apply turns itself off after writing, until the next Changed.
    EXPECT_FALSE(o.applyButton()->isEnabled());

    // Only the port changed: stored, nothing sent.
    o.Prepare();
    o.portEdit()->setText("2100");
    o.Changed();
    // Ok stores the settings as Apply does. A port change alone reaches client.ini but sends no
    // request.
    o.Ok();
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(c.Ini("network", "Port"), "2100");

    // Not connected: stored, never sent.
    c.core->CloseConnection();
    // The close takes effect only once the connection reports it, so the test waits for that
    // before editing again.
    ASSERT_TRUE(WaitFor([&] { return !c.core->connection().IsConnected(); }));
    o.Prepare();
    o.nicknameEdit()->setText("them");
    o.SetAvatar(9);
    o.Changed();
    o.ApplyData();
    // Without a connection, changes to the nickname and avatar are only written to client.ini.
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(c.Ini("user", "Nickname"), "them");
    EXPECT_EQ(c.Ini("user", "Avatar"), "9");
}

TEST(Options, NewcomerSetsServerAndNicknameAndFindsThemAfterARestart) {
    // An empty client.ini gives no server and no nickname, which is what makes Connect ask for
    // them.
    OptionsClient c("");
    c.Start();
    // The dialog is not shown at start, only when Connect finds settings missing.
    EXPECT_TRUE(c.options().isHidden());
    int shown = 0;
    // The answerer is offered each modal window. Returning false passes over any window that is
    // not the options dialog.
    ModalAnswerer answer([&](QWidget* modal) {
        auto* options = qobject_cast<TOptionsForm*>(modal);
        if (!options) return false;
        ++shown;
        EXPECT_FALSE(options->okButton()->isEnabled());  // CheckMinimalParams
        options->serverBox()->setEditText("127.0.0.1 Home");
        options->portEdit()->setText("2004");
        options->nicknameEdit()->setText("newbie");
        // Changed re-runs the minimal-settings check, which now passes and enables Ok.
        options->Changed();
        EXPECT_TRUE(options->okButton()->isEnabled());
        options->okButton()->click();
        return true;
    });
    c.core->Connect();  // missing settings: the dialog asks for them
    ASSERT_TRUE(WaitFor([&] { return answer.answered == 1; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c.core->user().host, "127.0.0.1");
    EXPECT_EQ(c.core->user().nickname, "newbie");

    // Form before core, as in the destructor. Start then reads the client.ini that Ok wrote, as a
    // fresh run would.
    c.form.reset();
    c.core.reset();
    c.Start();
    EXPECT_EQ(c.core->user().host, "127.0.0.1");
    EXPECT_EQ(c.core->user().port, 2004);
    EXPECT_EQ(c.core->user().nickname, "newbie");
    EXPECT_EQ(c.core->user().servers.at(0).name, "Home");
}

TEST(Options, RunAtStartStartsTheSameProfileAndHotKeyIsAppliedAtOnce) {
    // Two profiles in separate folders, to show that one profile's autostart entry is independent
    // of the other's.
    OptionsClient c(ServerIni(1, "zoe")), other(ServerIni(1, "max"));
    const std::filesystem::path config = c.dir.path() / "config";
    // Points the XDG config folder inside this test's temporary folder, so the autostart entry is
    // written there and never into the real user's config.
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.c_str(), 1), 0);
    c.Start();
    TOptionsForm& o = c.options();
    o.Prepare();
    EXPECT_FALSE(o.checkBox(&ClientSettings::RunAtStartWin)->isChecked()) << "off until the user asks";
    EXPECT_EQ(o.checkBox(&ClientSettings::RunAtStartWin)->text(), "&Run Quorix when I log in") << "the moment the entry runs";
    o.Changed();
    o.ApplyData();
    EXPECT_FALSE(std::filesystem::exists(config / "autostart")) << "an apply with the default writes no entry";

    o.checkBox(&ClientSettings::RunAtStartWin)->setChecked(true);
    // The hot key takes effect on Apply: the main form reports index 77 without any restart.
    o.hotKeyBox()->setCurrentIndex(77);
    o.Changed();
    o.ApplyData();
    // The entry's path depends on the profile folder, so each profile gets its own entry.
    const std::filesystem::path entry = AutostartEntryPath(c.dir.path());
    EXPECT_EQ(entry.parent_path(), config / "autostart");
    ASSERT_TRUE(std::filesystem::exists(entry));
    const std::string text = ReadBytes(entry);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    // The Exec line quotes both the program path and the profile folder passed with --dir. This
    // makes the entry start this very profile.
    EXPECT_NE(text.find("Exec=\"" + program + "\" --dir \"" + c.dir.path().string() + "\"\n"), std::string::npos) << text;
    EXPECT_EQ(c.form->hotKeyIndex(), 77);

    // Another profile's apply, with the option off, leaves this entry alone.
    other.Start();
    other.options().Prepare();
    other.options().Changed();
    other.options().ApplyData();
    // The other profile's entry path differs, and its apply with the option off leaves this one in
    // place.
    EXPECT_NE(AutostartEntryPath(other.dir.path()), entry);
    EXPECT_TRUE(std::filesystem::exists(entry));

    o.checkBox(&ClientSettings::RunAtStartWin)->setChecked(false);
    o.ApplyData();
    // Unchecking and applying removes the entry file.
    EXPECT_FALSE(std::filesystem::exists(entry));
    unsetenv("XDG_CONFIG_HOME");
}

// A hot key another program holds (a second client on the same desktop) is
// said once, in the client log and in no box, and the Options window names it
// beside the hot-key setting until the key is ours.
TEST(Options, ATakenHotKeyIsSaidOnceAndShownBesideTheSetting) {
    OptionsClient c(ServerIni(1, "zoe"));
    c.Start();
    // The expected text is the key's name followed by a fixed phrase. The same text is later
    // expected in the log and in the dialog's label.
    const std::string taken = std::string(HotKeyText(7)) + " is taken by another program";
    NoteHotKey(*c.core, 7, false);
    // Noting the same failure twice must still log it only once.
    NoteHotKey(*c.core, 7, false);
    int said = 0;
    // Each matching row adds true (1), so `said` counts the rows.
    for (const LogRow& row : c.core->state().serverLog.rows()) said += row.text == "Hot key not registered! " + taken;
    EXPECT_EQ(said, 1);
    // Lets queued events run, so a message box posted later would already be open for the checks
    // below.
    Pump(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(w) && w->isVisible()) << w->windowTitle().toStdString();

    TOptionsForm& o = c.options();
    o.Prepare();
    EXPECT_FALSE(o.hotKeyTakenLabel()->isHidden());
    EXPECT_EQ(o.hotKeyTakenLabel()->text().toStdString(), taken);
    // Once the key is registered, the next Prepare hides the label again.
    NoteHotKey(*c.core, 7, true);
    o.Prepare();
    EXPECT_TRUE(o.hotKeyTakenLabel()->isHidden());
}

TEST(Options, FoldersAreNativePaths) {
    OptionsClient c(ServerIni(1, "zoe"));
    c.Start();
    TOptionsForm& o = c.options();
    o.Prepare();
    // A folder name with non-ASCII characters and a trailing slash, to exercise conversion between
    // the form's text and native paths.
    const QString folder = QString::fromStdString((c.dir.path() / "\xD0\xBB\xD0\xBE\xD0\xB3\xD0\xB8").string()) + "/";  // "логи"
    o.folderEdit(&Folders::logs)->setText(folder);
    o.Changed();
    o.ApplyData();
    EXPECT_EQ(c.core->user().dirs.logs, text::Utf8ToCp1251(folder.toStdString()));  // client.ini holds 1251
    // The folder in force keeps the native UTF-8 path, while only the stored setting is converted.
    EXPECT_EQ(c.core->folders().logs, std::filesystem::path(folder.toStdString()));
    // Applying creates the folder when it does not exist yet.
    EXPECT_TRUE(std::filesystem::is_directory(folder.toStdString()));
}

TEST(Options, FoldersShowTheFoldersInForceAndKeepUnsetOnesUnset) {
    // Only Files is set, and as a relative name; every other folder is left unset.
    OptionsClient c(ServerIni(1, "zoe") + "[dirs]\r\nFiles=received\r\n");
    c.Start();
    TOptionsForm& o = c.options();
    o.Prepare();
    const ClientFolders& inForce = c.core->folders();
    // Pairs each Folders member pointer with the path the core uses for it, so one loop checks all
    // six folder edits.
    const std::pair<std::string Folders::*, std::filesystem::path> cases[] = {
        {&Folders::scripts, inForce.scripts}, {&Folders::temp, inForce.temp},         {&Folders::logs, inForce.logs},
        {&Folders::files, inForce.files},     {&Folders::language, inForce.language}, {&Folders::colors, inForce.colors}};
    for (const auto& [folder, path] : cases) {
        ASSERT_FALSE(path.empty());
        // Each edit shows the folder in force with a trailing "/", even for folders client.ini
        // leaves unset.
        EXPECT_EQ(o.folderEdit(folder)->text(), QString::fromStdString(path.string()) + "/");
    }
    // A relative setting is resolved against the program folder.
    EXPECT_EQ(inForce.files, c.dir.path() / "received");
    // Applied untouched, client.ini keeps its folders as it held them.
    o.Changed();
    o.ApplyData();
    // Applying unchanged edits stores the setting as written: the relative name stays relative and
    // unset folders stay empty. The resolved path shown in the edit is not written back.
    EXPECT_EQ(c.core->user().dirs.files, "received");
    EXPECT_EQ(c.core->user().dirs.logs, "");
    EXPECT_EQ(c.Ini("dirs", "Files"), "received");
    EXPECT_EQ(c.Ini("dirs", "Logs"), "");
}

TEST(Options, SchemesAreCreatedEditedAndDeleted) {
    OptionsClient c(ServerIni(1, "zoe"));
    c.Start();
    const std::filesystem::path colors = c.dir.path() / "colors";
    // Starting creates the built-in scheme's file and selects it in client.ini.
    EXPECT_TRUE(std::filesystem::exists(colors / "Quorix classic.ini"));
    EXPECT_EQ(c.Ini("options", "ColorScheme"), "Quorix classic.ini");
    c.core->OpenChannelWindow("#room", "topic");
    auto* channel = qobject_cast<TChannelForm*>(c.form->FindSubWindow(WindowKind::Channel, "#room")->widget());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->chat()->palette().color(QPalette::Base), QColor(0xfc, 0xf1, 0xd1));  // 13758972

    SchemeEditor* editor = c.options().schemeEditor();
    ASSERT_EQ(editor->NewScheme("Night"), SchemeEditor::NewResult::Created);
    EXPECT_EQ(editor->NewScheme("Night"), SchemeEditor::NewResult::NameTaken);  // "Scheme with this name already exist!"
    // A name with a path part is refused.
    EXPECT_EQ(editor->NewScheme("../away"), SchemeEditor::NewResult::Refused);
    EXPECT_TRUE(std::filesystem::exists(colors / "Night.ini"));
    // Creating a scheme makes it current at once, both in the settings and in the scheme in use.
    EXPECT_EQ(c.core->user().colorscheme, "Night.ini");
    EXPECT_EQ(c.core->scheme().name, "Night");
    // The entry for kChannelText sits at index 3 + kChannelText - 1 in the editor's list.
    editor->SelectEntry(3 + kChannelText - 1);
    editor->SetBackground(QColor(0x10, 0x20, 0x30));
    // Colours are stored with red in the low byte: QColor(0x10, 0x20, 0x30) becomes 0x30 << 16 |
    // 0x20 << 8 | 0x10 = 0x302010.
    EXPECT_EQ(c.core->scheme().item(kChannelText).background, 0x302010);
    c.options().ApplyData();  // writes the scheme and colours every window
    EXPECT_EQ(channel->chat()->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
    // Reading the file back proves Apply wrote the edited colour to disk, not only to memory.
    EXPECT_EQ(LoadScheme(colors / "Night.ini").item(kChannelText).background, 0x302010);
    EXPECT_EQ(c.Ini("options", "ColorScheme"), "Night.ini");

    editor->DeleteCurrentScheme();  // the only other scheme: back to the built-in one
    EXPECT_FALSE(std::filesystem::exists(colors / "Night.ini"));
    EXPECT_EQ(c.core->user().colorscheme, "Quorix classic.ini");
    EXPECT_EQ(channel->chat()->palette().color(QPalette::Base), QColor(0xfc, 0xf1, 0xd1));
}

}  // namespace
}  // namespace quorix::client::uitest
