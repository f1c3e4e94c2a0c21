// Received file names: only the last component is used, a name that names
// no file is refused without writing anything outside the Files folder, and
// the file panel shows the name a file was saved under.

#include <gtest/gtest.h>

#include "client/core/client_core.h"
#include "client/core/file_exchange.h"
#include "client/ui/file_panel.h"
#include "client/ui/main_form.h"
#include "client/ui/private_form.h"
#include "protocol/server_messages.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Feeds a five-entry file list to the exchange, then one chunk per entry in list order, with the
// chunk number going up by two each time (1, 3, 5, 7, 9).
TEST(ReceivedNames, FolderPartsAreCutAndEmptyNamesRefused) {
    TempFolder dir;
    const auto files = dir.path() / "Files";
    std::filesystem::create_directories(files);
    FileExchange exchange;
    // Once folder parts are cut, "..", "a/b/." and "" leave no file name, so three refusals are
    // expected. "..\\..\\evil.txt" keeps only evil.txt, which is then written inside Files.
    exchange.OnFileList("peer", {{"..\\..\\evil.txt", 3}, {"..", 2}, {"a/b/.", 2}, {"", 1}, {"ok.txt", 2}});
    std::int64_t chunk = 1;
    std::vector<std::string> errors;
    // Each payload is exactly as long as the size listed for its file (3, 2, 2, 1, 2), so every
    // chunk completes its file in one step.
    for (const char* data : {"abc", "xx", "yy", "z", "ok"}) {
        const auto reply = exchange.OnChunk("peer", data, chunk, files);
        if (!reply.error.empty()) errors.push_back(reply.error);
        EXPECT_FALSE(reply.message.empty());  // the exchange goes on
        chunk += 2;
    }
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_NE(errors.front().find("refused"), std::string::npos);
    EXPECT_EQ(ReadBytes(files / "evil.txt"), "abc");
    EXPECT_EQ(ReadBytes(files / "ok.txt"), "ok");
    // Nothing landed beside or above the Files folder.
    std::size_t entries = 0;
    // Counts the entries directly in the temporary folder. Only the Files folder should be there,
    // so any write that escaped it would raise the count above one.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
    // Index 1 is the ".." entry and index 4 is ok.txt. Both status strings are compared exactly as
    // the exchange reports them.
    EXPECT_EQ(exchange.incoming()[1].status, "refused");
    EXPECT_EQ(exchange.incoming()[4].status, "recieved");
}

// Two listed files share the name notes.txt, and a notes.txt already exists. The saved names
// therefore step to "(1)" and "(2)", while the existing file keeps its own content.
TEST(ReceivedNames, ThePanelShowsTheNameTheFileWasSavedUnder) {
    WindowClient client(1, "zoe");
    ClientCore& core = *client.core;
    const std::filesystem::path files = core.folders().files;
    std::filesystem::create_directories(files);
    WriteBytes(files / "notes.txt", "mine");
    core.OpenPrivateWindow("bob", 0);
    auto* window = client.Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(window, nullptr);
    // The listed sizes 5 and 6 equal the lengths of "first" and "second", so each single chunk
    // finishes its file.
    core.HandleMessage(protocol::BuildInSrFiles({"bob", {{"notes.txt", 5}, {"notes.txt", 6}}}));
    core.HandleMessage(protocol::BuildInSFile({"bob", "first", 1}));
    core.HandleMessage(protocol::BuildInSFile({"bob", "second", 3}));
    FilePanel* panel = window->filePanel();
    panel->Refresh();
    // Guards the second row before column 1 of both rows is read, since reading text from a null
    // item would crash.
    ASSERT_NE(panel->grid()->item(1, 1), nullptr);
    EXPECT_EQ(panel->grid()->item(0, 1)->text(), "notes (1).txt");
    EXPECT_EQ(panel->grid()->item(1, 1)->text(), "notes (2).txt");
    EXPECT_EQ(ReadBytes(files / "notes.txt"), "mine");
    EXPECT_EQ(ReadBytes(files / "notes (2).txt"), "second");
    // Ends the exchange with bob. The panel is then refreshed so it redraws from the finished
    // state.
    core.HandleMessage(protocol::BuildInSrEnd("bob"));
    panel->Refresh();
    ASSERT_NE(panel->grid()->item(0, 1), nullptr);
    EXPECT_EQ(panel->grid()->item(0, 1)->text(), "notes (1).txt") << "the finished list keeps the saved names";
}

// With a limit of 3, three ticks after the list do not yet count as stalled, but a fourth does.
TEST(ReceivedNames, StalledExchange) {
    FileExchange exchange;
    exchange.OnFileList("peer", {{"a", 10}});
    for (int i = 0; i < 3; ++i) exchange.Tick();
    EXPECT_FALSE(exchange.Stalled(3));  // a tick right after a message is no silence yet
    exchange.Tick();
    EXPECT_TRUE(exchange.Stalled(3));
    // The target folder does not exist; only the chunk's arrival matters here. It ends the
    // silence, so Stalled turns false again.
    exchange.OnChunk("peer", "12345", 1, std::filesystem::temp_directory_path() / "quorix_no_such_folder");
    EXPECT_FALSE(exchange.Stalled(3));
}

}  // namespace
}  // namespace quorix::client::uitest
