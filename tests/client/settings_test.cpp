// client.ini: defaults, the servers list, protected password, round trip,
// the install-path fix-up and the upgrade run.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/settings/client_settings.h"
#include "client/settings/install_paths.h"
#include "client/settings/migrate_settings.h"
#include "common/ini_file.h"
#include "common/secrets.h"

namespace quorix::client {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Each test gets its own temporary folder holding client.ini and the protector's key file.
// protector is declared after dir, so dir.path() is ready when protector is initialised.
struct SettingsFiles {
    TempDir dir;
    secrets::Protector protector{dir.path() / "key"};
    std::filesystem::path ini = dir.path() / "client.ini";
    ClientSettings Load() { return LoadSettings(ini, &protector); }
};

TEST(ClientSettings, MissingFileGivesEveryDefault) {
    SettingsFiles f;
    // Without a file, a default ClientSettings comes back. hostIndex 0 means no server is chosen,
    // which is why host is empty.
    const ClientSettings s = f.Load();
    EXPECT_TRUE(s.servers.empty());
    EXPECT_EQ(s.hostIndex, 0);
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.port, 2004);
    EXPECT_EQ(s.pingtime, 30);
    EXPECT_EQ(s.Language, "english.ini");
    EXPECT_EQ(s.badwordsreplaceto, "<censored>");
    EXPECT_EQ(s.hotkey, 25);
    EXPECT_EQ(s.actionminimize, 1);
    EXPECT_TRUE(s.AutoConnect && s.ReConnect && s.HideAfterSuccess && s.logserver && s.datestamp);
    EXPECT_FALSE(s.ShowChanTools || s.SyncDateTimeAtStart || s.disableemotions);
    EXPECT_EQ(s.sound(SoundEvent::Join).file, "join.wav");
    EXPECT_TRUE(s.sound(SoundEvent::ChatRet).play);
    EXPECT_EQ(s.LoadHistoryEvents.kind, HistoryEventsChoice::Kind::None);
}

TEST(ClientSettings, ServersListStopsAtTheFirstGap) {
    SettingsFiles f;
    // With count=3 and no key 2, reading stops at the gap. Entry 3 of the file is never read, so
    // positions 2 and 3 stay empty. Host=1 picks the first entry.
    WriteFile(f.ini, "[servers]\ncount=3\n1=10.0.0.5 Office chat server\n3=10.0.0.7 Third\n[network]\nHost=1\n");
    const ClientSettings s = f.Load();
    ASSERT_EQ(s.servers.size(), 3u);
    EXPECT_EQ(s.servers[0], (ServerEntry{"10.0.0.5", "Office chat server"}));
    EXPECT_EQ(s.servers[1], ServerEntry{});
    EXPECT_EQ(s.servers[2], ServerEntry{});
    EXPECT_EQ(s.host, "10.0.0.5");
}

TEST(ClientSettings, ServerEntryFormsReadAndWriteBack) {
    struct Case {
        const char* text;
        ServerEntry entry;
        const char* written;  // what the entry is written back as
    };
    const Case cases[] = {
        {"10.0.0.5 Office chat server", {"10.0.0.5", "Office chat server"}, "10.0.0.5 Office chat server"},
        {"127.0.0.1", {"127.0.0.1", ""}, "127.0.0.1"},
        {"chat.example.org", {"chat.example.org", ""}, "chat.example.org"},
        {"[::1]:2004", {"[::1]:2004", ""}, "[::1]:2004"},
        {" 127.0.0.1", {"127.0.0.1", ""}, "127.0.0.1"},  // as older versions wrote it
        {" Only a name", {"", "Only a name"}, " Only a name"},
        {"no-address!", {"", "no-address!"}, " no-address!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseServerEntry(c.text), c.entry) << c.text;
        EXPECT_EQ(FormatServerEntry(c.entry), c.written) << c.text;
        EXPECT_EQ(ParseServerEntry(FormatServerEntry(c.entry)), c.entry) << c.text;
    }
}

// The file a first run through the wizard left, read by older versions as
// two entries without an address: it connects to 127.0.0.1 now.
TEST(ClientSettings, AddressOnlyEntriesOfAnEarlierWizardConnect) {
    SettingsFiles f;
    // Entry 1 has a leading space and entry 2 a trailing one, and both read as the bare address.
    // Secure2 gives entry 2 its secure port, and Host=2 resolves to 127.0.0.1.
    WriteFile(f.ini, "[servers]\ncount=2\n1= 127.0.0.1\nSecure1=42106\n2=127.0.0.1 \nSecure2=42106\n"
                     "[network]\nHost=2\n");
    const ClientSettings s = f.Load();
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.servers[1], (ServerEntry{"127.0.0.1", "", 42106}));
}

