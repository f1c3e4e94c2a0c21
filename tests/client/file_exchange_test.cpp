// The file exchange between two private conversations, paced by chunk
// requests, with real files on both sides.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "protocol/wire_text.h"
#include "client/core/file_exchange.h"
#include "client/core/file_offer_text.h"
#include "client/settings/language_table.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Relays one exchange the way the server would: sender requests become
// receiver messages and back, until the sender ends or `limit` is reached.
struct Relay {
    // Sender and receiver are separate exchanges; files are added to the sender before Run, which
    // offers them to "rcv".
    FileExchange sender, receiver;
    // Temporary folder for the test files; inbox is a folder under it where the receiver saves.
    TempDir dir;
    std::filesystem::path inbox = dir.path() / "inbox";
    // Counts data chunks the sender produced, not the final end message.
    int chunksSent = 0;

    // The inbox is created up front, since saving into a missing folder fails, as a test below
    // shows.
    Relay() { std::filesystem::create_directories(inbox); }

    // Plays both sides: the file list goes to the receiver, which asks for a chunk; each chunk
    // goes back to the receiver, whose answer is the next request. The 1000 rounds are a guard, so
    // a request loop fails the test instead of hanging.
    void Run() {
        // substr(1) drops the leading request code byte before parsing, here and for each later
        // message.
        const auto files = protocol::ParseSrFiles(sender.Start("rcv").substr(1));
        std::string request = receiver.OnFileList("snd", files.files);  // RFILE 1
        for (int guard = 0; guard < 1000; ++guard) {
            const auto wanted = protocol::ParseRFile(request.substr(1));
            const FileExchange::ChunkReply reply = sender.OnChunkRequested("rcv", wanted.chunk);
            ASSERT_FALSE(reply.message.empty());
            // A finished reply must be the end message to "rcv", after which the receiver is told
            // everything arrived.
            if (reply.finished) {
                EXPECT_EQ(reply.message, protocol::BuildSrEnd("rcv"));
                receiver.OnAllReceived();
                return;
            }
            ++chunksSent;
            const auto chunk = protocol::ParseSFile(reply.message.substr(1));
            ASSERT_TRUE(chunk.has_value());
            // The chunk number from the sender is passed on with the data, and any write error
            // stops the test.
            const auto got = receiver.OnChunk("snd", chunk->data, chunk->chunk, inbox);
            ASSERT_TRUE(got.error.empty()) << got.error;
            request = got.message;
        }
        FAIL() << "exchange did not end";
    }
};

