/*
 * Exercises how server settings are read from and written to the INI file, and the helpers around
 * them. The fixture gives each test its own temporary folder and server.ini, and Load feeds that
 * file to LoadServerSettings and returns whatever struct it left behind. The tests cover defaults
 * for absent or malformed values, case-blind keys, the form-feed encoding of the info text, key
 * order on save, password hashing, first-run folder fixes, folder resolution, the language list,
 * and hot key texts and chords.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/secrets.h"
#include "server/admin/hot_keys.h"
#include "server/core/server_settings.h"

namespace fs = std::filesystem;
using namespace quorix;
using namespace quorix::server;

namespace {

// Each test works in a temp folder named after the test, so no two tests share a server.ini.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("quorix_settings_" + std::string(::testing::UnitTest::GetInstance()
                                                     ->current_test_info()->name()));
        // Clears anything a previous run of the same test left behind before the folder is
        // recreated.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ini_ = dir_ / "server.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // ASSERT inside a void helper returns only from the helper, but it still marks the test as
    // failed.
    void WriteIni(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(ini_, text)); }
    // A missing or unreadable file reads as empty text.
    std::string IniText() const { return ReadWholeFile(ini_).value_or(""); }

    // The load result is dropped, so callers check only the fields, which hold defaults for
    // anything the file lacks.
    ServerSettings Load() {
        ServerSettings s;
        LoadServerSettings(ini_, s);
        return s;
    }

    fs::path dir_;
    fs::path ini_;
};

// A single key in the file must not disturb any other field, so each expected value below is the
// built-in default.
TEST_F(SettingsTest, OnlyPortGivenLeavesEveryOtherDefault) {
    WriteIni("[network]\r\nport=3000\r\n");
    const ServerSettings s = Load();
    EXPECT_EQ(s.port, 3000);
    EXPECT_EQ(s.rport, 2005);
    EXPECT_EQ(s.tlsport, 2006);
    EXPECT_EQ(s.tlsrport, 0);
    EXPECT_TRUE(s.tlsCertificate.empty() && s.tlsKey.empty());
    EXPECT_FALSE(s.autostart);
    EXPECT_TRUE(s.remoteadm);
    EXPECT_TRUE(s.logserver && s.logchannels && s.logprivates && s.logbroadcast && s.logsms);
    EXPECT_EQ(s.language, "english.ini");
    EXPECT_EQ(s.badWordsReplaceTo, "<censored>");
    EXPECT_EQ(s.hotKey, 18);
    EXPECT_EQ(s.smtpPort, 25);
    EXPECT_EQ(s.unicalnum, "1");
    EXPECT_EQ(s.attempts, 3);
    EXPECT_EQ(s.timeout, 10);
    EXPECT_TRUE(s.maximizeAfterStart);
    EXPECT_TRUE(s.showMainToolBar);
    EXPECT_TRUE(s.info.empty());
}

// LoadServerSettings reports false for an absent file yet still resets the struct: the port set to
// 1 beforehand comes back as the default 2004.
TEST_F(SettingsTest, MissingFileGivesDefaults) {
    ServerSettings s;
    s.port = 1;
    EXPECT_FALSE(LoadServerSettings(dir_ / "absent.ini", s));
    EXPECT_EQ(s.port, 2004);
}

// Each bad value falls back to its default rather than to zero or a clipped number: non-digits,
// overflow, empty or blank text, and out-of-range numbers such as port 70000, -1, hot key 104 (the
// list has 0..103) and filter 7.
TEST_F(SettingsTest, MalformedValuesGiveDefaults) {
    WriteIni(
        "[network]\r\nport=abc\r\nrport=99999999999\r\nsmtp_port=\r\ntlsport=70000\r\ntlsrport=-1\r\n"
        "[options]\r\nattempts=12x\r\ntimeout= \r\nautostart=yes\r\nlogserver=maybe\r\n"
        "hotkey=104\r\nbadwordsfilter=7\r\n");
    const ServerSettings s = Load();
    EXPECT_EQ(s.port, 2004);
    EXPECT_EQ(s.rport, 2005);
    EXPECT_EQ(s.smtpPort, 25);
    EXPECT_EQ(s.tlsport, 2006) << "not a port number";
    EXPECT_EQ(s.tlsrport, 0);
    EXPECT_EQ(s.attempts, 3);
    EXPECT_EQ(s.timeout, 10);
    // autostart=yes is not a number, so it stays at its default false; logserver=maybe likewise
    // keeps its default true.
    EXPECT_FALSE(s.autostart);
    EXPECT_TRUE(s.logserver);
    EXPECT_EQ(s.hotKey, 18);
    EXPECT_EQ(s.badWordsFilter, 0);
}

// Section and key names match without regard to case, and any nonzero number, such as 5, turns a
// flag on.
TEST_F(SettingsTest, KeysReadWithoutRegardToCase) {
    WriteIni("[OPTIONS]\r\nHOTKEY=77\r\nAutoStart=5\r\nlanguage=russian.ini\r\n");
    const ServerSettings s = Load();
    EXPECT_EQ(s.hotKey, 77);
    EXPECT_TRUE(s.autostart);
    EXPECT_EQ(s.language, "russian.ini");
}

// Info lines are stored on one INI line, each ended by a form feed. Loading turns every form feed
// into CR LF, and a trailing form feed adds no empty line: both a\fb and a\fb\f give two lines.
TEST(InfoEncoding, FormFeedsAndLineBreaks) {
    struct Case { std::string stored, text; };
    const std::vector<Case> loads = {
        {"a\fb", "a\r\nb\r\n"}, {"a\fb\f", "a\r\nb\r\n"}, {"", ""}, {"\f\f", "\r\n\r\n"}};
    for (const Case& c : loads) EXPECT_EQ(InfoFromIni(c.stored), c.text) << c.stored;
    // Saving ends every line with a form feed, whether or not the text ends with a line break, and
    // a bare LF counts as a line break too, as the last case shows.
    const std::vector<Case> saves = {
        {"a\fb\f", "a\r\nb"}, {"a\fb\f", "a\r\nb\r\n"}, {"", ""}, {"a\f\fb\f", "a\r\n\r\nb"},
        {"a\fb\f", "a\nb"}};
    for (const Case& c : saves) EXPECT_EQ(InfoToIni(c.text), c.stored) << c.text;
}

// A stored value without its final form feed loads as two lines and is saved back with the form
// feed added.
TEST_F(SettingsTest, InfoRoundTripsThroughTheFile) {
    WriteIni("[server]\r\ninfo=a\fb\r\n");
    ServerSettings s = Load();
    EXPECT_EQ(s.info, "a\r\nb\r\n");
    ASSERT_TRUE(SaveServerSettings(ini_, s));
    EXPECT_EQ(ReadIniString(ini_, "server", "info"), "a\fb\f");
    EXPECT_EQ(Load().info, "a\r\nb\r\n");
}

// Section headers and key names of the file, in file order.
std::vector<std::string> Layout(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // A section header has no '=' and is kept whole; a key line keeps only its name.
        if (!line.empty()) names.push_back(line.substr(0, line.find('=')));
        // Skips the CR LF; after the last line, start passes the size and the loop ends.
        start = end + 2;
    }
    return names;
}

// Default settings written to a fresh file give exactly this layout, and spelling matters:
// Language sits in [options] while language sits in [dirs].
TEST_F(SettingsTest, SaveWritesKeysInOrderAndSpelling) {
    ServerSettings s;
    ASSERT_TRUE(SaveServerSettings(ini_, s));
    const std::vector<std::string> expected = {
        "[network]", "port", "rport", "smtp_host", "smtp_port", "tlsport", "tlsrport",
        "[options]", "autostart", "remoteadm", "password", "attempts", "baniswrong",
        "timeoutclose", "timeout", "logserver", "logchannels", "logprivates", "logbroadcast",
        "logsms", "unicalnum", "HotKey", "HideAfterStart", "BlockCloseButton",
        "MaximizeAfterStart", "Language", "ShowMainToolBar", "BadWordsFilter",
        "BadWordsReplaceTo",
        "[server]", "name", "admin", "email", "url", "info",
        "[dirs]", "scripts", "temp", "sounds", "logs", "language", "files", "data",
        "[tls]", "certificate", "key"};
    EXPECT_EQ(Layout(IniText()), expected);
    // Numbers are written as digits and flags as 1 or 0.
    EXPECT_EQ(ReadIniString(ini_, "network", "tlsport"), "2006");
    EXPECT_EQ(ReadIniString(ini_, "network", "tlsrport"), "0");
    EXPECT_EQ(ReadIniString(ini_, "options", "remoteadm"), "1");
    EXPECT_EQ(ReadIniString(ini_, "options", "autostart"), "0");
}

// Saving rewrites only its own keys, so an unknown section and an unknown key in [options] both
// survive.
TEST_F(SettingsTest, SaveKeepsOtherSectionsAndKeys) {
    WriteIni("[custom]\r\nfoo=bar\r\n[options]\r\nextra=1\r\n");
    ServerSettings s;
    s.name = "Chat";
    ASSERT_TRUE(SaveServerSettings(ini_, s));
    EXPECT_EQ(ReadIniString(ini_, "custom", "foo"), "bar");
    EXPECT_EQ(ReadIniString(ini_, "options", "extra"), "1");
    EXPECT_EQ(Load().name, "Chat");
}

// A plain file stands where the target's folder should be, so the save cannot create server.ini.
TEST_F(SettingsTest, FailedSaveKeepsMemory) {
    std::ofstream(dir_ / "blocker") << "a file, not a folder";
    ServerSettings s;
    s.password = "secret";
    // After a failed save the password stays plain text in memory, whereas a successful save
    // replaces it with its hash.
    EXPECT_FALSE(SaveServerSettings(dir_ / "blocker" / "server.ini", s));
    EXPECT_EQ(s.password, "secret");
}

// A plain password read from the file is hashed at save time, verified case-sensitively, and the
// hash also replaces the value in memory.
TEST_F(SettingsTest, PlainPasswordIsHashedAtSave) {
    WriteIni("[options]\r\npassword=secret\r\n");
    ServerSettings s = Load();
    EXPECT_EQ(s.password, "secret");
    ASSERT_TRUE(SaveServerSettings(ini_, s));
    const std::string stored = ReadIniString(ini_, "options", "password");
    EXPECT_TRUE(secrets::IsPasswordHash(stored));
    EXPECT_TRUE(secrets::VerifyPassword(stored, "secret"));
    EXPECT_FALSE(secrets::VerifyPassword(stored, "Secret"));
    EXPECT_EQ(s.password, stored);
    ASSERT_TRUE(SaveServerSettings(ini_, s));  // a hash is written as it stands
    EXPECT_EQ(ReadIniString(ini_, "options", "password"), stored);
}

TEST_F(SettingsTest, EmptyPasswordStaysEmpty) {
    ServerSettings s;
    ASSERT_TRUE(SaveServerSettings(ini_, s));
    // The fallback x would come back only if the key were absent, so this shows an empty password
    // is written as an empty key, not hashed.
    EXPECT_EQ(ReadIniString(ini_, "options", "password", "x"), "");
}

// The first-run marker is temp/first.tmp in the program folder; without it the stored folders are
// left alone.
TEST_F(SettingsTest, FirstRunPointsFoldersIntoProgramFolder) {
    WriteIni("[dirs]\r\nlogs=C:\\PROGRAM FILES\\QUORIX SERVER\\logs\\\r\n");
    EXPECT_FALSE(FixFirstRunFolders(dir_, ini_));  // no marker: nothing changes
    fs::create_directories(dir_ / "temp");
    std::ofstream(dir_ / "temp" / "first.tmp") << "x";
    // With the marker present, the call deletes it and points every folder key at the program
    // folder as an absolute path with forward slashes and a trailing slash.
    EXPECT_TRUE(FixFirstRunFolders(dir_, ini_));
    EXPECT_FALSE(fs::exists(dir_ / "temp" / "first.tmp"));
    const std::string base = fs::absolute(dir_).lexically_normal().generic_string();
    for (const char* sub : {"scripts", "temp", "logs", "files", "data", "sounds", "language"}) {
        EXPECT_EQ(ReadIniString(ini_, "dirs", sub), base + "/" + sub + "/") << sub;
    }
    const ServerSettings s = Load();
    // Folder accessors resolve the rewritten keys against the program folder, giving normalised
    // absolute paths.
    EXPECT_EQ(s.LogsFolder(dir_), fs::absolute(dir_ / "logs").lexically_normal());
    EXPECT_EQ(s.DataFile(dir_, "users.dat"), fs::absolute(dir_ / "data" / "users.dat"));
}

// An empty prefix is the program folder itself. Backslashes and slashes both split folders, a
// trailing separator is dropped, an absolute prefix stands as it is, and .. climbs above the
// program folder.
TEST(ResolveFolderTest, PrefixesBecomeFolders) {
    const fs::path program = fs::absolute("/srv/quorix");
    struct Case { std::string prefix; fs::path folder; };
    const std::vector<Case> cases = {
        {"", program},
        {"logs\\", program / "logs"},
        {"a\\b\\", program / "a" / "b"},
        {"data/", program / "data"},
        {"/var/log/quorix/", "/var/log/quorix"},
        {"../shared\\", "/srv/shared"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveFolder(program, c.prefix), c.folder) << c.prefix;
}

// Only .ini files in the language folder are listed, sorted by file name.
TEST_F(SettingsTest, LanguageListFromFolder) {
    const fs::path languages = dir_ / "lang";
    fs::create_directories(languages);
    std::ofstream(languages / "russian.ini") << "[options]\r\ntitle=Russkiy\r\n";
    std::ofstream(languages / "english.ini") << "[strings]\r\n1=x\r\n";
    std::ofstream(languages / "readme.txt") << "not a language";
    WriteIni("[dirs]\r\nlanguage=lang\\\r\n[options]\r\nLanguage=russian.ini\r\n");
    const ServerSettings s = Load();
    ASSERT_EQ(s.languages.size(), 2u);
    EXPECT_EQ(s.languages[0].fileName, "english.ini");
    // A file without an [options] title is shown under its own file name.
    EXPECT_EQ(s.languages[0].title, "english.ini");
    EXPECT_EQ(s.languages[1].title, "Russkiy");
    // languageIndex counts from 1: russian.ini, the chosen Language, is the second entry.
    EXPECT_EQ(s.languageIndex, 2);
}

// More than kMaxLanguages files are present, but only kMaxLanguages are listed.
TEST_F(SettingsTest, LanguageListIsCapped) {
    const fs::path languages = dir_ / "lang";
    fs::create_directories(languages);
    for (std::size_t i = 0; i < kMaxLanguages + 3; ++i) {
        // Numbering from 1000 keeps every name the same length, so name order matches creation
        // order.
        std::ofstream(languages / ("l" + std::to_string(1000 + i) + ".ini")) << "[options]\r\ntitle=L\r\n";
    }
    WriteIni("[dirs]\r\nlanguage=lang/\r\n");
    EXPECT_EQ(Load().languages.size(), kMaxLanguages);
}

// The language folder may be the program folder, which holds server.ini and
// perhaps other settings files: only language files are offered, and a
// Language that names another file (an earlier mistake) falls back to
// English, so Apply never writes it back.
TEST_F(SettingsTest, OnlyLanguageFilesAreListedAsLanguages) {
    // The flag says whether the file should be offered. In these cases any [options] key other
    // than title, a non-numbered key in another section, or an empty file rules a file out, and
    // the .INI extension matches regardless of case.
    const struct {
        const char* file;
        const char* text;
        bool language;
    } cases[] = {
        {"english.ini", "[options]\r\ntitle=English\r\n[MainForm]\r\n2=Se&rver\r\n", true},
        {"texts_only.ini", "[mainform]\r\n2=X\r\n", true},
        {"title_only.ini", "[Options]\r\nTitle=Titled\r\n", true},
        {"other.ini", "[general]\r\nname=x\r\n[options]\r\nautostart=1\r\n", false},
        {"empty.ini", "", false},
        {"mixed_keys.ini", "[MainForm]\r\n2=X\r\nname=y\r\n", false},
        {"UPPER.INI", "[options]\r\ntitle=Upper\r\n", true},
    };
    for (const auto& c : cases) std::ofstream(dir_ / c.file) << c.text;
    // server.ini itself, in the same folder, with a Language pointing at it.
    WriteIni("[network]\r\nport=2004\r\n[options]\r\nLanguage=server.ini\r\nautostart=1\r\n");
    const ServerSettings s = Load();
    std::set<std::string> listed;
    for (const LanguageEntry& e : s.languages) listed.insert(e.fileName);
    for (const auto& c : cases) EXPECT_EQ(listed.count(c.file), c.language ? 1u : 0u) << c.file;
    EXPECT_EQ(listed.count("server.ini"), 0u);
    // Language names server.ini, which is not a language file, so the setting falls back to the
    // English file; that file must then be at the 1-based languageIndex.
    EXPECT_EQ(s.language, kEnglishLanguageFile);
    ASSERT_GT(s.languageIndex, 0);
    EXPECT_EQ(s.languages[s.languageIndex - 1].fileName, kEnglishLanguageFile);
}

// With no language folder the list is empty and languageIndex is 0, meaning no entry is chosen.
TEST_F(SettingsTest, MissingLanguageFolderGivesEmptyList) {
    WriteIni("[dirs]\r\nlanguage=nowhere\\\r\n");
    const ServerSettings s = Load();
    EXPECT_TRUE(s.languages.empty());
    EXPECT_EQ(s.languageIndex, 0);
}

// Win A..Z run from 0 and Ctrl A..Z from 26, then Ctrl+Alt A..Y from 52. Entry 77 is
// Ctrl+Alt+Shift+Z, and 78..103 run Ctrl+Alt+Shift A..Z, so that Z appears twice. Indexes outside
// 0..103 give empty text.
TEST(HotKeys, ListHas104TextsWithCtrlAltShiftZTwice) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "<Win>+A"}, {18, "<Win>+S"}, {25, "<Win>+Z"}, {26, "<Ctrl>+A"}, {51, "<Ctrl>+Z"},
        {52, "<Ctrl>+<Alt>+A"}, {76, "<Ctrl>+<Alt>+Y"}, {77, "<Ctrl>+<Alt>+<Shift>+Z"},
        {78, "<Ctrl>+<Alt>+<Shift>+A"}, {103, "<Ctrl>+<Alt>+<Shift>+Z"}, {104, ""}, {-1, ""}};
    for (const auto& [index, text] : cases) EXPECT_EQ(HotKeyText(index), text) << index;
    std::set<std::string_view> distinct;
    for (int i = 0; i < kHotKeyCount; ++i) distinct.insert(HotKeyText(i));
    // 104 texts with one repeat make 103 distinct texts.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kHotKeyCount - 1));
}

// Modifiers are read from the bracketed names, while a key that is not an upper-case letter, or no
// key at all, comes back as Z with the modifiers kept.
TEST(HotKeys, ChordFromText) {
    const auto chord = [](bool ctrl, bool alt, bool shift, bool win, char key) {
        return HotKeyChord{ctrl, alt, shift, win, key};
    };
    const std::vector<std::pair<std::string, HotKeyChord>> cases = {
        {"<Win>+S", chord(false, false, false, true, 'S')},
        {"<Ctrl>+A", chord(true, false, false, false, 'A')},
        {"<Ctrl>+<Alt>+Y", chord(true, true, false, false, 'Y')},
        {"<Ctrl>+<Alt>+<Shift>+Z", chord(true, true, true, false, 'Z')},
        {"<Ctrl>+1", chord(true, false, false, false, 'Z')},
        {"<Win>+a", chord(false, false, false, true, 'Z')},
        {"", chord(false, false, false, false, 'Z')},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseHotKeyText(text), expected) << text;
    // Both entries for Ctrl+Alt+Shift+Z parse to the same chord.
    EXPECT_EQ(ParseHotKeyText(HotKeyText(77)), ParseHotKeyText(HotKeyText(103)));
}

}  // namespace