TEST(ClientSettings, HostBeyondTheListGivesNoServer) {
    SettingsFiles f;
    // Host=2 with a single entry gives an empty host, not an error.
    WriteFile(f.ini, "[servers]\ncount=1\n1=10.0.0.5 A\n[network]\nHost=2\n");
    EXPECT_EQ(f.Load().host, "");
}

TEST(ClientSettings, MalformedValuesTakeTheirDefaults) {
    SettingsFiles f;
    // Each value is read on its own terms. Port=abc falls back to 2004, and PingTime=0x10 is read
    // as hexadecimal, giving 16. PlaySounds=maybe keeps its default true, and BadWordsFilter=2 is
    // taken. Sex=7 is refused and gives 0, and previous_25 gives Previous with 25.
    WriteFile(f.ini, "[network]\nPort=abc\nPingTime=0x10\n[options]\nPlaySounds=maybe\nBadWordsFilter=2\n"
                     "LoadHistoryEvents=previous_25\n[user]\nSex=7\n");
    const ClientSettings s = f.Load();
    EXPECT_EQ(s.port, 2004);
    EXPECT_EQ(s.pingtime, 16);
    EXPECT_TRUE(s.PlaySounds);
    EXPECT_EQ(s.badwordsfilter, 2);
    EXPECT_EQ(s.sex, 0);
    EXPECT_EQ(s.LoadHistoryEvents, (HistoryEventsChoice{HistoryEventsChoice::Kind::Previous, 25}));
}

TEST(ClientSettings, HistoryEventsForms) {
    HistoryEventsChoice c{HistoryEventsChoice::Kind::Previous, 3};
    // FormatHistoryEvents writes back the same word form that ReadHistoryEvents reads.
    ReadHistoryEvents("whatever", c);  // unknown word: unchanged
    EXPECT_EQ(c, (HistoryEventsChoice{HistoryEventsChoice::Kind::Previous, 3}));
    ReadHistoryEvents("less_15", c);
    EXPECT_EQ(FormatHistoryEvents(c), "less_15");
    ReadHistoryEvents("no", c);
    EXPECT_EQ(FormatHistoryEvents(c), "no");
}

TEST(ClientSettings, RoundTripKeepsEveryKeyAndOtherSections) {
    SettingsFiles f;
    // [custom] is written before saving, so the test can check that SaveSettings keeps sections it
    // does not own.
    WriteFile(f.ini, "[custom]\nkeep=me\n");
    ClientSettings s;
    s.servers = {{"10.0.0.5", "Office"}, {"chat.example", "Home server"}};
    s.hostIndex = 2;
    s.port = 4000;
    s.pingtime = 5;
    s.nickname = "\xC8\xE2\xE0\xED";  // 1251 text
    s.alternate = "";
    s.name = "Ivan";
    s.password = "s3cret";
    s.sex = 2;
    s.avatar = 17;
    s.color = 0x00FF8000;
    s.msgkick = false;
    s.badwordsfilter = 3;
    s.LoadHistoryEvents = {HistoryEventsChoice::Kind::LessMinutes, 15};
    s.sounds[SoundIndex(SoundEvent::Error)] = {"/x/err.wav", false};
    s.dirs.temp = "/tmp/q/";
    s.autorunScript = "auto.txt";
    ASSERT_TRUE(SaveSettings(f.ini, s, &f.protector));

    const ClientSettings back = f.Load();
    EXPECT_EQ(back.servers, s.servers);
    EXPECT_EQ(back.host, "chat.example");
    EXPECT_EQ(back.port, 4000);
    EXPECT_EQ(back.pingtime, 5);
    EXPECT_EQ(back.nickname, s.nickname);
    EXPECT_EQ(back.alternate, "");
    EXPECT_EQ(back.password, "s3cret");
    EXPECT_EQ(back.sex, 2);
    EXPECT_EQ(back.avatar, 17);
    EXPECT_EQ(back.color, 0x00FF8000u);
    EXPECT_FALSE(back.msgkick);
    EXPECT_EQ(back.badwordsfilter, 3);
    EXPECT_EQ(back.LoadHistoryEvents, s.LoadHistoryEvents);
    EXPECT_EQ(back.sound(SoundEvent::Error).file, "/x/err.wav");
    EXPECT_FALSE(back.sound(SoundEvent::Error).play);
    EXPECT_EQ(back.dirs.temp, "/tmp/q/");
    EXPECT_EQ(back.autorunScript, "auto.txt");

    const std::string raw = ReadFile(f.ini);
    EXPECT_EQ(raw.find("s3cret"), std::string::npos) << "password stored in clear";
    // Host is stored as the 1-based index, and on reload that index resolves to chat.example.
    EXPECT_EQ(ReadIniString(f.ini, "network", "Host"), "2");
    EXPECT_EQ(ReadIniString(f.ini, "custom", "keep"), "me");
}

