// The chat over TLS: real handshakes on loopback (OpenSSL's client side and
// the openssl command), the same frames as on the plain port, the
// certificate made at the first start and read again on demand, and the
// faults a TLS port meets: garbage, the wrong protocol, handshakes left
// open or started by the thousand.

#include "chat_fixture.h"
#include "tls_client.h"

#include "common/atomic_file.h"
#include "protocol/requests.h"
#include "server/core/certificate_fingerprint.h"
#include "server/core/net/tls_certificate.h"

#include <QProcess>

#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix::testing {
namespace {

constexpr uint8_t kLoggedIn = 20;
constexpr uint8_t kPong = 24;
constexpr uint8_t kChanMsg = 18;
// 32 pairs of uppercase hex digits joined by 31 colons, the shape of a SHA-256 fingerprint as
// Fingerprint prints it.
const std::regex kFingerprint("([0-9A-F]{2}:){31}[0-9A-F]{2}");

class TlsChatTest : public ChatServerTest {
protected:
    bool WantsTls() const override { return true; }
    void SetUp() override {
        ChatServerTest::SetUp();
        // A fatal failure in SetUp stops the test before its body runs, so no test here uses a
        // closed TLS port.
        ASSERT_NE(engine().tlsPort(), 0) << "TLS port not open";
    }
    // A failed handshake is recorded but not fatal, so the returned client may be unusable and
    // later checks fail in its place.
    std::unique_ptr<TlsTestClient> TlsConnect(const std::string& address = "127.0.0.1") {
        auto client = std::make_unique<TlsTestClient>(engine().tlsPort(), address);
        EXPECT_TRUE(client->Handshake()) << "handshake failed";
        return client;
    }
    std::unique_ptr<TlsTestClient> TlsLoggedIn(const std::string& nick) {
        auto client = TlsConnect();
        EXPECT_TRUE(client->Login(nick)) << nick << " did not log in over TLS";
        return client;
    }
    // Writes a new self-signed pair and names it in server.ini.
    void UseNewCertificate(const std::string& name) {
        const auto cert = dir() / (name + ".pem");
        const auto key = dir() / (name + ".key");
        // An empty string means success; any other text is the error the assertion prints.
        ASSERT_EQ(net::MakeSelfSignedCertificate(cert, key, name), "");
        Configure(cert, key);
    }
    void Configure(const std::filesystem::path& cert, const std::filesystem::path& key) {
        // Appends rather than rewrites, so the fixture's own settings stay; a second call adds a
        // second [tls] section.
        std::ofstream ini(dir() / "server.ini", std::ios::app | std::ios::binary);
        ini << "[tls]\r\ncertificate=" << cert.string() << "\r\nkey=" << key.string() << "\r\n";
    }
    // A ping answered by a pong shows that the connection and its TLS session still carry frames
    // both ways.
    bool Answers(TlsTestClient& client) {
        client.Send(protocol::BuildPing());
        return !client.NextWithCode(kPong).empty();
    }
};

TEST_F(TlsChatTest, OpensslClientLogsInThroughTheTlsPort) {
    QProcess openssl;
    // The openssl command is a client built apart from this code; the test is skipped when it
    // cannot start.
    openssl.start("openssl", {"s_client", "-connect", "127.0.0.1:" + QString::number(engine().tlsPort()), "-quiet",
                              "-no_ign_eof"});
    if (!openssl.waitForStarted(5000)) GTEST_SKIP() << "no openssl command";
    protocol::LoginRequest login;
    login.nickname = "sclient";
    const std::string frame = protocol::EncodeFrame(protocol::BuildLogin(login));
    openssl.write(frame.data(), static_cast<qint64>(frame.size()));
    // LOGGEDIN is a frame holding only code 20, searched for as encoded bytes in the command's raw
    // output.
    const std::string loggedIn = protocol::EncodeFrame(std::string(1, static_cast<char>(kLoggedIn)));
    std::string out;
    EXPECT_TRUE(PumpUntil([&] {
        openssl.waitForReadyRead(5);
        out += openssl.readAllStandardOutput().toStdString();
        return out.find(loggedIn) != std::string::npos;
    }, 20000)) << "no LOGGEDIN; the client printed: " << openssl.readAllStandardError().toStdString();
    ASSERT_NE(engine().state().FindUserByNick("sclient"), nullptr);
    EXPECT_EQ(User("sclient").address, "127.0.0.1");
    // Closing its input first, then killing it, makes sure the command exits even if it ignores
    // end of input.
    openssl.closeWriteChannel();
    openssl.kill();
    openssl.waitForFinished(5000);
}

TEST_F(TlsChatTest, TlsAndPlainMembersGetTheSameFrames) {
    auto secure = TlsLoggedIn("secure");
    EXPECT_EQ(secure->Fingerprint(), engine().tls().fingerprint());
    EXPECT_TRUE(std::regex_match(engine().tls().fingerprint(), kFingerprint));
    auto plain = LoggedIn("plain");
    // The same join goes through each connection, once per function in the list, so both members
    // enter lobby the same way.
    for (const auto& send : {std::function<void(std::string_view)>([&](std::string_view m) { secure->Send(m); }),
                             std::function<void(std::string_view)>([&](std::string_view m) { plain->Send(m); })})
        send(protocol::BuildJoin({"lobby", "", ""}));
    // Waits until the server counts both members, so the message below reaches both.
    ASSERT_TRUE(PumpUntil([&] { return engine().state().FindChannel("lobby") &&
                                       engine().state().FindChannel("lobby")->memberCount == 2; }));
    plain->Drain();
    secure->TakeText();
    plain->Send(protocol::BuildMsg("lobby", "hello"));
    const std::string toSecure = secure->NextWithCode(kChanMsg);
    EXPECT_FALSE(toSecure.empty());
    // The TLS member receives byte for byte the frame the plain member receives, and the plain
    // sender gets its own channel message too.
    EXPECT_EQ(toSecure, plain->NextWithCode(kChanMsg));
    EXPECT_EQ(User("secure").address, "127.0.0.1");
}

TEST_F(TlsChatTest, ABurstOfLargeMessagesArrivesWholeAndInOrder) {
    auto client = TlsLoggedIn("big");
    constexpr int kMessages = 40;
    for (int i = 0; i < kMessages; ++i)
        engine().SendToUser(User("big"), "\x11" + std::string(60000, static_cast<char>('a' + i % 26)));
    for (int i = 0; i < kMessages; ++i) {
        const std::string m = client->NextWithCode(0x11, 10000);
        ASSERT_EQ(m.size(), 60001u) << i;
        EXPECT_EQ(m[1], static_cast<char>('a' + i % 26)) << i;
    }
    EXPECT_TRUE(Answers(*client));
}

TEST_F(TlsChatTest, ASecondConnectionResumesTheSession) {
    SSL_SESSION* session = nullptr;
    {
        auto first = TlsLoggedIn("first");  // a session ticket comes after the handshake
        EXPECT_FALSE(first->Resumed());
        // TakeSession takes its own reference, so the session outlives `first`, whose destructor
        // closes with a farewell so the session stays resumable.
        session = first->TakeSession();
    }
    ASSERT_NE(session, nullptr);
    TlsTestClient second(engine().tlsPort(), "127.0.0.1", session);
    ASSERT_TRUE(second.Handshake());
    EXPECT_TRUE(second.Resumed());
    EXPECT_TRUE(second.Login("second"));
    // The reference from TakeSession belongs to the test and is freed here.
    SSL_SESSION_free(session);
}

TEST_F(TlsChatTest, ReloadKeepsConnectedClientsAndNewHandshakesSeeTheNewCertificate) {
    constexpr int kClients = 100;
    const std::string before = engine().tls().fingerprint();
    std::vector<std::unique_ptr<TlsTestClient>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(TlsLoggedIn("u" + std::to_string(i)));
    // The 100 TLS members plus one user already present, hence kClients + 1.
    ASSERT_EQ(engine().state().userCount(), kClients + 1);

    UseNewCertificate("renewed");
    const std::string answer = engine().ReloadCertificate();
    EXPECT_NE(answer.find("reloaded"), std::string::npos) << answer;
    const std::string after = engine().tls().fingerprint();
    EXPECT_NE(after, before);
    // The reload answer names the new fingerprint.
    EXPECT_NE(answer.find(after), std::string::npos) << answer;

    // Every connection made before the reload still answers; only new handshakes get the new
    // certificate.
    for (auto& c : clients) EXPECT_TRUE(Answers(*c));
    EXPECT_EQ(engine().state().userCount(), kClients + 1);
    auto fresh = TlsConnect();
    EXPECT_EQ(fresh->Fingerprint(), after);
}

// One failing case: a test name, a function that spoils the files server.ini names, and text the
// reload answer must contain.
struct BadReload {
    const char* name;
    // Spoils the configured files: the server.ini names `cert` and `key`.
    std::function<void(const std::filesystem::path& cert, const std::filesystem::path& key)> spoil;
    const char* reason;
};

class FailedReloadTest : public TlsChatTest, public ::testing::WithParamInterface<BadReload> {};

// A failed reload must keep the old certificate for both the connected member and a new handshake,
// and log its answer exactly once.
TEST_P(FailedReloadTest, KeepsTheCertificateInUse) {
    const std::string before = engine().tls().fingerprint();
    auto connected = TlsLoggedIn("stays");
    const auto cert = dir() / "next.pem";
    const auto key = dir() / "next.key";
    ASSERT_EQ(net::MakeSelfSignedCertificate(cert, key, "next"), "");
    Configure(cert, key);
    // The files are spoiled after server.ini names them, so the reload reads broken files rather
    // than missing settings.
    GetParam().spoil(cert, key);

    const std::string answer = engine().ReloadCertificate();
    EXPECT_NE(answer.find("not reloaded"), std::string::npos) << answer;
    EXPECT_NE(answer.find(GetParam().reason), std::string::npos) << answer;
    EXPECT_NE(answer.find("the one in use stays"), std::string::npos) << answer;
    EXPECT_EQ(LogLinesWith(answer), 1);
    EXPECT_EQ(engine().tls().fingerprint(), before);
    EXPECT_TRUE(Answers(*connected));
    EXPECT_EQ(TlsConnect()->Fingerprint(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Tls, FailedReloadTest,
    ::testing::Values(
        BadReload{"GarbageCertificate",
                  [](const auto& cert, const auto&) { WriteFileAtomically(cert, "not a certificate\n"); },
                  "holds no usable certificate"},
        BadReload{"KeyOfAnotherCertificate",
                  [](const auto&, const auto& key) {
                      // Makes other.pem with a new key written over `key`, so next.pem and the key
                      // in server.ini no longer match.
                      const auto other = key.parent_path() / "other";
                      ASSERT_EQ(net::MakeSelfSignedCertificate(other.string() + ".pem", key, "other"), "");
                  },
                  "does not belong to the certificate"},
        BadReload{"MissingKey", [](const auto&, const auto& key) { std::filesystem::remove(key); },
                  "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadStart {
    const char* name;
    std::string bytes;
};

class TlsBadInputTest : public TlsChatTest, public ::testing::WithParamInterface<BadStart> {};

// Bytes that are not a TLS handshake arrive on the TLS port; the server must close that socket,
// log one handshake line and keep the logged-in member.
TEST_P(TlsBadInputTest, IsClosedWithOneLogLineAndOthersGoOn) {
    auto other = TlsLoggedIn("other");
    const int fd = ConnectTo("127.0.0.1", engine().tlsPort());
    ASSERT_GE(fd, 0);
    ::send(fd, GetParam().bytes.data(), GetParam().bytes.size(), MSG_NOSIGNAL);
    char buffer[4096];
    EXPECT_TRUE(PumpUntil([&] {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // n == 0 is an orderly close, and any error other than EAGAIN, such as a reset, also
        // counts as closed; EAGAIN only means nothing has arrived yet.
        return n == 0 || (n < 0 && errno != EAGAIN);
    }, 10000)) << "not closed";
    ::close(fd);
    EXPECT_EQ(LogLinesWith("TLS handshake with IP 127.0.0.1"), 1);
    // Two users: `other` and the one already present.
    EXPECT_EQ(engine().state().userCount(), 2);
    EXPECT_TRUE(Answers(*other));
}

INSTANTIATE_TEST_SUITE_P(Tls, TlsBadInputTest,
                         ::testing::Values(BadStart{"PlainLogin", protocol::EncodeFrame(protocol::BuildLogin({}))},
                                           BadStart{"Garbage", std::string(300, '\xA5')},
                                           BadStart{"HttpRequest", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlsChatTest, TlsClientOnThePlainPortIsToldWhereToGo) {
    TlsTestClient wrong(port());
    // A TLS client on the plain chat port cannot finish its handshake; the server logs once,
    // naming the TLS port.
    EXPECT_FALSE(wrong.Handshake());
    EXPECT_TRUE(PumpUntil([&] { return LogLinesWith("began a TLS handshake on the plain chat port") == 1; }));
    EXPECT_EQ(LogLinesWith("(TLS is on port " + std::to_string(engine().tlsPort()) + ")"), 1);
}

TEST_F(TlsChatTest, AHandshakeLeftUnfinishedIsClosed) {
    // A 200 ms limit keeps the test short while three bytes of a record wait for more that never
    // comes.
    engine().tls().SetReadyTime(std::chrono::milliseconds(200));
    const int fd = ConnectTo("127.0.0.1", engine().tlsPort());
    ::send(fd, "\x16\x03\x01", 3, MSG_NOSIGNAL);  // the start of a record, and no more
    char buffer[64];
    EXPECT_TRUE(PumpUntil([&] {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN);
    }, 10000));
    ::close(fd);
    EXPECT_EQ(LogLinesWith("not finished in time; connection closed"), 1);
    // A count back at 0 shows the timed-out attempt no longer counts as a handshake.
    EXPECT_EQ(engine().tls().handshakes(), 0u);
}

TEST_F(TlsChatTest, AThousandHandshakesAtOnceAreBoundedPerAddress) {
    constexpr int kConnections = 1000;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Each loopback connection holds a client and a server descriptor, so the soft limit is raised
    // toward 3000, never above the hard limit; the test is skipped if that is still too few.
    if (limit.rlim_cur < 3 * kConnections) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 3 * kConnections);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < 3 * kConnections) GTEST_SKIP() << "too few descriptors";
    std::vector<int> fds;
    for (int i = 0; i < kConnections; ++i) fds.push_back(ConnectTo("127.0.0.1", engine().tlsPort()));
    // Open handshakes from one address stop at kMostHandshakesPerAddress, and the flood is logged
    // once.
    EXPECT_TRUE(PumpUntil([&] { return engine().tls().handshakes() == net::kMostHandshakesPerAddress &&
                                       LogLinesWith("TLS handshakes at once from 127.0.0.1") == 1; }, 20000));
    // Another address is not held up by them.
    TlsTestClient elsewhere(engine().tlsPort(), "127.0.0.1", nullptr, "127.0.0.2");
    EXPECT_TRUE(elsewhere.Handshake(10000));
    EXPECT_TRUE(elsewhere.Login("elsewhere"));
    for (int fd : fds) ::close(fd);
    // Closing the flood's sockets must bring the count of open handshakes back to 0.
    EXPECT_TRUE(PumpUntil([&] { return engine().tls().handshakes() == 0; }, 20000));
    EXPECT_EQ(LogLinesWith("TLS handshakes at once from 127.0.0.1"), 1) << "one line per flood";
}

// --- IPv6 ----------------------------------------------------------------------

TEST_F(TlsChatTest, PlainAndTlsChatOverIpv6Loopback) {
    if (!HaveIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback";
    auto secure = TlsConnect("::1");
    ASSERT_TRUE(secure->Login("six"));
    // The server records the IPv6 address of a TLS member as ::1.
    EXPECT_EQ(User("six").address, "::1");

    const int fd = ConnectTo("::1", port());
    ASSERT_GE(fd, 0);
    protocol::LoginRequest login;
    login.nickname = "plainsix";
    const std::string frame = protocol::EncodeFrame(protocol::BuildLogin(login));
    PumpFor(20);
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    const std::string loggedIn = protocol::EncodeFrame(std::string(1, static_cast<char>(kLoggedIn)));
    std::string received;
    char buffer[4096];
    EXPECT_TRUE(PumpUntil([&] {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        return received.find(loggedIn) != std::string::npos;
    }));
    ::close(fd);
    EXPECT_EQ(User("plainsix").address, "::1");
    // At least two such lines, one per client, whatever else is logged for ::1.
    EXPECT_GE(LogLinesWith("Client with IP ::1"), 2);
}

// --- the certificate of a first start --------------------------------------------

class TlsFirstStartTest : public ::testing::Test {
protected:
    // Runs an engine in a fresh temporary folder without the chat fixture, so the folder holds no
    // certificate at the first start.
    void SetUp() override { TestApp(); }
    // Writes a new server.ini with two free ports and any extra sections, and collects every log
    // line in `log`.
    std::unique_ptr<server::ServerEngine> Start(const std::string& extraIni = {}) {
        {
            std::ofstream ini(dir() / "server.ini", std::ios::binary);
            ini << "[network]\r\nport=" << FreeTcpPort() << "\r\ntlsport=" << FreeTcpPort()
                << "\r\n[options]\r\nautostart=1\r\nremoteadm=0\r\n" << extraIni;
        }
        auto engine = std::make_unique<server::ServerEngine>(dir(), [this](const std::string& line) {
            log.push_back(line);
        });
        engine->Startup();
        EXPECT_TRUE(PumpUntil([&] { return engine->serverRunning(); }));
        return engine;
    }
    int LinesWith(const std::string& text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    QTemporaryDir dir_;
    std::vector<std::string> log;
};

TEST_F(TlsFirstStartTest, MakesASelfSignedCertificateOnceAndReusesIt) {
    std::string first;
    {
        auto engine = Start();
        first = engine->tls().fingerprint();
        EXPECT_TRUE(std::regex_match(first, kFingerprint)) << first;
        // The first start makes the certificate and logs its fingerprint once.
        EXPECT_EQ(LinesWith("Made a self-signed TLS certificate"), 1);
        EXPECT_EQ(LinesWith("SHA-256 fingerprint " + first), 1);
        TlsTestClient client(engine->tlsPort());
        EXPECT_TRUE(client.Handshake());
        EXPECT_EQ(client.Fingerprint(), first);
        engine->Shutdown();
    }
    struct stat key{};
    ASSERT_EQ(::stat((dir() / "tls_key.pem").c_str(), &key), 0);
    // Only the owner's read and write bits, 0600.
    EXPECT_EQ(key.st_mode & 0777, 0600u) << "the key is the owner's alone";
    // Clearing the log makes the counts below refer to the second start only.
    log.clear();
    auto again = Start();
    // The second start on the same folder reads the saved files: same fingerprint, no "Made" line,
    // and the fingerprint logged again.
    EXPECT_EQ(again->tls().fingerprint(), first);
    EXPECT_EQ(LinesWith("Made a self-signed TLS certificate"), 0);
    EXPECT_EQ(LinesWith("SHA-256 fingerprint " + first), 1);
    again->Shutdown();
}

TEST_F(TlsFirstStartTest, AnUnwritableDataFolderLeavesTheTlsPortClosedAndTheChatRunning) {
    // A data "folder" that is a file can be written by nobody, root included.
    WriteFileAtomically(dir() / "blocked", "a file");
    // The data folder lies under a file, so no directory and no certificate can be created there.
    auto engine = Start("[dirs]\r\ndata=blocked/data/\r\n");
    EXPECT_EQ(engine->tlsPort(), 0);
    // Tried at the program's start and again when the service starts.
    EXPECT_GE(LinesWith("No TLS certificate: no self-signed certificate could be made: cannot write"), 1);
    // The TLS port is reported closed once, while the plain chat port still accepts a login.
    EXPECT_EQ(LinesWith("stays closed"), 1);
    TestClient plain(engine->listeningPort());
    EXPECT_TRUE(plain.Login("still"));
    engine->Shutdown();
}

// `server --fingerprint` beside a server that runs on the same folder: it
// prints what that server serves and writes nothing to its log.
TEST_F(TlsFirstStartTest, PrintingTheFingerprintLeavesTheRunningServersLogAlone) {
    auto engine = Start();
    const std::filesystem::path logFile = engine->log().LogsFolder() / "$server$.log";
    const std::optional<std::string> before = ReadWholeFile(logFile);
    ASSERT_TRUE(before.has_value() && !before->empty()) << "the running server keeps a log";
    std::ostringstream out, err;
    // Returns 0 and prints only the fingerprint and a newline on `out`, leaving `err` empty.
    EXPECT_EQ(server::PrintCertificateFingerprint(dir(), out, err), 0);
    EXPECT_EQ(out.str(), engine->tls().fingerprint() + "\n");
    EXPECT_EQ(err.str(), "");
    // The log file is unchanged, byte for byte, by the printing call.
    EXPECT_EQ(ReadWholeFile(logFile), before);
    engine->Shutdown();
}

}  // namespace
}  // namespace quorix::testing
