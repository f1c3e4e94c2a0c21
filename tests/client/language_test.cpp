// The client's language table: every section and key with its built-in
// text, the shipped language files, language files replacing entries key
// by key, bad files, and the language list.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "client/settings/language_defaults.h"
#include "client/settings/language_table.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/temp_files.h"
#include "common/temp_folder.h"

namespace quorix::client {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(QUORIX_SOURCE_DIR) / "language" / "client";

TEST(ClientLanguage, TableHasEverySectionAndKey) {
    // Keys per section; OptionsForm also has "00".."04", optionsform 130..164.
    const std::map<std::string, std::pair<int, int>> ranges = {
        {"MainForm", {1, 62}}, {"ServerForm", {1, 16}}, {"ChannelForm", {1, 21}}, {"PrivateForm", {1, 18}},
        {"ChangeAvatarForm", {1, 2}}, {"ChangeNickForm", {1, 3}}, {"ChangeTopicForm", {1, 3}},
        {"CreateChannelForm", {1, 10}}, {"AskPasswordForm", {1, 3}}, {"GetSMSForm", {1, 2}},
        {"AddServerForm", {1, 8}}, {"KickUserForm", {1, 4}}, {"ModifyMobPhoneForm", {1, 6}},
        {"ConnectionWizardForm", {1, 20}}, {"SMSForm", {1, 24}}, {"CmdHistoryForm", {1, 4}},
        {"ServersListForm", {1, 18}}, {"SMSMobileForm", {1, 12}}, {"AddModifyMobilePhonesListForm", {1, 6}},
        {"AddMobPhoneForm", {1, 6}}, {"ModifyMobTemplatesForm", {1, 5}}, {"ChangeSmileForm", {1, 1}},
        {"Errors", {0, 37}}, {"EditQuickMsgForm", {1, 4}}, {"FavoriteChannelsForm", {1, 8}},
        {"AddFavoriteChannelForm", {1, 9}}, {"Messages", {1, 70}}, {"consolehelp", {0, 45}},
        // The client's own log lines and hints; the organizer window and its dialogs.
        {"ClientMessages", {1, 84}}, {"FileExchange", {1, 29}}, {"ShedulerForm", {1, 26}}, {"AddTaskForm", {1, 19}}, {"ShowTaskForm", {1, 14}}, {"PersonForm", {1, 38}}};
    std::set<std::string> expected;
    for (const auto& [section, range] : ranges)
        for (int k = range.first; k <= range.second; ++k) expected.insert(section + "/" + std::to_string(k));
    for (const char* k : {"00", "01", "02", "03", "04"}) expected.insert(std::string("OptionsForm/") + k);
    for (int k = 1; k <= 129; ++k) expected.insert("OptionsForm/" + std::to_string(k));
    for (int k = 130; k <= 164; ++k) expected.insert("optionsform/" + std::to_string(k));
    std::set<std::string> seen;
    for (const LanguageDefault& d : LanguageDefaults()) {
        EXPECT_FALSE(d.text.empty()) << d.section << "/" << d.key;
        EXPECT_TRUE(seen.insert(std::string(d.section) + "/" + std::string(d.key)).second) << d.section << "/" << d.key;
    }
    EXPECT_EQ(seen, expected);
    // 598 texts of the chat windows and dialogs, 84 of the client's own lines,
    // hints and page texts, 29 of the file exchange, 97 of the organizer.
    constexpr std::size_t kTexts = 598 + 84 + 29 + 97;
    EXPECT_EQ(LanguageDefaults().size(), kTexts);
    EXPECT_EQ(LanguageTable().size(), kTexts);
}

TEST(ClientLanguage, TellingDefaults) {
    const LanguageTable t;
    EXPECT_EQ(t.Text("OptionsForm", "114"), "Sho&w all system messages");
    EXPECT_EQ(t.Text("OptionsForm", "01"), "&Ok");
    EXPECT_EQ(t.Text("OptionsForm", "1"), "Connection");
    EXPECT_EQ(t.Text("optionsform", "154"), "\"Ok\" buttons");
    EXPECT_EQ(t.Text("OPTIONSFORM", "164"), "Stri&keOut");
    EXPECT_EQ(t.Text("MainForm", "38"), "Oranizer, address book and others");
    EXPECT_EQ(t.ErrorText(4), "Error #0004: User nick already exists");
    EXPECT_EQ(t.Message(msg::kAppStarted), "Application started.");
    EXPECT_EQ(t.Help(45), "/kick <user> <channel> <reason>%#");
    EXPECT_EQ(t.Text("MainForm", "63"), "");
}

TEST(ClientLanguage, ShippedEnglishFileIsTheTable) {
    // QUORIX_WRITE_LANGUAGE=1 regenerates the shipped file after a change of the table.
    if (std::getenv("QUORIX_WRITE_LANGUAGE")) {
        ASSERT_TRUE(WriteFileAtomically(kShipped / "english.ini", EnglishLanguageFile()));
    }
    EXPECT_EQ(ReadWholeFile(kShipped / "english.ini").value_or(""), EnglishLanguageFile());
}

// Every shipped translation (client and server) has a text for every key of
// its table, in Windows-1251 (no UTF-8 sequences), with the same placeholders.
TEST(ClientLanguage, RussianFileTranslatesEveryKey) {
    const std::filesystem::path file = kShipped / "russian.ini";
    const std::string bytes = ReadWholeFile(file).value_or("");
    ASSERT_FALSE(bytes.empty());
    const IniDocument ini = IniDocument::Parse(bytes);
    EXPECT_FALSE(ini.ReadString("options", "title").empty());
    int cyrillic = 0;
    for (const LanguageDefault& d : LanguageDefaults()) {
        const std::string text = ini.ReadString(d.section, d.key);
        EXPECT_FALSE(text.empty()) << d.section << "/" << d.key;
        for (const char* mark : {"%1", "%2", "%3", "%#"})
            EXPECT_EQ(std::string(d.text).find(mark) == std::string::npos, text.find(mark) == std::string::npos)
                << d.section << "/" << d.key << " " << mark;
        for (unsigned char c : text) cyrillic += c >= 0xC0;
    }
    EXPECT_GT(cyrillic, 3000);  // really translated, not copied
    LanguageTable t;
    t.Load(file);
    EXPECT_NE(t.Text("MainForm", "3"), "&Connect!");
}

class LanguageFiles : public testing::TempFiles {};

TEST_F(LanguageFiles, OneKeyChangesOneText) {
    LanguageTable t;
    t.Load(Write("one.ini", "[mainform]\r\n3=Go\r\n"));
    EXPECT_EQ(t.Text("MainForm", "3"), "Go");
    EXPECT_EQ(t.Text("MainForm", "2"), "&Quorix");
    // "1" is not "01".
    t.Load(Write("opt.ini", "[OptionsForm]\r\n1=Link\r\n"));
    EXPECT_EQ(t.Text("OptionsForm", "1"), "Link");
    EXPECT_EQ(t.Text("OptionsForm", "01"), "&Ok");
    EXPECT_EQ(t.Text("MainForm", "3"), "&Connect!");  // the earlier file is gone
    // Keys that only the full table has (a dialog's, the colour editor's).
    t.Load(Write("more.ini", "[AddServerForm]\r\n5=New server\r\n[OptionsForm]\r\n160=Remove\r\n"));
    EXPECT_EQ(t.Text("AddServerForm", "5"), "New server");
    EXPECT_EQ(t.Text("optionsform", "160"), "Remove");
}

TEST_F(LanguageFiles, BadFilesGiveBuiltInTexts) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"empty.ini", ""},
        {"truncated.ini", "[MainForm]\r\n3"},
        {"binary.ini", std::string("\xFF\xFE[\0M\0a\0i\0n\0", 12)},
        {"garbage.ini", "\x01\x02\x03=\r\n[[[\r\n=x\r\n"},
    };
    for (const Case& c : cases) {
        LanguageTable t;
        t.Load(Write(c.name, c.content));
        EXPECT_EQ(t.Text("MainForm", "3"), "&Connect!") << c.name;
        EXPECT_EQ(t.Text("MainForm", "2"), "&Quorix") << c.name;
    }
    LanguageTable t;
    t.Load(dir_ / "missing.ini");
    EXPECT_EQ(t.Text("MainForm", "3"), "&Connect!");
}