TEST(FileExchange, SendsSeveralFilesInChunksOfTenThousandBytes) {
    Relay r;
    // Each byte is i*7 cut to a char, so the content varies and a shifted or repeated chunk would
    // not compare equal.
    std::string big(25000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteFile(r.dir.path() / "out" / "big.bin", big);
    WriteFile(r.dir.path() / "out" / "exact.txt", std::string(10000, 'x'));
    WriteFile(r.dir.path() / "out" / "empty.txt", "");
    for (const char* name : {"big.bin", "exact.txt", "empty.txt"})
        ASSERT_EQ(r.sender.AddFile(r.dir.path() / "out" / name), FileExchange::AddResult::Added);
    r.Run();
    // At 10000 bytes a chunk, 25000 bytes take 3 chunks (10000, 10000, 5000), exactly 10000 takes
    // 1, and the empty file still takes 1 so it is created: 5 in all.
    EXPECT_EQ(r.chunksSent, 3 + 1 + 1);
    EXPECT_EQ(ReadFile(r.inbox / "big.bin"), big);
    EXPECT_EQ(ReadFile(r.inbox / "exact.txt"), std::string(10000, 'x'));
    EXPECT_TRUE(std::filesystem::exists(r.inbox / "empty.txt"));
    // Both sides return to idle once the end is sent and handled.
    EXPECT_TRUE(r.sender.idle());
    EXPECT_TRUE(r.receiver.idle());
}

TEST(FileExchange, RepeatedChunkRequestsAreIgnored) {
    Relay r;
    WriteFile(r.dir.path() / "a.txt", std::string(15000, 'a'));
    r.sender.AddFile(r.dir.path() / "a.txt");
    r.sender.Start("rcv");
    // A second request for the same chunk number gets an empty reply; progress counts the one
    // chunk sent, 10000 of 15000 bytes, 66.7 percent, shown as 67.
    EXPECT_FALSE(r.sender.OnChunkRequested("rcv", 1).message.empty());
    EXPECT_TRUE(r.sender.OnChunkRequested("rcv", 1).message.empty()) << "no chunk is sent twice";
    EXPECT_EQ(r.sender.progress(), 67);
}

TEST(FileExchange, AddingTheSameFileTwiceIsRefused) {
    Relay r;
    WriteFile(r.dir.path() / "a.txt", "x");
    EXPECT_EQ(r.sender.AddFile(r.dir.path() / "a.txt"), FileExchange::AddResult::Added);
    // The same path added again is refused and the list keeps one entry; a path that cannot be
    // read gets its own result.
    EXPECT_EQ(r.sender.AddFile(r.dir.path() / "a.txt"), FileExchange::AddResult::Duplicate);
    EXPECT_EQ(r.sender.outgoing().size(), 1u);
    EXPECT_EQ(r.sender.AddFile(r.dir.path() / "missing.txt"), FileExchange::AddResult::Unreadable);
}

TEST(FileExchange, ReceivedNamesKeepOnlyTheirLastPart) {
    // Both slash kinds separate parts, so a name climbing out with ".." keeps only its last part,
    // and ".." alone leaves nothing.
    EXPECT_EQ(LastNameComponent("..\\..\\etc/passwd"), "passwd");
    EXPECT_EQ(LastNameComponent("c:\\docs\\a.txt"), "a.txt");
    EXPECT_EQ(LastNameComponent(".."), "");
    TempDir dir;
    FileExchange rx;
    // The offered name climbs two folders up, yet the data lands directly in the save folder.
    rx.OnFileList("snd", {{"../../evil.txt", 4}});
    rx.OnChunk("snd", "evil", 2, dir.path());
    EXPECT_EQ(ReadFile(dir.path() / "evil.txt"), "evil");
}

// File names are UTF-8 on disk and as held; a 1251 connection carries them
// in 1251.
TEST(FileExchange, CyrillicFileNamesAre1251OnTheWireAndUtf8OnDisk) {
    Relay r;
    const std::string utf8Name = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";  // Отчёт.txt
    // The same name in 1251 bytes, as it travels.
    const std::string wireName = "\xCE\xF2\xF7\xB8\xF2.txt";
    const std::filesystem::path folder = r.dir.path() / "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";  // Папка
    WriteFile(folder / utf8Name, "report");
    ASSERT_EQ(r.sender.AddFile(folder / utf8Name), FileExchange::AddResult::Added);
    EXPECT_EQ(r.sender.outgoing().front().name, utf8Name);
    // Start returns the file list; RequestToWire with the 1251 setting converts the name, as the
    // parsed list shows.
    const std::string wire = protocol::RequestToWire(r.sender.Start("rcv"), protocol::TextWire::Cp1251);
    const auto list = protocol::ParseSrFiles(wire.substr(1));
    ASSERT_EQ(list.files.size(), 1u);
    EXPECT_EQ(list.files.front().name, wireName);
    // Break ends this offer and empties the outgoing list, which is why the same file is accepted
    // again rather than refused as a duplicate.
    r.sender.Break();
    ASSERT_EQ(r.sender.AddFile(folder / utf8Name), FileExchange::AddResult::Added);
    r.Run();
    // After a full exchange the received file is saved under the UTF-8 name and nothing under the
    // 1251 one.
    EXPECT_EQ(ReadFile(r.inbox / utf8Name), "report");
    EXPECT_FALSE(std::filesystem::exists(r.inbox / wireName));
}

// A received file never replaces a file in the Files folder, nor one received
// earlier in the same offer: it is saved under the first free numbered name.
TEST(FileExchange, ReceivedFilesTakeAFreeName) {
    struct Offered {
        const char* name;
        const char* data;
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> onDisk;
        std::vector<Offered> offer;
        std::vector<std::string> saved;
    } cases[] = {
        {"existing file", {{"a.txt", "old"}}, {{"a.txt", "new"}}, {"a (1).txt"}},
        {"existing numbered names", {{"a.txt", "old"}, {"a (1).txt", "old1"}}, {{"a.txt", "new"}}, {"a (2).txt"}},
        {"two same names in one offer", {}, {{"one/r.txt", "1"}, {"two\\r.txt", "2"}}, {"r.txt", "r (1).txt"}},
        {"name without extension", {{"README", "old"}}, {{"README", "new"}}, {"README (1)"}},
        {"dotfile", {{".profile", "old"}}, {{".profile", "new"}}, {".profile (1)"}},
        {"multiple dots", {{"a.tar.gz", "old"}}, {{"a.tar.gz", "new"}, {"a.tar.gz", "newer"}},
         {"a.tar (1).gz", "a.tar (2).gz"}},
        {"a folder of that name", {{"docs/inner", "x"}}, {{"docs", "new"}}, {"docs (1)"}},
        {"free name", {{"b.txt", "old"}}, {{"a.txt", "new"}}, {"a.txt"}},
    };
    // Cases include "a.tar.gz", numbered before its last dot as "a.tar (1).gz", and a folder named
    // docs, which also counts as a taken name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const auto& [name, data] : c.onDisk) WriteFile(dir.path() / name, data);
        FileExchange rx;
        std::vector<protocol::FileEntry> list;
        // Each offered size is the byte length of its data.
        for (const Offered& f : c.offer) list.push_back({f.name, static_cast<std::int64_t>(std::string(f.data).size())});
        rx.OnFileList("snd", list);
        // Each file fits one chunk; the chunk number starts at 1 and steps by 2 per file.
        std::int64_t chunk = 1;
        for (const Offered& f : c.offer) {
            EXPECT_EQ(rx.OnChunk("snd", f.data, chunk, dir.path()).error, "");
            chunk += 2;
        }
        ASSERT_EQ(rx.incoming().size(), c.saved.size());
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            // savedName and shownName both give the free name chosen, and the files already on
            // disk keep their content.
            EXPECT_EQ(rx.incoming()[i].savedName, c.saved[i]);
            EXPECT_EQ(rx.incoming()[i].shownName(), c.saved[i]);
            EXPECT_EQ(ReadFile(dir.path() / c.saved[i]), c.offer[i].data);
        }
        for (const auto& [name, data] : c.onDisk) EXPECT_EQ(ReadFile(dir.path() / name), data) << name;
        rx.OnAllReceived();
        // After the end, the finished list holds the same files with the same shown names.
        ASSERT_EQ(rx.finished().files.size(), c.saved.size());
        EXPECT_EQ(rx.finished().files.back().shownName(), c.saved.back());
    }
}

