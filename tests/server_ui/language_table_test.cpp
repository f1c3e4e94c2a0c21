// The language table: every default, the shipped english.ini, language
// files replacing entries key by key.

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "server/admin/language/language_defaults.h"
#include "server/admin/language/language_table.h"
#include "server_ui/ui_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quorix::server {
namespace {

using testing::ReadFile;

TEST(LanguageTable, HasTheKeysOfEverySection) {
    const std::map<std::string, int> expected = {
        {"MainForm", 52},     {"AboutForm", 3},     {"AddMobProv", 7},  {"AddOpForm", 17},
        {"ChannelInfoForm", 13}, {"CmdHistoryForm", 4}, {"MobProvSettingsForm", 6}, {"StatForm", 18},
        {"UserInfoForm", 34}, {"ChatSettingsForm", 47}, {"InputForm", 2}, {"OptionsForm", 62},
        {"AddChannelForm", 9}, {"Messages", 20}};
    std::map<std::string, std::set<int>> seen;
    for (const LanguageDefault& entry : LanguageDefaults()) {
        EXPECT_FALSE(entry.text.empty()) << entry.section << " " << entry.key;
        EXPECT_TRUE(seen[std::string(entry.section)].insert(entry.key).second) << entry.section << " " << entry.key;
    }
    for (const auto& [section, count] : expected) {
        // An unknown section name reaches this line as an empty set, because operator[] creates
        // it. ASSERT stops the test when a count is wrong, so begin() and rbegin() below are never
        // dereferenced on an empty set.
        ASSERT_EQ(static_cast<int>(seen[section].size()), count) << section;
        // The set holds distinct ints, so a size equal to count with the smallest key 1 and the
        // largest key count means the keys are exactly 1..count, with no gaps. For example,
        // AboutForm's set must be {1, 2, 3}.
        EXPECT_EQ(*seen[section].begin(), 1) << section;
        EXPECT_EQ(*seen[section].rbegin(), count) << section;
    }
    // The expected counts add up to 294, so a section missing from the expected map would push
    // this total above 294 and fail here.
    EXPECT_EQ(LanguageDefaults().size(), 294u);
    // A LanguageTable built with no file holds every default entry and no others.
    EXPECT_EQ(LanguageTable().size(), 294u);
}

TEST(LanguageTable, ShippedEnglishFileIsTheTable) {
    const std::filesystem::path shipped = std::filesystem::path(QUORIX_SOURCE_DIR) / "language" / "english.ini";
    // QUORIX_WRITE_LANGUAGE=1 regenerates the shipped file after a change of the table.
    if (qEnvironmentVariableIsSet("QUORIX_WRITE_LANGUAGE")) ASSERT_TRUE(WriteFileAtomically(shipped, EnglishLanguageFile()));
    // Byte-for-byte comparison, so any change to the defaults fails here until the shipped file is
    // regenerated.
    EXPECT_EQ(ReadFile(shipped), EnglishLanguageFile());
}

// The shipped Russian file (Windows-1251) has a text for every key, with the
// placeholders of the English one.
TEST(LanguageTable, ShippedRussianFileTranslatesEveryKey) {
    const std::filesystem::path shipped = std::filesystem::path(QUORIX_SOURCE_DIR) / "language" / "russian.ini";
    // The raw bytes are parsed without conversion, so the texts stay in the file's single-byte
    // encoding.
    const IniDocument ini = IniDocument::Parse(ReadFile(shipped));
    // The [options] title entry is the name a language file shows under; the Deutsch file in the
    // options tests is listed by its title.
    EXPECT_FALSE(ini.ReadString("options", "title").empty());
    int cyrillic = 0;
    for (const LanguageDefault& entry : LanguageDefaults()) {
        const std::string text = ini.ReadString(entry.section, std::to_string(entry.key));
        EXPECT_FALSE(text.empty()) << entry.section << " " << entry.key;
        // Only %1 is checked: an entry and its translation must either both contain it or both
        // lack it.
        EXPECT_EQ(entry.text.find("%1") == std::string_view::npos, text.find("%1") == std::string::npos)
            << entry.section << " " << entry.key;
        // In Windows-1251, bytes 0xC0 to 0xFF are the Cyrillic letters, so this counts letters
        // across all 294 texts, about five per entry at the threshold below.
        for (unsigned char c : text) cyrillic += c >= 0xC0;
    }
    EXPECT_GT(cyrillic, 1500);  // translated, not copied
}

TEST(LanguageTable, TellingDefaults) {
    LanguageTable table;
    EXPECT_EQ(table.Text("MainForm", 1), "Quorix Server (version %1)");
    EXPECT_EQ(table.Text("MainForm", 46), "unknown");
    EXPECT_EQ(table.Text("MainForm", 50), "Do Not Disturb");
    EXPECT_EQ(table.Text("AboutForm", 2), "Version %1 from %2");
    EXPECT_EQ(table.Text("ChatSettingsForm", 32), "&Replace bad words by \"*\"");
    EXPECT_EQ(table.Text("OptionsForm", 58), "Select directory for recieved files");
    EXPECT_EQ(table.Text("Messages", 13), "Do you really want to exit from Quorix Server?");
    // Section lookup ignores case; keys are matched by number.
    EXPECT_EQ(table.Text("mainform", 25), "Information");  // sections without regard to case
    // Key 53 is one past MainForm's 52 keys, and a missing key gives an empty string rather than
    // an error, as an unknown section does below.
    EXPECT_EQ(table.Text("MainForm", 53), "");
    EXPECT_EQ(table.Text("NoSuchForm", 1), "");
}

// Each test gets its own temporary directory, which QTemporaryDir removes when the fixture is
// destroyed.
class LanguageFileTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& content) {
        // Every call writes the same file name, so a second Write replaces the first file.
        std::filesystem::path file = std::filesystem::path(dir_.path().toStdString()) / "test.ini";
        EXPECT_TRUE(WriteFileAtomically(file, content));
        return file;
    }
    QTemporaryDir dir_;
};

