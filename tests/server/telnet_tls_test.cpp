// Remote administration inside TLS and over IPv6: the telnet dialogue is the
// same once the handshake is done, CERT shows and reloads the certificate,
// and the plain port answers on [::1] too.

#include "admin_fixture.h"
#include "tls_client.h"

#include "common/atomic_file.h"
#include "common/secrets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace quorix::testing {
namespace {

class TelnetTlsTest : public AdminServerTest {
protected:
    std::string IniTail() const override {
        return "tlsrport=" + std::to_string(FreeTcpPort()) + "\r\n[options]\r\nautostart=1\r\nremoteadm=1\r\npassword=" +
               secrets::HashPassword("secret") + "\r\n";
    }
    server::TelnetAdmin& telnet() { return admin().telnet(); }
    // A line with its Enter, through TLS.
    static void Line(TlsTestClient& client, const std::string& text) { client.SendRaw(text + "\r\n"); }
};

TEST_F(TelnetTlsTest, TheDialogueRunsInsideTls) {
    ASSERT_NE(telnet().tlsPort(), 0);
    TlsTestClient client(telnet().tlsPort());
    ASSERT_TRUE(client.Handshake());
    EXPECT_EQ(client.Fingerprint(), engine().tls().fingerprint());
    ASSERT_TRUE(client.WaitForText("Enter password: "));
    Line(client, "secret");
    ASSERT_TRUE(client.WaitForText("Good luck!\r\n\r\n>"));
    EXPECT_TRUE(telnet().authenticated());

    Line(client, "cert");
    const std::string fingerprint = engine().tls().fingerprint();
    EXPECT_TRUE(client.WaitForText("SHA-256 fingerprint " + fingerprint)) << client.TakeText();
    Line(client, "CERT RELOAD");
    EXPECT_TRUE(client.WaitForText("TLS certificate reloaded from")) << client.TakeText();
    EXPECT_EQ(engine().tls().fingerprint(), fingerprint) << "the same files, the same certificate";

    Line(client, "EXIT");
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(PumpUntil([&] { return !telnet().sessionOpen(); }));
}

// CERT on the console: the certificate's path and its fingerprint on two
// lines, in the window and in the log file, with a real line break.
TEST_F(TelnetTlsTest, ConsoleCertShowsPathAndFingerprintOnTwoLines) {
    const std::string answer = "TLS certificate " + engine().tls().certificateFile().string() +
                               "\r\nSHA-256 fingerprint " + engine().tls().fingerprint();
    const std::vector<LogLine> lines = Run("cert");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), (LogLine{true, answer}));
    const std::string file = ReadWholeFile(engine().log().LogsFolder() / "$server$.log").value_or("");
    EXPECT_NE(file.find(answer + "\r\n"), std::string::npos) << file;
    EXPECT_EQ(file.find("\\x0D"), std::string::npos) << file;
}

TEST_F(TelnetTlsTest, APlainTelnetClientOnTheTlsPortIsClosed) {
    RawTelnet plain(telnet(), telnet().tlsPort());
    plain.Send("secret\r\n");
    EXPECT_TRUE(plain.ClosedByServer(5000));
    EXPECT_TRUE(PumpUntil([&] { return !telnet().sessionOpen(); }));
    EXPECT_FALSE(telnet().authenticated());
    // The log names the peer as the chat port's log does: address and port.
    const std::string named = "TLS handshake with IP 127.0.0.1, port " + std::to_string(plain.localPort()) + " failed";
    const std::vector<LogLine> lines = Since(0);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const LogLine& line) { return line.text.find(named) != std::string::npos; }));
    // The plain port still works.
    RawTelnet next(telnet(), rport());
    EXPECT_TRUE(next.WaitFor("Enter password: "));
}

TEST_F(TelnetTlsTest, ThePlainPortAnswersOnIpv6Loopback) {
    if (!HaveIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback";
    const int fd = ConnectTo("::1", rport());
    ASSERT_GE(fd, 0);
    std::string received;
    char buffer[4096];
    EXPECT_TRUE(PumpUntil([&] {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        return received.find("Enter password: ") != std::string::npos;
    }));
    EXPECT_EQ(telnet().address(), "::1");
    EXPECT_TRUE(LogHas("<Open remote Telnet session from IP ::1>"));
    ::close(fd);
}

}  // namespace
}  // namespace quorix::testing
