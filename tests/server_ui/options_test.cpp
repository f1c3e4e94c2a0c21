// The Options window: filled from memory, Apply and Ok write server.ini,
// the telnet listener follows the remote-administration box, and the
// language changes at run time for every window.

#include "common/atomic_file.h"
#include "server/admin/telnet/telnet_admin.h"
#include "server/ui/about_form.h"
#include "server/ui/main_form.h"
#include "server/ui/options_form.h"
#include "server_ui/ui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <sys/stat.h>

namespace quorix::testing {
namespace {

using server::TOptionsForm;

// Remote administration starts on, so the telnet listener is open, and the name "Before" lets the
// tests see whether a change was taken over.
class OptionsTest : public ServerWindowsTest {
protected:
    void Configure(IniDocument& ini) override {
        ini.WriteBool("options", "remoteadm", true);
        ini.WriteString("server", "name", "Before");
    }
    // Opens Options with Alt+O and runs `action` in it.
    void InOptions(std::function<void(TOptionsForm&)> action) {
        // The action is copied into the handler, which runs once the modal window opens inside
        // KeyClick.
        OnNextModal("OptionsForm", [action](QWidget* w) { action(*static_cast<TOptionsForm*>(w)); });
        KeyClick(&main(), Qt::Key_O, Qt::AltModifier);
        // The test fails if the Options window never opened and the queued action never ran.
        EXPECT_TRUE(ModalActionsDone());
    }
    // The file is reloaded on each call, so every check sees the latest write.
    IniDocument Ini() { return IniDocument::Load(dir() / "server.ini"); }
};

TEST_F(OptionsTest, OpensFilledFromMemoryWithApplyDisabled) {
    InOptions([&](TOptionsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Server options");
        EXPECT_EQ(form.heading()->text(), "General");
        EXPECT_EQ(form.portField()->text(), QString::number(chatPort()));
        EXPECT_EQ(form.rportField()->text(), QString::number(telnetPort()));
        EXPECT_TRUE(form.remoteAdminBox()->isChecked());
        // The hot key list offers 104 choices, with "<Win>+S" selected.
        EXPECT_EQ(form.hotKeyList()->count(), 104);
        EXPECT_EQ(form.hotKeyList()->currentText(), "<Win>+S");
        EXPECT_EQ(form.nameField()->text(), "Before");
        // Apply stays disabled until a field changes.
        EXPECT_FALSE(form.applyButton()->isEnabled());
        KeyClick(&form, Qt::Key_Escape);
    });
}

TEST_F(OptionsTest, CertificateFingerprintShowsWholeAndCopiesAsOneLine) {
    ASSERT_TRUE(engine().PrepareTls());
    const QString fingerprint = QString::fromStdString(engine().tls().fingerprint());
    // The fingerprint is longer than 64 characters, so it only fits if the field wraps it.
    ASSERT_GT(fingerprint.size(), 64);
    InOptions([&](TOptionsForm& form) {
        QTextEdit* field = form.fingerprintField();
        // Processing events lets the field lay out its text before its sizes are measured.
        QApplication::processEvents();
        EXPECT_EQ(field->toPlainText(), fingerprint);
        EXPECT_TRUE(field->isReadOnly());
        // Every line of it lies inside the field: nothing scrolled away.
        EXPECT_LE(field->document()->size().width(), field->viewport()->width() + 1);
        EXPECT_LE(field->document()->size().height(), field->viewport()->height() + 1);
        field->selectAll();
        // QTextCursor::selectedText returns paragraph breaks as U+2029, so an exact match shows
        // the fingerprint sits in one paragraph, with only soft wraps.
        EXPECT_EQ(field->textCursor().selectedText(), fingerprint) << "copied as the one line it is";
        KeyClick(&form, Qt::Key_Escape);
    });
}

TEST_F(OptionsTest, ApplyWritesServerIni) {
    InOptions([&](TOptionsForm& form) {
        // Page 2 is the Information page, as its heading shows.
        form.ShowPage(2);
        EXPECT_EQ(form.heading()->text(), "Information");
        form.nameField()->setFocus();
        form.nameField()->selectAll();
        TypeText(form.nameField(), "After");
        EXPECT_TRUE(form.applyButton()->isEnabled());
        // Worked: "line one\nline two" becomes "line one\r\nline two\r\n" in the settings and
        // "line one\fline two\f" in server.ini, with a trailing break added in both.
        form.infoField()->setPlainText("line one\nline two");
        form.ShowPage(0);
        // Autostart started off, so this click makes it "1".
        Click(form.autostartBox());
        Click(form.applyButton());
        // Apply writes the settings and disables itself, so the Cancel after it does not undo
        // them.
        EXPECT_FALSE(form.applyButton()->isEnabled());
        Click(form.cancelButton());
    });
    EXPECT_EQ(engine().settings().name, "After");
    EXPECT_EQ(engine().settings().info, "line one\r\nline two\r\n");
    EXPECT_EQ(Ini().ReadString("server", "name"), "After");
    EXPECT_EQ(Ini().ReadString("server", "info"), "line one\fline two\f");
    EXPECT_EQ(Ini().ReadString("options", "autostart"), "1");
}

TEST_F(OptionsTest, OkWithoutChangeDoesNotWrite) {
    // A comment line is appended so the test can tell whether server.ini was rewritten.
    ASSERT_TRUE(WriteFileAtomically(dir() / "server.ini", ReadFile(dir() / "server.ini") + "; marker\r\n"));
    InOptions([&](TOptionsForm& form) { Click(form.okButton()); });
    // Ok with nothing changed does not rewrite server.ini, so the marker is still there.
    EXPECT_NE(ReadFile(dir() / "server.ini").find("; marker"), std::string::npos);
}

TEST_F(OptionsTest, NotANumberStopsTheTakeOver) {
    InOptions([&](TOptionsForm& form) {
        // "25x" is not a number, so Apply stops at this field and does not take over the name set
        // after it.
        form.smtpPortField()->setText("25x");
        form.nameField()->setText("Changed");
        OnNextModal("", [](QWidget* box) { box->close(); });  // the platform's error box
        Click(form.applyButton());
        // Apply stays enabled after the failure, so the changes are still pending.
        EXPECT_TRUE(form.applyButton()->isEnabled());
        Click(form.cancelButton());
    });
    EXPECT_EQ(engine().settings().name, "Before");   // after the failing field: not taken
    EXPECT_FALSE(windows().admin().telnet().listening());  // closed until the next good Apply
}

TEST_F(OptionsTest, RemoteAdministrationBoxClosesAndReopensTelnet) {
    ASSERT_TRUE(windows().admin().telnet().listening());
    InOptions([&](TOptionsForm& form) {
        // Unchecking the box hides the port field, and Apply closes the listener. Checking the box
        // again and pressing Ok reopens it on the same port.
        Click(form.remoteAdminBox());
        EXPECT_FALSE(form.rportField()->isVisible());
        Click(form.applyButton());
        EXPECT_FALSE(windows().admin().telnet().listening());
        Click(form.remoteAdminBox());
        EXPECT_TRUE(form.rportField()->isVisible());
        Click(form.okButton());
    });
    EXPECT_TRUE(windows().admin().telnet().listening());
    EXPECT_EQ(windows().admin().telnet().listeningPort(), telnetPort());
}

TEST_F(OptionsTest, PasswordIsStoredAsHashAndEmptyKeepsIt) {
    InOptions([&](TOptionsForm& form) {
        form.passwordField()->setFocus();
        // Only the stored form is checked: it is not empty and does not contain the typed text.
        TypeText(form.passwordField(), "secret");
        Click(form.okButton());
    });
    std::string stored = Ini().ReadString("options", "password");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    InOptions([&](TOptionsForm& form) {
        // The field opens empty, and an Ok with another change leaves the stored password exactly
        // as it was.
        EXPECT_TRUE(form.passwordField()->text().isEmpty());
        form.nameField()->setText("x");
        Click(form.okButton());
    });
    EXPECT_EQ(Ini().ReadString("options", "password"), stored);
}

class LanguageSwitchTest : public ServerWindowsTest {
protected:
    // The German file lists only some entries, so everything else must keep its English default.
    void Configure(IniDocument&) override {
        std::filesystem::create_directories(dir() / "language");
        WriteFileAtomically(dir() / "language" / "deutsch.ini",
                            "[options]\r\ntitle=Deutsch\r\n[MainForm]\r\n1=Quorix-Server (Version %1)\r\n"
                            "2=&Dienst\r\n[OptionsForm]\r\n1=Einstellungen\r\n6=Allgemein\r\n7=Optionen\r\n"
                            "[AboutForm]\r\n2=Version %1 vom %2\r\n");
    }
};

TEST_F(LanguageSwitchTest, PickingALanguageRelocalizesEveryWindowAtOnce) {

    OnNextModal("OptionsForm", [&](QWidget* w) {
        auto& form = *static_cast<TOptionsForm*>(w);
        form.ShowPage(1);
        QComboBox* list = form.languageList();
        // Two entries: the shipped English file and this one, each listed by its [options] title.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), "English");
        int deutsch = list->findText("Deutsch");
        ASSERT_GE(deutsch, 0);
        list->setFocus();
        // The list's order is not fixed, so the direction of the single step follows the indexes;
        // with two entries, one step reaches the other.
        KeyClick(list, deutsch > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(list->currentText(), "Deutsch");
        // The window is relocalized as soon as the selection changes, before Ok: the title comes
        // from OptionsForm 1, and the heading of page 1 from key 7.
        EXPECT_EQ(form.windowTitle(), "Einstellungen");
        EXPECT_EQ(form.heading()->text(), "Optionen");  // the page stays
        EXPECT_EQ(form.currentPage(), 1);
        EXPECT_TRUE(form.applyButton()->isEnabled());
        Click(form.okButton());
    });
    KeyClick(&main(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(main().windowTitle(), "Quorix-Server (Version 2.1.0.0)");
    // The first menu takes MainForm key 2 from the file.
    EXPECT_EQ(main().menuBar()->actions().first()->text(), "&Dienst");
    EXPECT_EQ(main().action("actStart")->text(), "&Start");  // not in the file: English
    // Both placeholders of AboutForm 2 are filled in the About window, even though it was not
    // open.
    EXPECT_EQ(windows().about().versionLine()->text(), "Version 2.1.0.0 vom 16.01.2006");
    // The choice is stored as the file name, not the title.
    EXPECT_EQ(IniDocument::Load(dir() / "server.ini").ReadString("options", "Language"), "deutsch.ini");
}

// The language folder may be the program folder itself, beside server.ini
// and other settings files, with a Language left pointing at server.ini by
// an older version: only the language files are offered, and Apply writes a
// language file as the language.
class LanguagesInProgramFolderTest : public ServerWindowsTest {
protected:
    void Configure(IniDocument& ini) override {
        // An empty language folder makes the program folder, which also holds server.ini, the
        // language folder.
        ini.WriteString("dirs", "language", "");
        ini.WriteString("options", "Language", "server.ini");
        WriteFileAtomically(dir() / "english.ini", "[options]\r\ntitle=English\r\n");
        WriteFileAtomically(dir() / "deutsch.ini", "[options]\r\ntitle=Deutsch\r\n[MainForm]\r\n2=&Dienst\r\n");
        // notes.ini has no [options] title entry, unlike the two language files.
        WriteFileAtomically(dir() / "notes.ini", "[general]\r\nname=x\r\n");
    }
};

TEST_F(LanguagesInProgramFolderTest, OnlyLanguageFilesAreOfferedAndStored) {
    OnNextModal("OptionsForm", [&](QWidget* w) {
        auto& form = *static_cast<TOptionsForm*>(w);
        form.ShowPage(1);
        QStringList offered;
        // Each item's data holds the file name, while its text shows the title.
        for (int i = 0; i < form.languageList()->count(); ++i)
            offered << form.languageList()->itemData(i).toString();
        // Sorted, because the order of the folder listing is not fixed.
        offered.sort();
        EXPECT_EQ(offered, (QStringList{"deutsch.ini", "english.ini"}));
        EXPECT_EQ(form.languageList()->currentText(), "English");
        form.ShowPage(2);
        // A change is needed so that Ok writes; the write then replaces the old "server.ini" value
        // with "english.ini".
        form.nameField()->setText("changed");
        Click(form.okButton());
    });
    KeyClick(&main(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(ModalActionsDone());
    EXPECT_EQ(IniDocument::Load(dir() / "server.ini").ReadString("options", "Language"), "english.ini");
}

}  // namespace
}  // namespace quorix::testing