TEST(FileExchange, AFileThatCannotBeCreatedIsReportedAndNothingElseIsWritten) {
    TempDir dir;
    FileExchange rx;
    rx.OnFileList("snd", {{"a.txt", 2}});
    // The save folder does not exist; the chunk reports an error yet returns a next request, and
    // the folder is not created.
    const auto reply = rx.OnChunk("snd", "ab", 1, dir.path() / "missing");
    EXPECT_NE(reply.error.find("Cannot create file"), std::string::npos);
    EXPECT_FALSE(reply.message.empty());  // the exchange goes on
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(FileOffer, TheOfferNamesTheListedFiles) {
    TempDir dir;
    WriteFile(dir.path() / "a.txt", "hello");
    WriteFile(dir.path() / "b.bin", std::string(2048, 'b'));
    FileExchange tx;
    tx.AddFile(dir.path() / "a.txt");
    tx.AddFile(dir.path() / "b.bin");
    // The offer names the recipient and avatar given and lists each file with its size in bytes,
    // in the order added.
    const protocol::SrReqRequest offer = protocol::ParseSrReq(tx.OfferRequest("bob", 3).substr(1));
    EXPECT_EQ(offer.recipient, "bob");
    EXPECT_EQ(offer.avatar, 3);
    EXPECT_EQ(offer.files, (std::vector<protocol::FileEntry>{{"a.txt", 5}, {"b.bin", 2048}}));
}

TEST(FileOffer, SizesReadAsPeopleReadThem) {
    const struct {
        std::int64_t bytes;
        const char* shown;
    } cases[] = {
        {0, "0 bytes"},          {1, "1 byte"},           {1023, "1023 bytes"},      {1024, "1.0 KB"},
        {1536, "1.5 KB"},        {10239, "10 KB"},        {500 * 1024, "500 KB"},    {1048575, "1.0 MB"},
        {12 << 20, "12 MB"},     {5000000000, "4.7 GB"},  {-5, "0 bytes"},
    };
    // 1536 is 1.5 KB; 10239 is 9.999 KB, shown as 10 KB; 1048575 is one byte under 1 MB and shows
    // as 1.0 MB; 5000000000 is about 4.66 GB, shown as 4.7; a negative size shows as 0 bytes.
    for (const auto& c : cases) EXPECT_EQ(HumanSize(c.bytes), c.shown) << c.bytes;
}

TEST(FileOffer, TheQuestionListsTheFilesBelowItsText) {
    const std::string question = LanguageTable().Exchange(exchange_text::kOfferQuestion);
    const std::string asked = "User alice want send to you files. Are you accepted ?";
    std::vector<protocol::FileEntry> many;
    // With 25 one-byte files, only the first 20 are listed, then a line counting the 5 left out.
    for (int i = 0; i < 25; ++i) many.push_back({"f" + std::to_string(i), 1});
    std::string manyLines = asked;
    for (int i = 0; i < 20; ++i) manyLines += "\nf" + std::to_string(i) + " (1 byte)";
    manyLines += "\n... +5";
    const struct {
        const char* what;
        std::vector<protocol::FileEntry> files;
        std::string text;
    } cases[] = {
        {"no files named", {}, asked},
        {"two files", {{"a.txt", 1536}, {"photo.jpg", 2 << 20}}, asked + "\na.txt (1.5 KB)\nphoto.jpg (2.0 MB)"},
        {"a name with line breaks", {{"x\r\ny", 7}}, asked + "\nx??y (7 bytes)"},
        {"more than are shown", many, manyLines},
    };
    for (const auto& c : cases) EXPECT_EQ(FileOfferQuestion(question, "alice", c.files), c.text) << c.what;
}

TEST(FileExchange, BreakWhileReceivingKeepsThePartlyWrittenFile) {
    TempDir dir;
    FileExchange rx;
    rx.OnFileList("snd", {{"part.bin", 20000}});
    // The first 10000 of 20000 bytes are written; Break leaves the exchange idle and keeps the
    // part on disk.
    rx.OnChunk("snd", std::string(10000, 'p'), 2, dir.path());
    rx.Break();
    EXPECT_TRUE(rx.idle());
    EXPECT_EQ(ReadFile(dir.path() / "part.bin").size(), 10000u);
}

TEST(FileExchange, SpeedTexts) {
    TempDir dir;
    FileExchange rx;
    rx.OnFileList("snd", {{"a", 4096}});
    rx.OnChunk("snd", std::string(2048, 'a'), 2, dir.path());
    // Two ticks give 2 seconds elapsed, so 2048 bytes make 1 kb/s, and at that rate the 4096-byte
    // file takes 4 seconds in all, the estimate shown.
    rx.Tick();
    rx.Tick();
    EXPECT_EQ(rx.ElapsedText(), "00:00:02");
    EXPECT_EQ(rx.SpeedText(), "1 kb/s");
    EXPECT_EQ(rx.EstimatedText(), "00:00:04");
}

TEST(FileExchange, CoreRunsTheSenderSideFromServerMessages) {
    test::CoreHarness h("[user]\nNickname=me\n");
    // A present message from ann opens her private conversation, whose exchange the test fills.
    h.core->HandleMessage(protocol::BuildPresent({1, "ann"}));
    PrivateConversation* pc = h.core->state().FindPrivate("ann");
    ASSERT_NE(pc, nullptr);
    WriteFile(h.dir.path() / "f.txt", "hello");
    pc->exchange().AddFile(h.dir.path() / "f.txt");
    // ann's acceptance, passed on by the server, switches the exchange to sending.
    h.core->HandleMessage(protocol::BuildInSrOk("ann"));
    EXPECT_EQ(pc->exchange().mode(), FileExchange::Mode::Sending);
    // The five-byte file fits one chunk, so the request for chunk 1 gets the data and the one for
    // chunk 3 gets the end; the exchange is then idle and the conversation says all files were
    // sent.
    h.core->HandleMessage(protocol::BuildInRFile({"ann", 1}));
    h.core->HandleMessage(protocol::BuildInRFile({"ann", 3}));
    EXPECT_TRUE(pc->exchange().idle());
    EXPECT_EQ(pc->lines().lines().back().plain, "All files sended");
}

}  // namespace
}  // namespace quorix::client
