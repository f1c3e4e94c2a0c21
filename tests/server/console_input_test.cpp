// Console lines piped into the headless server: they are read only after the
// deferred start, so a script's commands run after the automatic start and
// in the order written.

#include "admin_fixture.h"

#include "server/admin/console/console_input.h"

#include <fstream>
#include <unistd.h>

namespace quorix::testing {
namespace {

// Builds its own engine instead of using ChatServerTest, so each test decides when Startup runs
// relative to what is already in the pipe.
class ConsoleInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        std::ofstream ini(dir() / "server.ini", std::ios::binary);
        ini << "[network]\r\nport=" << FreeTcpPort() << "\r\ntlsport=0\r\n[options]\r\nautostart=1\r\nremoteadm=0\r\n";
        // ConsoleInput reads from the read end, and Write feeds the write end.
        ASSERT_EQ(::pipe(pipe_), 0);
    }
    void TearDown() override {
        // The write end is closed only when CloseInput has not already closed it.
        if (pipe_[1] >= 0) ::close(pipe_[1]);
        ::close(pipe_[0]);
    }
    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    void Write(const std::string& text) { ASSERT_EQ(::write(pipe_[1], text.data(), text.size()), ssize_t(text.size())); }
    void CloseInput() {
        ::close(pipe_[1]);
        // Marking the end closed keeps TearDown from closing the descriptor a second time.
        pipe_[1] = -1;
    }
    // Index of the first log line that ends with `text`; -1 when none.
    int LineOf(const std::string& text) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].ends_with(text)) return static_cast<int>(i);
        return -1;
    }

    int pipe_[2] = {-1, -1};
    std::vector<std::string> lines;
    TestHost host;

private:
    QTemporaryDir dir_;
};

TEST_F(ConsoleInputTest, PipedLinesRunAfterTheAutomaticStartInOrder) {
    server::ServerEngine engine(dir(), [this](const std::string& line) { lines.push_back(line); });
    server::AdminServices admin(engine, host);
    // Each piped line goes to the admin console, which is the same path a typed line takes.
    server::ConsoleInput input(pipe_[0], engine, [&](const std::string& line) { admin.console().RunLine(line); });
    // The whole script is there before the program starts.
    Write("RESTART\r\nSTOP\n");
    CloseInput();
    engine.Startup();
    admin.Start();
    // Right after Startup, nothing has been read: reading begins only once the event loop runs the
    // deferred start.
    EXPECT_FALSE(input.reading()) << "read before the deferred start";
    // Waits both for the STOP echo and for the service to actually stop.
    ASSERT_TRUE(PumpUntil([&] { return LineOf("<Command>:STOP") >= 0 && !engine.serverRunning(); }));
    PumpFor(20);

    // Neither "already started" nor "already stopped" appears, so RESTART found the service
    // running after the automatic start, and STOP found it running after the restart.
    EXPECT_EQ(LineOf("Error #0004: Server already started"), -1);
    const int started = LineOf("Server STARTED");
    const int restart = LineOf("<Command>:RESTART");
    const int stop = LineOf("<Command>:STOP");
    ASSERT_GE(started, 0);
    EXPECT_LT(started, restart) << "the automatic start comes first";
    EXPECT_LT(restart, stop);
    EXPECT_EQ(LineOf("Error #0005: Server already stopped"), -1);
    engine.Shutdown();
}

TEST_F(ConsoleInputTest, NothingRunsOnceStopped) {
    server::ServerEngine engine(dir(), [this](const std::string& line) { lines.push_back(line); });
    int run = 0;
    server::ConsoleInput input(pipe_[0], engine, [&](const std::string&) { ++run; });
    engine.Startup();
    // Writing before reading begins would test the deferred start again, so the test waits until
    // input is being read.
    ASSERT_TRUE(PumpUntil([&] { return input.reading(); }));
    Write("STAT\n");
    ASSERT_TRUE(PumpUntil([&] { return run == 1; }));
    input.Stop();
    // The second line is written after Stop, so a run count still at 1 shows it was never handed
    // on.
    Write("STAT\n");
    PumpFor(30);
    EXPECT_EQ(run, 1);
    engine.Shutdown();
}

}  // namespace
}  // namespace quorix::testing
