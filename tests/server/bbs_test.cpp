// The bulletin-board store: data/server.abs made with its two tables when
// missing, checked with the sqlite3 program; a damaged file is reported,
// left as it is, and the server goes on.

#include "admin_fixture.h"

#include "common/atomic_file.h"
#include "server/admin/bbs/bbs_store.h"

#include <QProcess>

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

// Runs the sqlite3 program on the file, waiting up to 10 seconds, and returns its standard output
// followed by its error output, so error messages can be searched too.
std::string Sqlite(const fs::path& file, const std::string& sql) {
    QProcess p;
    p.start("sqlite3", {QString::fromStdString(file.string()), QString::fromStdString(sql)});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

TEST(BbsStoreTest, CreatesTheTablesWithTheirFields) {
    QTemporaryDir dir;
    const fs::path program = dir.path().toStdString();
    server::BbsStore store;
    // Opening creates data/server.abs with both tables when the file is missing.
    ASSERT_TRUE(store.Open(program)) << store.error();
    store.Close();
    const fs::path file = program / "data" / "server.abs";
    ASSERT_TRUE(fs::exists(file));
    // Only the two BBS tables are made, listed by name.
    EXPECT_EQ(Sqlite(file, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'BBS%' ORDER BY name;"),
              "BBS_Items\nBBS_Topics\n");
    // cid|name|type|notnull|default|pk
    EXPECT_EQ(Sqlite(file, "PRAGMA table_info(BBS_Topics);"),
              "0|n|INTEGER|0||1\n"
              "1|topic|VARCHAR(128)|1||0\n"
              "2|topic_level|INTEGER|1||0\n");
    EXPECT_EQ(Sqlite(file, "PRAGMA table_info(BBS_Items);"),
              "0|dt|DATETIME|1||0\n"
              "1|author|VARCHAR(128)|1||0\n"
              "2|message|VARCHAR(2048)|1||0\n"
              "3|timetolive|TIME|1||0\n"
              "4|topic_n|INTEGER|1||0\n"
              "5|sex|INTEGER|1||0\n"
              "6|iconnumber|INTEGER|1||0\n");
    // The topic key is AUTOINCREMENT, which the column listing does not show, so the schema text
    // is checked for it.
    EXPECT_NE(Sqlite(file, ".schema BBS_Topics").find("n INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos);
}

TEST(BbsStoreTest, ReopeningKeepsTheRows) {
    QTemporaryDir dir;
    const fs::path program = dir.path().toStdString();
    {
        server::BbsStore store;
        ASSERT_TRUE(store.Open(program));
    }
    const fs::path file = program / "data" / "server.abs";
    Sqlite(file, "INSERT INTO BBS_Topics (topic, topic_level) VALUES ('News', 1), ('Sub', 2);");
    server::BbsStore store;
    ASSERT_TRUE(store.Open(program)) << store.error();
    // Opening an existing file keeps its rows and the keys they were given.
    EXPECT_EQ(Sqlite(file, "SELECT n, topic, topic_level FROM BBS_Topics;"), "1|News|1\n2|Sub|2\n");
    // Field rules are kept in the file.
    EXPECT_NE(Sqlite(file, "INSERT INTO BBS_Topics (topic) VALUES ('no level');").find("NOT NULL"), std::string::npos);
}

TEST(BbsStoreTest, DamagedFileIsReportedAndLeftAlone) {
    QTemporaryDir dir;
    const fs::path program = dir.path().toStdString();
    fs::create_directories(program / "data");
    // 4096 bytes of a single repeated byte, enough to be read but not a database.
    const std::string garbage(4096, '\x5a');
    WriteFileAtomically(program / "data" / "server.abs", garbage);
    server::BbsStore store;
    EXPECT_FALSE(store.Open(program));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.error().empty());
    // A failed open leaves the damaged file exactly as it was.
    EXPECT_EQ(*ReadWholeFile(program / "data" / "server.abs"), garbage);
}

TEST(BbsStoreTest, TablesOfAnotherShapeAreRefused) {
    QTemporaryDir dir;
    const fs::path program = dir.path().toStdString();
    fs::create_directories(program / "data");
    // A BBS_Items table with other fields must be refused, not taken over, and the error names the
    // table.
    Sqlite(program / "data" / "server.abs", "CREATE TABLE BBS_Items (x INTEGER);");
    server::BbsStore store;
    EXPECT_FALSE(store.Open(program));
    EXPECT_NE(store.error().find("BBS_Items"), std::string::npos) << store.error();
}

class DamagedStoreTest : public AdminServerTest {
protected:
    // The damaged file is written before the base SetUp starts the server, so the server finds it
    // at start-up.
    void SetUp() override {
        fs::create_directories(dir() / "data");
        WriteFileAtomically(dir() / "data" / "server.abs", "not a database at all, but long enough to be read....");
        AdminServerTest::SetUp();
    }
};

// The server logs that the store cannot be opened, keeps running without it, and still takes
// logins.
TEST_F(DamagedStoreTest, ServerGoesOnWithoutTheStore) {
    ASSERT_TRUE(PumpUntil([&] {
        for (const LogLine& l : Since(0))
            if (l.text.starts_with("Cannot open the bulletin board store ")) return true;
        return false;
    }));
    EXPECT_TRUE(engine().serverRunning());
    EXPECT_FALSE(admin().bbs().isOpen());
    auto bob = LoggedIn("bob");
    EXPECT_TRUE(bob->connected());
}

class StoreAtStartTest : public AdminServerTest {};

// The store is opened after the service has started, so the test waits for it to open.
TEST_F(StoreAtStartTest, StoreIsOpenAfterTheDeferredStart) {
    ASSERT_TRUE(PumpUntil([&] { return admin().bbs().isOpen(); }));
    EXPECT_TRUE(fs::exists(dir() / "data" / "server.abs"));
}

}  // namespace
}  // namespace quorix::testing
