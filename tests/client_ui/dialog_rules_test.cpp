// The small dialogs: their key sets, confirm rules and results, first as
// rules (client/tools), then as a person uses the dialogs.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeWidget>

#include "client/core/command_history.h"
#include "client/settings/language_table.h"
#include "client/tools/dialog_rules.h"
#include "client/tools/history_list.h"
#include "client/tools/pictures.h"
#include "client/ui/dialogs/choosers.h"
#include "client/ui/dialogs/change_nick_form.h"
#include "client/ui/dialogs/cmd_history_form.h"
#include "client/ui/dialogs/create_channel_form.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/dialogs/history_combo_form.h"
#include "client/ui/dialogs/scripts_form.h"
#include "client/ui/qt_text.h"
#include "protocol/nickname.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Nickname boxes accept this byte and channel-name boxes refuse it, as the table below states; the
// typing tests use it for that reason.
constexpr unsigned char kYe = 0xAA;  // Є in Windows-1251

// One row of the key table: a Windows-1251 byte and whether the nickname box and the channel-name
// box each take it.
struct KeyCase {
    unsigned char key;
    bool nick, channel;
};

// Backspace (8) passes both filters and byte 7 passes neither. '#', '!', '.', '\\', '=' and '?'
// are taken only in channel names. 0xAA and 0xBA are taken only in nicknames. 0xA8 and 0xB8 are
// taken in neither, while 0xAF and the range 0xC0 to 0xFF pass both.
TEST(DialogRules, KeysTakenByNicknameAndChannelNameBoxes) {
    const KeyCase cases[] = {
        {8, true, true},     {7, false, false},   {' ', true, true},  {'-', true, true},  {'_', true, true},
        {'@', false, false}, {'&', false, false}, {'+', false, false}, {'#', false, true}, {'!', false, true},
        {'.', false, true},  {'\\', false, true}, {'"', false, false}, {'\'', false, false}, {'[', false, false},
        {'{', false, false}, {'~', false, false}, {'`', false, false}, {'5', true, true},  {'Z', true, true},
        {kYe, true, false},  {0xBA, true, false}, {0xAF, true, true}, {0xA8, false, false}, {0xB8, false, false},
        {0xC0, true, true},  {0xFF, true, true},  {'<', false, false}, {'=', false, true}, {'?', false, true},
    };
    // Each failure prints the byte as a number so the failing row can be told apart.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(NickKeyAllowed(c.key), c.nick) << int(c.key);
        EXPECT_EQ(ChannelNameKeyAllowed(c.key), c.channel) << int(c.key);
    }
}

TEST(DialogRules, Results) {
    struct JoinCase {
        const char *name, *key, *topic, *command;
    };
    const JoinCase joins[] = {
        {"chat", "", "", "/join chat"},
        {"chat", "secret", "", "/join chat $key=secret"},
        {"chat", "", "hi all", "/join chat $topic=hi all"},
        {"chat", "k", "t", "/join chat $key=k $topic=t"},
    };
    // The key and the topic are each appended only when non-empty, key first: name "chat", key "k"
    // and topic "t" give "/join chat $key=k $topic=t".
    for (const JoinCase& j : joins) EXPECT_EQ(CreateChannelCommand(j.name, j.key, j.topic), j.command);
    // An empty kick reason becomes "-"; any other reason passes unchanged.
    EXPECT_EQ(KickReasonResult(""), "-");
    EXPECT_EQ(KickReasonResult("spam"), "spam");
    // Find-user is enabled by any non-empty field, even a single blank. InputOkEnabled needs at
    // least one non-blank character.
    EXPECT_FALSE(FindUserEnabled("", "", "", ""));
    EXPECT_TRUE(FindUserEnabled("", " ", "", ""));  // blanks count
    EXPECT_FALSE(InputOkEnabled("   "));
    EXPECT_TRUE(InputOkEnabled(" a "));
}

TEST(DialogRules, KeyboardLayoutConversionGoesBothWays) {
    // The conversion maps Windows-1251 Cyrillic letters to the Latin keys in the same keyboard
    // positions, in both directions: "ghbdtn" and привет turn into each other.
    const std::string russian = text::Utf8ToCp1251("привет, мир");
    const std::string typed = "ghbdtn, vbh";
    EXPECT_EQ(ConvertKeyboardLayout(typed), russian);
    EXPECT_EQ(ConvertKeyboardLayout(russian), typed);
    // Punctuation keys map too: '[' becomes х.
    EXPECT_EQ(ConvertKeyboardLayout("[tkkj"), text::Utf8ToCp1251("хелло"));
    // б and ю have no key in the table: they stay.
    EXPECT_EQ(ConvertKeyboardLayout(text::Utf8ToCp1251("бюро")), text::Utf8ToCp1251("бю") + "hj");
}

