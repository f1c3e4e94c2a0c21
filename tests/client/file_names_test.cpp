// Cyrillic names where the client meets the file system: logs, notes,
// received files, sounds and folders from the settings are written and found
// under the system's UTF-8 names, while settings and the wire keep 1251.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/chat_log.h"
#include "client/settings/file_names.h"
#include "client/settings/program_folder.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using test::CoreHarness;
using test::ReadFile;
using test::WriteFile;

const std::string kAnna1251 = "\xC0\xED\xED\xE0";                     // Анна
// The UTF-8 bytes of kAnna1251, which PathFromText must produce; each letter takes two bytes here
// against one in 1251.
const std::string kAnnaUtf8 = "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0";
const std::string kChannel1251 = "#\xCA\xE0\xED\xE0\xEB";             // #Канал
// The channel's log file name: the leading '#' becomes '_', the rest is converted to UTF-8, and
// ".log" is appended.
const std::string kChannelLogUtf8 = "_\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB.log";
const std::string kFolderUtf8 = "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA\xD0\xB8";  // Звуки
// The same folder name in 1251, the form the settings file holds.
const std::string kFolder1251 = "\xC7\xE2\xF3\xEA\xE8";

TEST(FileNames, ConvertBothWays) {
    EXPECT_EQ(PathFromText(kAnna1251).string(), kAnnaUtf8);
    EXPECT_EQ(TextFromPath(std::filesystem::path(kAnnaUtf8)), kAnna1251);
    // FolderText converts the path back to 1251 and ends it with a slash, so "/x" joined with the
    // folder gives "/x/" + kFolder1251 + "/".
    EXPECT_EQ(FolderText(std::filesystem::path("/x") / kFolderUtf8), "/x/" + kFolder1251 + "/");
    // ChatLogPath does both the '#' to '_' step and the conversion, so a 1251 channel name yields
    // a UTF-8 file name.
    EXPECT_EQ(ChatLogPath("/logs", kChannel1251), std::filesystem::path("/logs") / kChannelLogUtf8);
}

TEST(FileNames, ChannelAndPrivateLogsAndNotesUseUtf8Names) {
    CoreHarness h("[user]\nNickname=me\n");
    h.core->HandleMessage(protocol::BuildJoined({kChannel1251, "t"}));
    h.core->HandleMessage(protocol::BuildChanMsg(kChannel1251, kAnna1251, "\xEF\xF0\xE8\xE2\xE5\xF2"));
    const auto logs = h.core->folders().logs;
    // The file is found under its UTF-8 name, but its bytes are the 1251 inputs unchanged, each
    // line ending in CRLF.
    EXPECT_EQ(ReadFile(logs / kChannelLogUtf8),
              "[14.01.2006 10:20:30] " + kAnna1251 + "> \xEF\xF0\xE8\xE2\xE5\xF2\r\n")
        << "the log's content stays 1251";

    h.core->HandleMessage(protocol::BuildInPrivat({kAnna1251, 3, "hi"}));
    // A private talk's log is the bare peer name plus ".log", with no '_' prefix.
    EXPECT_TRUE(std::filesystem::exists(logs / (kAnnaUtf8 + ".log")));
    EXPECT_EQ(ChatLogPath(logs, kAnna1251), logs / (kAnnaUtf8 + ".log")) << "talk protocol finds it";

    h.core->state().FindPrivate(kAnna1251)->notes = "\xE7\xE0\xEC\xE5\xF2\xEA\xE0";
    // Closing the private window writes its notes to the temp folder, under a name built from the
    // UTF-8 nick.
    h.core->ClosePrivateWindow(kAnna1251);
    const auto notes = h.core->folders().temp / ("$" + kAnnaUtf8 + "$notes.tmp");
    EXPECT_EQ(ReadFile(notes), "\xE7\xE0\xEC\xE5\xF2\xEA\xE0");
    // A new private message reopens the window; the notes come back only if reading uses the same
    // UTF-8 name as writing.
    h.core->HandleMessage(protocol::BuildInPrivat({kAnna1251, 3, "again"}));
    EXPECT_EQ(h.core->state().FindPrivate(kAnna1251)->notes, "\xE7\xE0\xEC\xE5\xF2\xEA\xE0");
}

TEST(FileNames, SoundInACyrillicFolderIsFound) {
    test::TempDir dir;
    // The sound exists on disk only under the UTF-8 folder name, while the settings below name the
    // folder in 1251.
    const std::filesystem::path sound = dir.path() / kFolderUtf8 / "in.wav";
    WriteFile(sound, "RIFF");
    CoreHarness h("[sounds]\njoin=" + dir.path().string() + "/" + kFolder1251 + "/in.wav\n");
    h.core->PlaySound(SoundEvent::Join);
    // Stops the test before back() is taken on an empty list.
    ASSERT_FALSE(h.sounds.played.empty());
    EXPECT_EQ(h.sounds.played.back(), sound.string());
    // Proves the recorded path names a real file, not only an equal string.
    EXPECT_TRUE(std::filesystem::exists(h.sounds.played.back()));
}

TEST(FileNames, FoldersFromTheSettingsAreCyrillicFolders) {
    test::TempDir dir;
    CoreHarness h("[user]\nNickname=me\n[dirs]\nLogs=" + dir.path().string() + "/" + kFolder1251 + "/\n");
    // Joining an empty component keeps the trailing separator, the form in which the client stores
    // folders.
    EXPECT_EQ(h.core->folders().logs, dir.path() / kFolderUtf8 / "");
    // The client creates the folder from the settings under its UTF-8 name.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / kFolderUtf8));
}

}  // namespace
}  // namespace quorix::client