// Every stored setting changed in the edited copy reaches the settings in
// force, and nothing else does: the file of defaults with each value
// altered gives a copy that differs in every setting.
TEST(ClientSettings, CopyChangedSettingsTakesEveryChangedSettingAndNoOther) {
    SettingsFiles f;
    const ClientSettings defaults;
    ASSERT_TRUE(SaveSettings(f.ini, defaults, &f.protector));
    IniDocument altered = IniDocument::Load(f.ini);
    // Every key of the saved defaults is altered. "0" and "1" swap, other digit strings get one
    // added (30 becomes 31), and any other text gets "x" appended. LoadHistoryEvents is set to a
    // form it can read, previous_7. Loading this file gives a copy that differs from the defaults
    // in every stored setting.
    for (const std::string& section : altered.Sections())
        for (const std::string& key : altered.Keys(section)) {
            const std::string value = altered.ReadString(section, key);
            std::string next = value + "x";
            if (value == "0" || value == "1") next = value == "0" ? "1" : "0";
            else if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) next = std::to_string(std::stoll(value) + 1);
            if (key == "LoadHistoryEvents") next = "previous_7";
            altered.WriteString(section, key, next);
        }
    ASSERT_TRUE(altered.Save(f.ini));
    const ClientSettings edited = f.Load();

    // Written back, the result must read as the edited copy, key by key.
    auto keys = [&f](const ClientSettings& s) {
        const std::filesystem::path file = f.dir.path() / "compare.ini";
        // SaveSettings keeps what else is in the file, so a leftover from the previous call would
        // mix into the listing.
        std::filesystem::remove(file);
        EXPECT_TRUE(SaveSettings(file, s, &f.protector));
        IniDocument doc = IniDocument::Load(file);
        std::vector<std::string> lines;
        for (const std::string& section : doc.Sections())
            for (const std::string& key : doc.Keys(section))
                if (key != "Password") lines.push_back(section + "/" + key + "=" + doc.ReadString(section, key));
        return lines;
    };
    ClientSettings into = defaults;
    // CopyChangedSettings copies into into each setting where edited differs from the defaults.
    // Here every setting differs, so into must end up equal to edited.
    CopyChangedSettings(defaults, edited, into);
    EXPECT_EQ(keys(into), keys(edited));
    EXPECT_EQ(into.password, edited.password);

    // Nothing changed in the copy: what is in force stays as it is.
    ClientSettings inForce = edited;
    // The two source copies are equal, so nothing is copied and inForce keeps the altered values.
    CopyChangedSettings(defaults, defaults, inForce);
    EXPECT_EQ(keys(inForce), keys(edited));
    EXPECT_EQ(inForce.password, edited.password);
}

TEST(ClientSettings, ClearTextPasswordIsTakenAsItStands) {
    SettingsFiles f;
    WriteFile(f.ini, "[user]\nPassword=plainold\n");
    // A password that is not in protected form is taken as plain text.
    EXPECT_EQ(f.Load().password, "plainold");
}

TEST(ClientSettings, UnreadableFileIsNotReplaced) {
    SettingsFiles f;
    // A folder at the file path makes the save fail, and the folder must be left in place.
    std::filesystem::create_directories(f.ini);  // a folder where the file should be
    EXPECT_FALSE(SaveSettings(f.ini, ClientSettings{}, &f.protector));
    EXPECT_TRUE(std::filesystem::is_directory(f.ini));
}

TEST(InstallPaths, RewritesFoldersAndSoundsOnFirstStart) {
    TempDir dir;
    // temp/first.tmp acts as the marker. With it, FixInstallPaths points the folders and sound
    // files into the install folder with trailing slashes. It keeps a folder that is already set
    // (Colors) and deletes the marker, so a second call returns false.
    WriteFile(dir.path() / "temp" / "first.tmp", "");
    WriteFile(dir.path() / "client.ini", "[dirs]\nColors=/keep/colors/\n");
    ASSERT_TRUE(FixInstallPaths(dir.path()));
    const std::string folder = dir.path().string() + "/";
    const auto ini = dir.path() / "client.ini";
    EXPECT_EQ(ReadIniString(ini, "dirs", "Temp"), folder + "temp/");
    EXPECT_EQ(ReadIniString(ini, "dirs", "Language"), folder + "language/");
    EXPECT_EQ(ReadIniString(ini, "sounds", "join"), folder + "sounds/join.wav");
    EXPECT_EQ(ReadIniString(ini, "dirs", "Colors"), "/keep/colors/");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp" / "first.tmp"));
    EXPECT_FALSE(FixInstallPaths(dir.path())) << "runs once";
}

