// The server settings window's four lists and their files: operator
// accounts (written at once), bad words and the filter mode, auto-created
// channels and mobile providers (written by Apply or Ok).

#include "common/atomic_file.h"
#include "server/admin/sms/sms_gateway.h"
#include "server/core/accounts/chat_services.h"
#include "server/ui/add_channel_form.h"
#include "server/ui/add_op_form.h"
#include "server/ui/auto_channels_page.h"
#include "server/ui/chat_settings_form.h"
#include "server/ui/main_form.h"
#include "server/ui/mob_prov_form.h"
#include "server/ui/operators_page.h"
#include "server/ui/providers_page.h"
#include "server/ui/restrictions_page.h"
#include "server/ui/shared_dialogs.h"
#include "server_ui/ui_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace quorix::testing {
namespace {

using server::TChatSettingsForm;

// Fixture for the settings window tests. Its helpers queue answers to modal windows before the
// click or key that opens them. Each modal window runs its own event loop, so the queued action
// has to run inside that loop and close the window.
class SettingsWindowTest : public ServerWindowsTest {
protected:
    // Opens the settings form with Alt+C and runs `action` on it from inside its modal loop. The
    // action has to close the form with Escape, Cancel or Ok, because KeyClick returns only once
    // that loop ends. The check afterwards confirms that every queued action, including nested
    // ones, has run.
    void InSettings(std::function<void(TChatSettingsForm&)> action) {
        OnNextModal("ChatSettingsForm", [action](QWidget* w) { action(*static_cast<TChatSettingsForm*>(w)); });
        KeyClick(&main(), Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(ModalActionsDone());
    }
    // Queues a click on Yes or No for the next question window. Call it before the click that
    // makes the page ask.
    static void Answer(const QString& form, bool yes) {
        OnNextModal("QuestionForm", [yes](QWidget* w) {
            auto* q = static_cast<server::TQuestionForm*>(w);
            Click(yes ? q->yesButton() : q->noButton());
        });
    }
    // Queues typing `text` into the next input window and confirming it with Return.
    static void Input(const QString& text) {
        OnNextModal("InputForm", [text](QWidget* w) {
            auto* input = static_cast<server::TInputForm*>(w);
            TypeText(input->field(), text);
            KeyClick(input->field(), Qt::Key_Return);
        });
    }
};

// On first opening the form shows the Restrictions page, and Apply is off because nothing is
// pending yet. After the page is changed and the form closed with Escape, the next opening shows
// that same page.
TEST_F(SettingsWindowTest, OpensOnRestrictionsThenRemembersThePage) {
    InSettings([](TChatSettingsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Server settings");
        EXPECT_EQ(form.tabs()->currentIndex(), TChatSettingsForm::kRestrictions);
        EXPECT_EQ(form.restrictions().header()->text(), " Blocks");
        EXPECT_EQ(form.tabs()->tabText(5), "Groups");
        EXPECT_FALSE(form.applyButton()->isEnabled());
        form.tabs()->setCurrentIndex(TChatSettingsForm::kChannels);
        KeyClick(&form, Qt::Key_Escape);
    });
    InSettings([](TChatSettingsForm& form) {
        EXPECT_EQ(form.tabs()->currentIndex(), TChatSettingsForm::kChannels);
        Click(form.cancelButton());
    });
}

// An operator added through the Add dialog is written to ops.dat at once. Cancel on the settings
// form therefore keeps it, and Apply never turns on for it.
TEST_F(SettingsWindowTest, OperatorAccountIsAddedAndWrittenAtOnce) {
    // A running service with anna in lobby gives the Add dialog a live nickname and channel to
    // offer in its boxes.
    StartService();
    auto anna = LoggedIn("anna");
    anna->Join("lobby");
    ASSERT_FALSE(anna->NextWithCode(16).empty());  // MEMBERS: the channel exists
    InSettings([&](TChatSettingsForm& form) {
        form.tabs()->setCurrentIndex(TChatSettingsForm::kOperators);
        server::OperatorsPage& page = form.operators();
        EXPECT_EQ(page.grid()->rowCount(), 1);  // one empty row for an empty list
        OnNextModal("AddOpForm", [](QWidget* w) {
            auto& op = *static_cast<server::TAddOpForm*>(w);
            EXPECT_TRUE(op.nicknameBox()->hasFocus());
            EXPECT_EQ(op.nicknameBox()->count(), 2);  // Server and anna
            EXPECT_EQ(op.nicknameBox()->itemText(1), "anna");
            EXPECT_EQ(op.channelBox()->itemText(0), "lobby");
            op.nicknameBox()->setEditText("anna");
            op.hostBox()->setEditText("localhost");
            op.channelBox()->setEditText("lobby");
            // The first Add puts "lobby" into the dialog's channel list.
            Click(op.addChannelButton());
            op.channelBox()->setEditText("LOBBY");
            Click(op.addChannelButton());   // listed already, without regard to case
            EXPECT_EQ(op.channelList()->count(), 1);
            // Flags 0 and 2 are marked. Administrator then disables the whole group, and Simple
            // user enables it again with the marks kept, which the grid later shows as "Y-N-Y".
            Click(op.flag(0));
            Click(op.flag(2));
            Click(op.administratorButton());
            EXPECT_FALSE(op.flagsGroup()->isEnabled());
            Click(op.simpleUserButton());
            Click(op.okButton());
        });
        Click(page.addButton());
        // The single empty row shown for an empty list is taken by the first account, so the count
        // stays at 1.
        ASSERT_EQ(page.grid()->rowCount(), 1);
        EXPECT_EQ(page.grid()->item(0, 0)->text(), "Y-N-Y");
        EXPECT_EQ(page.grid()->item(0, 1)->text(), "anna");
        EXPECT_EQ(page.grid()->item(0, 3)->text(), "localhost");
        EXPECT_EQ(page.grid()->columnWidth(4), 6 * 6);  // "lobby" + 0x08
        EXPECT_FALSE(form.applyButton()->isEnabled());  // accounts are never pending
        Click(form.cancelButton());
    });
    // The engine's list stores the channels as one string, each name ended by 0x08.
    ASSERT_EQ(engine().services().operators.accounts().size(), 1u);
    const server::toperator& saved = engine().services().operators.accounts()[0];
    EXPECT_EQ(saved.channels, "lobby\x08");
    // A fresh list is loaded from ops.dat to show that the file itself was written, not only the
    // memory.
    server::OperatorAccounts fromFile;
    fromFile.LoadOperators(dataFile("ops.dat"));
    ASSERT_EQ(fromFile.accounts().size(), 1u);
    EXPECT_EQ(fromFile.accounts()[0].nickname, "anna");
    EXPECT_EQ(fromFile.accounts()[0].matchHost, 1);
    EXPECT_EQ(fromFile.accounts()[0].matchAddress, 0);
}

// Accounts saved to ops.dat before the form opens are read from that file while the service is
// stopped. An edit by double click and a removal after Yes each rewrite the file.
TEST_F(SettingsWindowTest, OperatorAccountIsEditedAndRemovedAtOnce) {
    server::OperatorAccounts accounts;
    // The fields are given in order. "b" differs from "a" in the fifth field, and the edit dialog
    // below shows that account with Administrator checked.
    accounts.AddOperator({"a", "1.1.1.1", "h1", "x\x08", 0, 1, 0, 0});
    accounts.AddOperator({"b", "", "", "", 1, 0, 0, 0});
    ASSERT_TRUE(accounts.SaveOperators(dataFile("ops.dat")));
    InSettings([&](TChatSettingsForm& form) {
        form.tabs()->setCurrentIndex(TChatSettingsForm::kOperators);
        server::OperatorsPage& page = form.operators();
        ASSERT_EQ(page.grid()->rowCount(), 2);  // read from ops.dat while stopped
        OnNextModal("AddOpForm", [](QWidget* w) {
            auto& op = *static_cast<server::TAddOpForm*>(w);
            EXPECT_EQ(op.nicknameBox()->currentText(), "b");
            EXPECT_TRUE(op.administratorButton()->isChecked());
            EXPECT_FALSE(op.flag(0)->isEnabled());
            op.nicknameBox()->setEditText("bee");
            Click(op.okButton());
        });
        // A double click on row 1 opens the edit dialog for "b", and Ok renames it in place to
        // "bee".
        DoubleClickItem(page.grid(), page.grid()->model()->index(1, 1));
        EXPECT_EQ(page.grid()->item(1, 1)->text(), "bee");
        // Row 0 ("a") is selected and removed after the Yes answer, which leaves only "bee".
        page.grid()->selectRow(0);
        Answer("QuestionForm", true);
        Click(page.removeButton());
        ASSERT_EQ(page.grid()->rowCount(), 1);
        EXPECT_EQ(page.grid()->item(0, 1)->text(), "bee");
        Click(form.okButton());
    });
    server::OperatorAccounts fromFile;
    fromFile.LoadOperators(dataFile("ops.dat"));
    ASSERT_EQ(fromFile.accounts().size(), 1u);
    EXPECT_EQ(fromFile.accounts()[0].nickname, "bee");
}

// Turning the filter on makes the mode buttons usable. Words are kept in lower case with no
// duplicates. Ok writes badwords.dat with CRLF line ends and writes the mode both to the engine
// and to server.ini.
TEST_F(SettingsWindowTest, BadWordsAndFilterModeReachTheirFiles) {
    InSettings([&](TChatSettingsForm& form) {
        server::RestrictionsPage& page = form.restrictions();
        // Item 2 of the section tree is the bad words filter, as the header text confirms.
        page.sections()->setCurrentItem(page.sections()->topLevelItem(2));
        EXPECT_EQ(page.header()->text(), " Bad words filter");
        EXPECT_TRUE(page.badWordPanel()->isVisible());
        EXPECT_FALSE(page.filterBox()->isChecked());
        EXPECT_FALSE(page.editButton()->isEnabled());
        // Switching the filter on selects string replacement, which in turn enables the
        // replacement field.
        Click(page.filterBox());
        EXPECT_TRUE(page.stringButton()->isChecked());
        EXPECT_TRUE(page.replacementField()->isEnabled());
        Click(page.editButton());
        EXPECT_TRUE(page.wordsPanel()->isVisible());
        // Each Input is queued before Add, because the Add click is what opens the input window.
        Input("SPAM");
        Click(page.addButton());
        // "Spam" is refused as a duplicate of "SPAM", and the stored word is "spam". Words are
        // therefore lowered before they are compared and kept.
        Input("Spam");
        Click(page.addButton());  // listed already
        Input("eggs");
        Click(page.addButton());
        ASSERT_EQ(page.wordList()->count(), 2);
        EXPECT_EQ(page.wordList()->item(0)->text(), "spam");
        // Row 1 ("eggs") is removed after the Yes answer.
        page.wordList()->setCurrentRow(1);
        Answer("QuestionForm", true);
        Click(page.removeButton());
        // The ignore mode turns the replacement field off. After Ok it is saved as filter mode 3,
        // as the checks below show.
        Click(page.ignoreButton());
        EXPECT_FALSE(page.replacementField()->isEnabled());
        EXPECT_TRUE(form.applyButton()->isEnabled());
        Click(form.okButton());
    });
    EXPECT_EQ(ReadFile(dataFile("badwords.dat")), "spam\r\n");
    EXPECT_EQ(engine().badWords.words(), std::vector<std::string>{"spam"});
    EXPECT_EQ(engine().settings().badWordsFilter, 3);
    EXPECT_EQ(IniDocument::Load(dir() / "server.ini").ReadString("options", "BadWordsFilter"), "3");

    // The second opening removes the last word and switches the filter off. Apply writes both
    // changes, so the Cancel that follows keeps them: the file is empty and the mode is 0.
    InSettings([&](TChatSettingsForm& form) {
        server::RestrictionsPage& page = form.restrictions();
        EXPECT_TRUE(page.ignoreButton()->isChecked());
        ASSERT_EQ(page.wordList()->count(), 1);
        page.wordList()->setCurrentRow(0);
        Answer("QuestionForm", true);
        Click(page.removeButton());
        Click(page.filterBox());  // off: mode 0 whatever button is checked
        Click(form.applyButton());
        Click(form.cancelButton());
    });
    EXPECT_EQ(ReadFile(dataFile("badwords.dat")), "");
    EXPECT_TRUE(engine().badWords.words().empty());
    EXPECT_EQ(engine().settings().badWordsFilter, 0);
}

// Auto channel changes reach the engine's list as soon as they are made. channels.dat is written
// only when Apply or Ok runs with something pending, here a change on another page.
TEST_F(SettingsWindowTest, AutoChannelsAddEditRemoveAndDuplicates) {
    InSettings([&](TChatSettingsForm& form) {
        form.tabs()->setCurrentIndex(TChatSettingsForm::kChannels);
        server::AutoChannelsPage& page = form.channels();
        // Queues the Add dialog's steps, and the expected error window when `refusal` is given,
        // both before the Add click. They then run in order inside the nested modal loops.
        auto add = [&](const QString& name, const QString& key, QString refusal = QString()) {
            OnNextModal("AddChannelForm", [=](QWidget* w) {
                auto& dialog = *static_cast<server::TAddChannelForm*>(w);
                // Ok stays disabled until a name is typed. It is disabled again after Protected is
                // chosen, until a password is typed.
                EXPECT_FALSE(dialog.okButton()->isEnabled());
                TypeText(dialog.nameBox()->lineEdit(), name);
                if (!key.isEmpty()) {
                    Click(dialog.protectedButton());
                    EXPECT_FALSE(dialog.okButton()->isEnabled());
                    TypeText(dialog.passwordField(), key);
                }
                EXPECT_TRUE(dialog.okButton()->isEnabled());
                Click(dialog.okButton());
            });
            if (!refusal.isEmpty()) {
                OnNextModal("MessageForm", [refusal](QWidget* w) {
                    EXPECT_EQ(static_cast<server::TMessageForm*>(w)->textLabel()->text(), refusal);
                    EXPECT_EQ(w->windowTitle(), "Error!");
                    KeyClick(w, Qt::Key_Return);
                });
            }
            Click(page.addButton());
        };
        add("lobby", "");
        add("secret", "pw");
        add("lobby", "", "This channel already exists! Record not added.");
        ASSERT_EQ(page.list()->topLevelItemCount(), 2);
        // The protected channel shows "**" in column 2 in place of its key.
        EXPECT_EQ(page.list()->topLevelItem(1)->text(2), "**");

        // Renaming to its own name is accepted, to another entry's refused.
        OnNextModal("AddChannelForm", [](QWidget* w) {
            auto& dialog = *static_cast<server::TAddChannelForm*>(w);
            EXPECT_EQ(dialog.nameBox()->currentText(), "secret");
            EXPECT_TRUE(dialog.protectedButton()->isChecked());
            dialog.topicField()->setText("quiet");
            Click(dialog.okButton());
        });
        // Return on the selected item opens the edit dialog, just as a double click does.
        page.list()->setCurrentItem(page.list()->topLevelItem(1));
        KeyClick(page.list(), Qt::Key_Return);
        EXPECT_EQ(page.list()->topLevelItem(1)->text(3), "quiet");
        // Renaming "secret" to "lobby" is refused with an error, and the record keeps its old
        // name.
        OnNextModal("AddChannelForm", [](QWidget* w) {
            auto& dialog = *static_cast<server::TAddChannelForm*>(w);
            dialog.nameBox()->setEditText("lobby");
            Click(dialog.okButton());
        });
        OnNextModal("MessageForm", [](QWidget* w) {
            EXPECT_EQ(static_cast<server::TMessageForm*>(w)->textLabel()->text(),
                      "This channel already exists! Record not changed.");
            KeyClick(w, Qt::Key_Return);
        });
        DoubleClickItem(page.list(), page.list()->model()->index(1, 1));

        // "lobby" (item 0) is removed, which leaves "secret" with the topic "quiet".
        page.list()->setCurrentItem(page.list()->topLevelItem(0));
        Answer("QuestionForm", true);
        Click(page.removeButton());
        EXPECT_EQ(page.list()->topLevelItemCount(), 1);
        Click(form.cancelButton());  // in memory; written by the next Apply or Ok
    });
    // Cancel kept the engine's list as edited, but channels.dat has not been written yet.
    ASSERT_EQ(engine().autoChannels.size(), 1u);
    EXPECT_EQ(engine().autoChannels.entries()[0].topic, "quiet");
    EXPECT_TRUE(ReadFile(dataFile("channels.dat")).empty());
    InSettings([&](TChatSettingsForm& form) {
        form.tabs()->setCurrentIndex(TChatSettingsForm::kChannels);
        Click(form.okButton());  // nothing changed: nothing saved
    });
    // Emitting `changed()` from the restrictions page makes Apply pending. That Apply also writes
    // the channel list held in memory, as the file load below shows.
    InSettings([&](TChatSettingsForm& form) {
        form.restrictions().replacementField()->setText("***");
        emit form.restrictions().changed();
        Click(form.applyButton());
        Click(form.cancelButton());
    });
    server::AutoChannelList fromFile;
    fromFile.LoadAutoChannels(dataFile("channels.dat"));
    ASSERT_EQ(fromFile.size(), 1u);
    EXPECT_EQ(fromFile.entries()[0].name, "secret");
    EXPECT_EQ(fromFile.entries()[0].key, "pw");
}

TEST_F(SettingsWindowTest, ChannelNameTakesOnlyAllowedKeys) {
    // The dialog is run directly through Run(), not through the settings form. Clear() empties it
    // first so no earlier entry remains, and Run() returns true when Ok closes it.
    server::TAddChannelForm& dialog = windows().chatSettings().channelDialog();
    dialog.Clear();
    OnNextModal("AddChannelForm", [](QWidget* w) {
        auto& d = *static_cast<server::TAddChannelForm*>(w);
        // Typing stops the quote, apostrophe, ampersand and less-than keys, so only the letters
        // arrive. ChannelNameByteAllowed makes the same decision one byte at a time, and high
        // bytes such as 0xC0 pass.
        TypeText(d.nameBox()->lineEdit(), "a\"b'c&d<e");
        EXPECT_EQ(d.nameBox()->currentText(), "abcde");
        Click(d.okButton());
    });
    EXPECT_TRUE(dialog.Run());
    EXPECT_TRUE(server::ChannelNameByteAllowed(0xC0));
    EXPECT_FALSE(server::ChannelNameByteAllowed('"'));
}

// A new provider takes the code "2" shown in the dialog. Return in the gate field accepts it, and
// the addition makes Apply pending. Export writes its file at once, while mobile_providers.dat is
// written by Ok, both as code|name|gate lines ended by CRLF.
TEST_F(SettingsWindowTest, MobileProvidersAddImportExport) {
    InSettings([&](TChatSettingsForm& form) {
        form.tabs()->setCurrentIndex(TChatSettingsForm::kProviders);
        server::ProvidersPage& page = form.providers();
        OnNextModal("AddMobProv", [](QWidget* w) {
            auto& d = *static_cast<server::TMobProvForm*>(w);
            EXPECT_EQ(d.codeValue()->text(), "2");
            TypeText(d.nameField(), "Beeline");
            d.gateField()->setFocus();
            TypeText(d.gateField(), "?@Sms.Example.org");  // upper case keys are dropped
            EXPECT_EQ(d.gateField()->text(), "?@ms.xample.org");
            KeyClick(d.gateField(), Qt::Key_Return);
        });
        Click(page.addButton());
        ASSERT_EQ(page.grid()->rowCount(), 1);
        EXPECT_EQ(page.grid()->item(0, 0)->text(), "2");
        EXPECT_TRUE(form.applyButton()->isEnabled());
        // Export reports success in a message window, so that window's answer is queued before the
        // call.
        OnNextModal("MessageForm", [](QWidget* w) {
            EXPECT_EQ(static_cast<server::TMessageForm*>(w)->textLabel()->text(),
                      "Mobile operators list exported successfully.");
            KeyClick(w, Qt::Key_Return);
        });
        page.ExportTo(QString::fromStdString((dir() / "export.dat").string()));
        Click(form.okButton());
    });
    EXPECT_EQ(ReadFile(dataFile("mobile_providers.dat")), "2|Beeline|?@ms.xample.org\r\n");
    EXPECT_EQ(ReadFile(dir() / "export.dat"), "2|Beeline|?@ms.xample.org\r\n");

    // Importing three providers replaces the list. After Apply the engine's numbering is "3" and
    // the gateway holds three providers.
    ASSERT_TRUE(WriteFileAtomically(dir() / "import.dat", "1|A|?@a.org\r\n2|B|?@b.org\r\n3|C|?@c.org\r\n"));
    InSettings([&](TChatSettingsForm& form) {
        OnNextModal("MessageForm", [](QWidget* w) { KeyClick(w, Qt::Key_Return); });
        form.providers().ImportFrom(QString::fromStdString((dir() / "import.dat").string()));
        EXPECT_EQ(form.providers().grid()->rowCount(), 3);
        Click(form.applyButton());
        Click(form.cancelButton());
    });
    EXPECT_EQ(engine().settings().unicalnum, "3");
    EXPECT_EQ(server::SmsGateway::Of(engine()).providers().count(), 3);
}

// The first import sets two providers. An import from a missing file then shows an error and
// changes neither the grid nor the numbering. Ok afterwards writes the two imported providers.
TEST_F(SettingsWindowTest, FailedImportKeepsTheProvidersAndSaysSo) {
    ASSERT_TRUE(WriteFileAtomically(dir() / "import.dat", "1|A|?@a.org\r\n2|B|?@b.org\r\n"));
    const QString missing = QString::fromStdString((dir() / "no such file.dat").string());
    InSettings([&](TChatSettingsForm& form) {
        OnNextModal("MessageForm", [](QWidget* w) { KeyClick(w, Qt::Key_Return); });
        form.providers().ImportFrom(QString::fromStdString((dir() / "import.dat").string()));
        ASSERT_EQ(form.providers().grid()->rowCount(), 2);
        // The numbering left by the first import, to compare against after the failed import.
        const std::string numbering = engine().settings().unicalnum;

        // An empty name matches the unnamed message box, because the modal queue compares object
        // names and this box has none set.
        OnNextModal("", [missing](QWidget* w) {  // the platform's error box
            EXPECT_EQ(static_cast<QMessageBox*>(w)->text(),
                      "Cannot read " + missing + "; the mobile operators list was not changed.");
            KeyClick(w, Qt::Key_Return);
        });
        form.providers().ImportFrom(missing);
        // The error box appeared and its queued action ran.
        EXPECT_TRUE(ModalActionsDone());
        EXPECT_EQ(form.providers().grid()->rowCount(), 2);
        EXPECT_EQ(engine().settings().unicalnum, numbering);
        Click(form.okButton());
    });
    EXPECT_EQ(ReadFile(dataFile("mobile_providers.dat")), "1|A|?@a.org\r\n2|B|?@b.org\r\n");
}

}  // namespace
}  // namespace quorix::testing