TEST(DialogRules, HistoryFileAddsNewEntriesOnly) {
    TempFolder dir;
    const auto file = dir.path() / kTopicsHistoryFile;
    HistoryList list;
    // Loading a missing file gives an empty list and no error.
    list.Load(file);  // missing: empty
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(list.Add("first"));
    EXPECT_TRUE(list.Add("second"));
    // Add returns false for a repeated or empty entry, so the file holds each entry once, in the
    // order added, each ended by CRLF.
    EXPECT_FALSE(list.Add("first"));
    EXPECT_FALSE(list.Add(""));
    ASSERT_TRUE(list.Save(file));
    EXPECT_EQ(ReadBytes(file), "first\r\nsecond\r\n");
    HistoryList again;
    again.Load(file);
    EXPECT_EQ(again.entries(), (std::vector<std::string>{"first", "second"}));
}

// The key carries `text` as well. The tests pass Key_unknown with a text when the character itself
// matters to the filter.
void Key(QWidget* target, Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

TEST(Dialogs, ChangeNicknameRefusesAtSignAndEmptyEnter) {
    App();
    LanguageTable texts;
    TChangeNickForm form(texts);
    form.Open("bob");
    EXPECT_EQ(form.edit()->text(), "bob");
    EXPECT_TRUE(form.okButton()->isEnabled());
    form.edit()->end(false);
    // '@' is refused: the text is unchanged and OK turns off until a key is accepted.
    Key(form.edit(), Qt::Key_At, "@");
    EXPECT_EQ(form.edit()->text(), "bob");
    EXPECT_FALSE(form.okButton()->isEnabled());  // until the next accepted key
    Key(form.edit(), Qt::Key_2, "2");
    EXPECT_EQ(form.edit()->text(), "bob2");
    EXPECT_TRUE(form.okButton()->isEnabled());
    // kYe, made a QString with Qs, is accepted in a nickname, as the table above states.
    Key(form.edit(), Qt::Key_unknown, Qs(std::string(1, static_cast<char>(kYe))));
    EXPECT_EQ(form.edit()->text(), "bob2" + Qs(std::string(1, static_cast<char>(kYe))));
    // With the box empty, Enter is ignored and the result stays the name the form was opened with,
    // "bob".
    form.edit()->clear();
    Key(form.edit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), "bob");  // Enter with an empty box does nothing
    form.edit()->setText("robert");
    Key(form.edit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), "robert");
}

TEST(Dialogs, ChangeNicknameStopsAtTheLongestNicknameAServerTakes) {
    App();
    LanguageTable texts;
    TChangeNickForm form(texts);
    // The form opens with a name already protocol::kLongestNickname long. The extra 'b' is dropped
    // and Enter hands back the name unchanged.
    form.Open(std::string(protocol::kLongestNickname, 'a'));
    form.edit()->end(false);
    Key(form.edit(), Qt::Key_B, "b");
    EXPECT_EQ(form.edit()->text().size(), static_cast<qsizetype>(protocol::kLongestNickname));
    Key(form.edit(), Qt::Key_Return);
    EXPECT_EQ(form.result(), std::string(protocol::kLongestNickname, 'a'));
}

TEST(Dialogs, CreateChannelFiltersNameAndHandsBackItsChoice) {
    App();
    TempFolder dir;
    LanguageTable texts;
    TCreateChannelForm form(texts, dir.path());
    form.Open();
    EXPECT_FALSE(form.joinButton()->isEnabled());
    // '&' and '+' are refused, as in the table, so typing t & + e a m gives "team". The kYe byte
    // typed next is refused as well.
    for (const char* typed : {"t", "&", "+", "e", "a", "m"}) Key(form.nameBox()->lineEdit(), Qt::Key_unknown, typed);
    Key(form.nameBox()->lineEdit(), Qt::Key_unknown, Qs(std::string(1, static_cast<char>(kYe))));
    EXPECT_EQ(form.nameBox()->currentText(), "team");
    EXPECT_TRUE(form.joinButton()->isEnabled());
    // A general channel has no password.
    EXPECT_FALSE(form.passwordBox()->isEnabled());
    form.protectedChoice()->setChecked(true);
    EXPECT_TRUE(form.passwordBox()->isEnabled());
    form.passwordBox()->setText("pw");
    form.joinButton()->click();
    EXPECT_EQ(form.result().name, "team");
    EXPECT_EQ(form.result().key, "pw");
    EXPECT_EQ(CreateChannelCommand(form.result().name, form.result().key, form.result().topic), "/join team $key=pw");
    // SaveHistory writes the chosen name to the channels history file, one CRLF-ended line.
    ASSERT_TRUE(form.SaveHistory());
    EXPECT_EQ(ReadBytes(dir.path() / kChannelsHistoryFile), "team\r\n");

    // Cancelling after typing a name hands back no name.
    form.Open();
    form.nameBox()->setEditText("other");
    form.reject();
    EXPECT_TRUE(form.result().name.empty());
}

