// The quorix program itself, without a display: two clients started the way
// the run script starts them talk through the real server; "/upgrade" and
// a bad "-P" end the program at once.

#include <gtest/gtest.h>

#include <QProcess>

#include "client_fixture.h"
#include "common/ini_file.h"

namespace quorix::client {
namespace {

using test::ChatServer;
using test::TempDir;
using test::WaitFor;

// QUORIX_BIN_DIR comes from the build, and the skip checks below test for this path.
std::string ClientBinary() { return std::string(QUORIX_BIN_DIR) + "/quorix"; }

// Each client gets its own temporary folder passed as --dir, so settings and logs are kept apart
// from the other client's.
struct ClientProcess {
    TempDir dir;
    QProcess process;
    std::string output;

    void Start(int port, const std::string& nick) {
        process.setProgram(QString::fromStdString(ClientBinary()));
        process.setArguments({"--headless", "--dir", QString::fromStdString(dir.path().string()),
                              "-host", "127.0.0.1", "-port", QString::number(port), "-nick",
                              QString::fromStdString(nick)});
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // In headless mode the client reads its commands from standard input, one line each.
    void Type(const std::string& line) {
        process.write((line + "\n").c_str());
    }
    // Output piles up across calls, and the whole of it is searched each time, so text that
    // arrived before a call still satisfies it.
    bool WaitOutput(const std::string& text) {
        return WaitFor([&] {
            output += process.readAllStandardOutput().toStdString();
            return output.find(text) != std::string::npos;
        }, 15000);
    }
    // Killing a client still running keeps a failed assertion from leaving the process behind.
    ~ClientProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

TEST(Program, TwoHeadlessClientsTalkThroughTheServer) {
    if (!ChatServer::Available() || !std::filesystem::exists(ClientBinary()))
        GTEST_SKIP() << "build the server and quorix targets first";
    ChatServer server;
    ASSERT_TRUE(server.Start());
    ClientProcess ann, ben;
    ann.Start(server.port(), "ann");
    ben.Start(server.port(), "ben");
    // The greeting is what marks a finished login.
    ASSERT_TRUE(ann.WaitOutput("Good luck!"));
    ASSERT_TRUE(ben.WaitOutput("Good luck!"));
    ann.Type("/join lobby");
    ASSERT_TRUE(ann.WaitOutput("Joined to #lobby"));
    ben.Type("/join lobby");
    ASSERT_TRUE(ben.WaitOutput("Joined to #lobby"));
    // Ann sees Ben's join only because both are in #lobby.
    ASSERT_TRUE(ann.WaitOutput("User \"ben\" joined to channel"));
    ann.Type("/say lobby \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 :-)");  // UTF-8 typed and on the wire
    ASSERT_TRUE(ben.WaitOutput("#lobby: "));
    ASSERT_TRUE(ben.WaitOutput("ann> \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 :-)"));
    // Ann's /exit must end her process with code 0. The server then tells Ben she left, and her
    // #lobby log is left as "_lobby.log".
    ann.Type("/exit");
    ASSERT_TRUE(ann.process.waitForFinished(10000));
    EXPECT_EQ(ann.process.exitCode(), 0);
    ASSERT_TRUE(ben.WaitOutput("User \"ann\" disconnected from Quorix"));
    EXPECT_TRUE(std::filesystem::exists(ann.dir.path() / "logs" / "_lobby.log"));
}

// /upgrade merges "_client.ini" and then deletes it. The old nickname must still be found, though
// the lookup key is "Nickname" and the file has "nickname".
TEST(Program, UpgradeRunsAndExits) {
    if (!std::filesystem::exists(ClientBinary())) GTEST_SKIP();
    TempDir dir;
    test::WriteFile(dir.path() / "client.ini", "[user]\nnickname=Old\n");
    test::WriteFile(dir.path() / "_client.ini", "[servers]\ncount=0\n");
    QProcess p;
    p.start(QString::fromStdString(ClientBinary()),
            {"--dir", QString::fromStdString(dir.path().string()), "/upgrade"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(ReadIniString(dir.path() / "client.ini", "user", "Nickname"), "Old");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "_client.ini"));
}

// A -P folder that does not exist ends the program with code 18 and its numbered error text on
// standard error.
TEST(Program, BadPFolderEndsWithCodeEighteen) {
    if (!std::filesystem::exists(ClientBinary())) GTEST_SKIP();
    TempDir dir;
    QProcess p;
    p.start(QString::fromStdString(ClientBinary()),
            {"--headless", "--dir", QString::fromStdString(dir.path().string()), "-P", "/no/such/dir"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 18);
    EXPECT_NE(p.readAllStandardError().toStdString().find("Error #0018: Wrong path in -P command line parameter."),
              std::string::npos);
}

}  // namespace
}  // namespace quorix::client