TEST(InstallPaths, NothingWithoutTheInstallerMarker) {
    TempDir dir;
    EXPECT_FALSE(FixInstallPaths(dir.path()));
    // Without the marker nothing is done and no client.ini is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "client.ini"));
}

// Upgrade with an old file of `oldCount` servers and a shipped file of `newCount`.
void RunUpgrade(int oldCount, int newCount, const std::filesystem::path& dir) {
    // The old file has lower-case keys and an empty alternate. The shipped _client.ini has its own
    // 192.168.0.x servers and Host=1, so each value in the result shows which file it came from.
    // The legacy path given does not exist.
    std::string old = "[network]\nhost=2\nport=2100\n[user]\nnickname=Bob\nalternate=\n[sounds]\njoin_play=0\n"
                      "[servers]\ncount=" + std::to_string(oldCount) + "\n";
    for (int i = 1; i <= oldCount; ++i) old += std::to_string(i) + "=10.0.0." + std::to_string(i) + " Old" + std::to_string(i) + "\n";
    WriteFile(dir / "client.ini", old);
    std::string shipped = "[network]\nHost=1\nPort=2004\n[servers]\ncount=" + std::to_string(newCount) + "\n";
    for (int i = 1; i <= newCount; ++i) shipped += std::to_string(i) + "=192.168.0." + std::to_string(i) + " New" + std::to_string(i) + "\n";
    WriteFile(dir / "_client.ini", shipped);
    ASSERT_TRUE(MigrateSettings(dir, dir / "no-legacy.ini"));
}

TEST(MigrateSettings, OldServersComeFirstAndTheShippedCountStays) {
    TempDir dir;
    RunUpgrade(3, 5, dir.path());
    const auto ini = dir.path() / "client.ini";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_client.ini"));
    EXPECT_EQ(ReadIniString(ini, "servers", "count"), "5");
    EXPECT_EQ(ReadIniString(ini, "servers", "1"), "10.0.0.1 Old1");
    EXPECT_EQ(ReadIniString(ini, "servers", "3"), "10.0.0.3 Old3");
    EXPECT_EQ(ReadIniString(ini, "servers", "4"), "192.168.0.4 New4");
    EXPECT_EQ(ReadIniString(ini, "network", "Host"), "2");
    EXPECT_EQ(ReadIniString(ini, "network", "Port"), "2100");
    EXPECT_EQ(ReadIniString(ini, "user", "Nickname"), "Bob");
    EXPECT_EQ(ReadIniString(ini, "sounds", "join_play"), "0");
    EXPECT_FALSE(IniDocument::Load(ini).Has("user", "Alternate")) << "empty values are not written";
}

TEST(MigrateSettings, MoreOldServersThanTheShippedCount) {
    TempDir dir;
    RunUpgrade(5, 3, dir.path());
    const auto ini = dir.path() / "client.ini";
    EXPECT_EQ(ReadIniString(ini, "servers", "count"), "3");
    EXPECT_EQ(ReadIniString(ini, "servers", "5"), "10.0.0.5 Old5");
}

TEST(MigrateSettings, WithoutAnOldFileTheShippedFileIsRenamed) {
    TempDir dir;
    WriteFile(dir.path() / "_client.ini", "[network]\nPort=2004\n");
    ASSERT_TRUE(MigrateSettings(dir.path(), dir.path() / "missing.ini"));
    // Without an old client.ini, the shipped file becomes client.ini unchanged.
    EXPECT_EQ(ReadFile(dir.path() / "client.ini"), "[network]\nPort=2004\n");
}

TEST(MigrateSettings, LegacyFileIsTakenFirstAndRemoved) {
    TempDir dir;
    const auto legacy = dir.path() / "legacy" / "client.ini";
    WriteFile(legacy, "[user]\nnickname=Legacy\n");
    WriteFile(dir.path() / "client.ini", "[user]\nnickname=Current\n");
    WriteFile(dir.path() / "_client.ini", "[options]\nAutoConnect=1\n");
    // An existing legacy file wins over the current client.ini, and it is deleted afterwards.
    ASSERT_TRUE(MigrateSettings(dir.path(), legacy));
    EXPECT_EQ(ReadIniString(dir.path() / "client.ini", "user", "Nickname"), "Legacy");
    EXPECT_FALSE(std::filesystem::exists(legacy));
}

}  // namespace
}  // namespace quorix::client