TEST(Dialogs, KickReasonEmptyGivesDashAndIsNotListed) {
    App();
    TempFolder dir;
    LanguageTable texts;
    TKickUserForm form(texts, dir.path());
    form.Open();
    // OK with an empty reason gives "-" but neither lists it nor creates the kicks history file. A
    // non-empty reason is written to the file on OK.
    form.okButton()->click();
    EXPECT_EQ(form.result(), "-");
    EXPECT_EQ(form.combo()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / kKicksHistoryFile));
    form.Open();
    form.combo()->setEditText("spam");
    form.okButton()->click();
    EXPECT_EQ(ReadBytes(dir.path() / kKicksHistoryFile), "spam\r\n");
    form.Open();
    // Cancel gives an empty result, unlike OK on an empty box, which gives "-".
    form.reject();
    EXPECT_EQ(form.result(), "");
    // A new form loads the saved history, so its list holds the one entry "spam".
    TKickUserForm reopened(texts, dir.path());
    EXPECT_EQ(reopened.combo()->count(), 1);
}

TEST(Dialogs, CommandHistoryResults) {
    App();
    LanguageTable texts;
    CommandHistory history;
    TCmdHistoryForm form(texts, history);
    form.Open();
    // With no history, Ok gives -1.
    form.Confirm();
    EXPECT_EQ(form.result(), -1);  // empty history, Ok

    history.Add("/join a");
    history.Add("/whois b");
    form.Open();
    // With two entries, the newest is selected at row 1, and confirming it gives 2.
    EXPECT_EQ(form.list()->currentRow(), 1);  // newest selected
    form.Confirm();
    EXPECT_EQ(form.result(), 2);

    form.Open();
    // Clear takes effect only when confirmed: after Cancel both entries remain, and after Ok the
    // history is empty and the result is -1.
    form.clearButton()->click();
    form.reject();  // Clear, then Cancel: the history stays
    EXPECT_EQ(history.entries().size(), 2u);
    form.Open();
    form.clearButton()->click();
    form.Confirm();  // Clear, then Ok: emptied
    EXPECT_EQ(form.result(), -1);
    EXPECT_TRUE(history.entries().empty());
}

TEST(Dialogs, AvatarChooserOffers199Avatars) {
    App();
    LanguageTable texts;
    TChangeAvatarForm form(texts);
    // Open(17) selects row 17. Choosing row 198, the last of kAvatarCount, gives 198, and
    // confirming empties the list.
    form.Open(17);
    EXPECT_EQ(form.list()->count(), kAvatarCount);
    EXPECT_EQ(form.list()->currentRow(), 17);
    form.list()->setCurrentRow(198);
    form.Confirm();
    EXPECT_EQ(form.result(), 198);
    EXPECT_EQ(form.list()->count(), 0);  // pictures freed on close
    // Every avatar differs from its neighbour.
    for (int n = 1; n < kAvatarCount; ++n)
        EXPECT_NE(AvatarPicture(n, AvatarSize::Large), AvatarPicture(n - 1, AvatarSize::Large)) << n;
}

TEST(Dialogs, InputQuestionAndSmiley) {
    App();
    LanguageTable texts;
    TInputForm input(texts);
    // OK stays disabled while the box holds only blanks.
    input.Open("Lock", "Input password:", 4, "", true);
    EXPECT_FALSE(input.okButton()->isEnabled());
    input.edit()->setText("  ");
    EXPECT_FALSE(input.okButton()->isEnabled());
    input.edit()->setText(" x ");
    EXPECT_TRUE(input.okButton()->isEnabled());

    TQuestionForm question(texts);
    question.show();
    question.Open("Files exchange request", "Accept?", 1);
    question.noButton()->setFocus();
    // Return acts on the focused No button, so the dialog ends Rejected.
    Key(&question, Qt::Key_Return);
    EXPECT_EQ(question.result(), QDialog::Rejected);

    TChangeSmileForm smile(texts);
    ASSERT_EQ(smile.buttons().size(), 35u);
    // The seventh button, index 6, gives 7: results here count from one.
    smile.buttons()[6]->click();
    EXPECT_EQ(smile.result(), 7);
}

TEST(Dialogs, ScriptsViewerShowsOnlyItsThreeFiles) {
    App();
    TempFolder dir;
    // Only connect.scr exists. Every other node, group nodes included, must show an empty box.
    WriteBytes(dir.path() / "connect.scr", "say hello");
    TScriptsForm form(dir.path());
    form.Choose("onConnect");
    EXPECT_EQ(form.box()->toPlainText(), "say hello");
    for (const char* node : {"onJoin", "onUserEnter", "onPrivate", "onUserLeave", "Standart scripts", "User defined", "onQuit"}) {
        form.Choose(node);
        EXPECT_TRUE(form.box()->toPlainText().isEmpty()) << node;
    }
}

}  // namespace
}  // namespace quorix::client::uitest