TEST_F(LanguageFileTest, OneKeyChangesOneText) {
    LanguageTable table;
    // A loaded file overrides only the keys it lists; MainForm 3 and the Messages entries keep
    // their defaults.
    table.LoadLanguageTable(Write("[MainForm]\r\n2=X\r\n"));
    EXPECT_EQ(table.Text("MainForm", 2), "X");
    EXPECT_EQ(table.Text("MainForm", 3), "&Start");
    EXPECT_EQ(table.Text("Messages", 1), "&Yes");
}

TEST_F(LanguageFileTest, WindowsCp1251TextStaysBytes) {
    LanguageTable table;
    // The lowercase section still matches, and the high bytes come back unchanged, with no
    // re-encoding on load or lookup.
    table.LoadLanguageTable(Write("[mainform]\r\n2=\xD1\xE5\xF0\xE2\xE5\xF0\r\n"));
    EXPECT_EQ(table.Text("MainForm", 2), "\xD1\xE5\xF0\xE2\xE5\xF0");
}

TEST_F(LanguageFileTest, MissingFileOrSectionGivesDefaults) {
    LanguageTable table;
    table.LoadLanguageTable(Write("[MainForm]\r\n2=X\r\n"));
    // Loading does not merge with the previous file: a missing file sets the table back to the
    // defaults, and the "X" from the line above is gone.
    table.LoadLanguageTable(std::filesystem::path(dir_.path().toStdString()) / "missing.ini");
    EXPECT_EQ(table.Text("MainForm", 2), "Se&rver");
    // A file without a MainForm section also leaves MainForm at its defaults, not at the earlier
    // override.
    table.LoadLanguageTable(Write("[Other]\r\n1=a\r\n"));
    EXPECT_EQ(table.Text("MainForm", 2), "Se&rver");
}

TEST(LanguageTable, ReplaceFirstPlaceholder) {
    EXPECT_EQ(ReplaceFirst("Quorix Server (version %1)", "%1", "2.1.0.0"), "Quorix Server (version 2.1.0.0)");
    EXPECT_EQ(ReplaceFirst("no placeholder", "%1", "2.1.0.0"), "no placeholder");
    // Only the first occurrence is replaced, so a text with two placeholders needs two calls.
    EXPECT_EQ(ReplaceFirst("%1 and %1", "%1", "v"), "v and %1");
}

}  // namespace
}  // namespace quorix::server
