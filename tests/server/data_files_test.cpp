// Data files after trouble: temporary files that a killed server left are
// removed at start, and a registration that cannot be written is written
// again until it is stored.

#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "server/core/accounts/chat_services.h"

#include <fstream>
#include <unistd.h>

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

// Temporary files as an atomic write names them: target.tmp-<pid>-<n>.
class StaleTemporaryFilesTest : public ChatServerTest {
protected:
    std::string ExtraIni() const override {
        // Made before the server starts (this runs while the folder is set up).
        std::ofstream(dir() / "users.dat.tmp-999999999-3") << "half";        // its writer is gone
        std::ofstream(dir() / "server.ini.tmp-1-1") << "half";               // pid 1 runs
        std::ofstream(dir() / "notes.tmp-old") << "not ours";                // not an atomic write's
        std::ofstream(dir() / "users.dat") << "[users]\r\ncount=0\r\n";
        return {};
    }
};

TEST_F(StaleTemporaryFilesTest, LeftoversOfDeadWritersAreRemovedAtStart) {
    EXPECT_FALSE(fs::exists(dir() / "users.dat.tmp-999999999-3"));
    EXPECT_TRUE(fs::exists(dir() / "server.ini.tmp-1-1"));
    EXPECT_TRUE(fs::exists(dir() / "notes.tmp-old"));
    EXPECT_TRUE(fs::exists(dir() / "users.dat"));
    EXPECT_EQ(LogLinesWith("Removed 1 unfinished temporary file(s)"), 1);
}

using RegistrationWriteTest = ChatServerTest;

TEST_F(RegistrationWriteTest, ARegistrationThatCannotBeWrittenIsWrittenLater) {
    // A folder where users.dat should be: no file can replace it.
    const fs::path usersFile = engine().DataFile("users.dat");
    fs::create_directories(usersFile / "blocker");
    auto c = LoggedIn("newcomer", "pw");
    ASSERT_TRUE(PumpUntil([&] { return LogLinesWith("new registrations are not yet stored") == 1; }, 5000));
    c.reset();
    fs::remove_all(usersFile);  // room on the disk again
    ASSERT_TRUE(PumpUntil([&] { return LogLinesWith("Registered users are stored again") == 1; },
                          3 * server::ChatServices::kRegistrationRetryMs));
    EXPECT_NE(ReadWholeFile(usersFile).value_or("").find("newcomer"), std::string::npos);
    EXPECT_EQ(LogLinesWith("new registrations are not yet stored"), 1);
}

}  // namespace
}  // namespace quorix::testing