// A key that a language file has, with nothing after "=", is an empty text
// there; only missing keys fall back to the built-in texts.
TEST_F(LanguageFiles, PresentEmptyKeyGivesEmptyText) {
    LanguageTable t;
    t.Load(Write("blank values.ini", "[MainForm]\r\n3=\r\n[Messages]\r\n2=\r\n"));
    EXPECT_EQ(t.Text("MainForm", "3"), "");
    EXPECT_EQ(t.Message(msg::kConnected), "");
    EXPECT_EQ(t.Text("MainForm", "2"), "&Quorix");
}

TEST_F(LanguageFiles, Utf8FileIsKeptAs1251) {
    LanguageTable t;
    t.Load(Write("utf8.ini", "\xEF\xBB\xBF[MainForm]\r\n3=\xD0\x92\xD1\x85\xD0\xBE\xD0\xB4\r\n"));
    EXPECT_EQ(t.Text("MainForm", "3"), "\xC2\xF5\xEE\xE4");
    t.Load(Write("nobom.ini", "[MainForm]\r\n3=\xD0\x92\xD1\x85\xD0\xBE\xD0\xB4\r\n"));
    EXPECT_EQ(t.Text("MainForm", "3"), "\xC2\xF5\xEE\xE4");
    t.Load(Write("cp1251.ini", "[MainForm]\r\n3=\xC2\xF5\xEE\xE4\r\n"));
    EXPECT_EQ(t.Text("MainForm", "3"), "\xC2\xF5\xEE\xE4");
}

TEST_F(LanguageFiles, ListHasTitlesFileNamesAndAtMost128) {
    EXPECT_TRUE(ListLanguages(dir_.path()).empty());
    EXPECT_TRUE(ListLanguages(dir_ / "missing").empty());
    Write("b.ini", "[options]\r\ntitle=Bee\r\n");
    Write("a.INI", "[MainForm]\r\n3=x\r\n");
    Write("notes.txt", "x");
    const auto list = ListLanguages(dir_.path());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fileName, "a.INI");
    EXPECT_EQ(list[0].title, "a.INI");
    EXPECT_EQ(list[1].title, "Bee");
    for (int i = 0; i < 140; ++i) Write("l" + std::to_string(1000 + i) + ".ini", "");
    EXPECT_EQ(ListLanguages(dir_.path()).size(), kMaxLanguages);
}

}  // namespace
}  // namespace quorix::client
