// Encrypted connections and IPv6: the trusted-certificates file on its own,
// then the client against a Python peer on 127.0.0.1 and [::1] with a
// certificate made by openssl (first use, kept trust, changed certificate,
// nobody to ask, no plain fall-back), and plain connections over IPv6.

#include <gtest/gtest.h>

#include <QTcpSocket>

#include "client/core/server_trust.h"
#include "client/settings/server_address.h"
#include "common/atomic_file.h"
#include "protocol/frame.h"
#include "client_fixture.h"
#include "tls_fixture.h"

namespace quorix::client {
namespace {

using test::CoreHarness;
using test::TempDir;
using test::WaitFor;
using tlstest::SecureClientIni;
using tlstest::TestCertificate;
using tlstest::TlsPeer;

// Two fingerprints made from 32 repeated bytes. The text is 32 upper-case hex pairs joined by 31
// colons, so 95 characters.
const std::string kOld = FingerprintText(std::string(32, '\x11'));
const std::string kNew = FingerprintText(std::string(32, '\xAB'));

// ValidFingerprint rejects empty and short text, text without colons, and a single lower-case
// digit.
TEST(ServerTrust, FingerprintText) {
    EXPECT_EQ(kNew.size(), 95u);
    EXPECT_EQ(kNew.substr(0, 9), "AB:AB:AB:");
    EXPECT_TRUE(ValidFingerprint(kNew));
    for (const char* bad : {"", "AB", "ab:AB:AB", "ABCD"}) EXPECT_FALSE(ValidFingerprint(bad)) << bad;
    std::string lower = kNew;
    lower[0] = 'a';
    EXPECT_FALSE(ValidFingerprint(lower));
}

// Trust is keyed by host and port together. A Changed verdict also returns the stored fingerprint.
// Accepting again replaces that host and port's entry; the file holds one "host port fingerprint"
// line per server, and the replaced entry comes after the other.
TEST(ServerTrust, FirstUseKeptChangedAndAcceptedOnPurpose) {
    TempDir dir;
    ServerTrust trust(dir.path() / "trusted.dat");
    using V = ServerTrust::Verdict;
    EXPECT_EQ(trust.Check("::1", 2006, kOld).verdict, V::FirstUse);
    ASSERT_TRUE(trust.Accept("::1", 2006, kOld));
    EXPECT_EQ(trust.Check("::1", 2006, kOld).verdict, V::Trusted);
    // The same host on another port, or another host, is a server of its own.
    EXPECT_EQ(trust.Check("::1", 2007, kOld).verdict, V::FirstUse);
    EXPECT_EQ(trust.Check("127.0.0.1", 2006, kOld).verdict, V::FirstUse);
    const auto changed = trust.Check("::1", 2006, kNew);
    EXPECT_EQ(changed.verdict, V::Changed);
    EXPECT_EQ(changed.stored, kOld);
    // Accepting the new one replaces the old one; other servers stay.
    ASSERT_TRUE(trust.Accept("127.0.0.1", 2006, kOld));
    ASSERT_TRUE(trust.Accept("::1", 2006, kNew));
    EXPECT_EQ(trust.Check("::1", 2006, kNew).verdict, V::Trusted);
    EXPECT_EQ(trust.Check("::1", 2006, kOld).verdict, V::Changed);
    EXPECT_EQ(trust.Check("127.0.0.1", 2006, kOld).verdict, V::Trusted);
    EXPECT_EQ(test::ReadFile(trust.file()), "127.0.0.1 2006 " + kOld + "\n::1 2006 " + kNew + "\n");
}

// A garbage line is kept and never matches. A line with a bad port does not hide a later good line
// for the same server, which gives Changed. A file of 2 << 20 bytes is Unreadable: Accept refuses
// it and leaves its content untouched.
TEST(ServerTrust, CorruptFilesDecideNothingAndLoseNothing) {
    struct Case {
        const char* what;
        std::string content;
        ServerTrust::Verdict verdict;  // for 10.0.0.1:2006 with kNew
        bool acceptable;
    };
    const Case cases[] = {
        {"garbage lines are kept and never match", "garbage\n\x01\x02\x03\n10.0.0.1 2006 not-a-fingerprint\n",
         ServerTrust::Verdict::FirstUse, true},
        {"a malformed line does not hide a good one", "10.0.0.1 x " + kOld + "\n10.0.0.1 2006 " + kOld + "\n",
         ServerTrust::Verdict::Changed, true},
        {"a file too large to be ours is left alone", std::string(2 << 20, 'x'), ServerTrust::Verdict::Unreadable, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ServerTrust trust(dir.path() / "trusted.dat");
        test::WriteFile(trust.file(), c.content);
        EXPECT_EQ(trust.Check("10.0.0.1", 2006, kNew).verdict, c.verdict) << c.what;
        EXPECT_EQ(trust.Accept("10.0.0.1", 2006, kNew), c.acceptable) << c.what;
        const std::string after = test::ReadFile(trust.file());
        if (!c.acceptable) {
            EXPECT_EQ(after, c.content) << c.what;
            continue;
        }
        EXPECT_EQ(trust.Check("10.0.0.1", 2006, kNew).verdict, ServerTrust::Verdict::Trusted) << c.what;
        // After a successful Accept, the garbage and malformed lines are still in the file.
        for (std::string_view line : {std::string_view("garbage"), std::string_view("10.0.0.1 x ")})
            if (c.content.find(line) != std::string::npos) EXPECT_NE(after.find(line), std::string::npos) << c.what;
    }
    // Nothing but a fingerprint is stored.
    TempDir dir;
    ServerTrust trust(dir.path() / "trusted.dat");
    // A value that is not a fingerprint, or a host containing a space, is refused before any file
    // is created.
    EXPECT_FALSE(trust.Accept("10.0.0.1", 2006, "AB:CD"));
    EXPECT_FALSE(trust.Accept("bad host", 2006, kNew));
    EXPECT_FALSE(std::filesystem::exists(trust.file()));
}

// Leading zeros in IPv4 parts are dropped. "::1" and full IPv6 forms are compressed. IPv6 is
// stored in brackets only when a port follows. Ports must lie in 1..65535, and port 0 stands for
// none. Among names, "localhost" passes but "chatserver" does not.
TEST(ServerAddresses, FormsAndTargets) {
    struct Case {
        const char* text;
        bool valid;
        AddressKind kind;
        const char* host;
        int port;
        const char* stored;
    };
    const Case cases[] = {
        {"10.0.0.1", true, AddressKind::IPv4, "10.0.0.1", 0, "10.0.0.1"},
        {"010.0.0.1:2004", true, AddressKind::IPv4, "10.0.0.1", 2004, "10.0.0.1:2004"},
        {"::1", true, AddressKind::IPv6, "::1", 0, "::1"},
        {"[::1]", true, AddressKind::IPv6, "::1", 0, "::1"},
        {"[::1]:2006", true, AddressKind::IPv6, "::1", 2006, "[::1]:2006"},
        {"[0:0:0:0:0:0:0:1]:7", true, AddressKind::IPv6, "::1", 7, "[::1]:7"},
        {"fe80::1:2", true, AddressKind::IPv6, "fe80::1:2", 0, "fe80::1:2"},
        {"localhost", true, AddressKind::HostName, "localhost", 0, "localhost"},
        {"chat.example.org:2006", true, AddressKind::HostName, "chat.example.org", 2006, "chat.example.org:2006"},
        {"[::1]:", false}, {"[::1]:0", false}, {"[::1]:65536", false}, {"[::1", false}, {"[::1]x", false},
        {"[localhost]", false}, {"::1:2004:x", false}, {":::", false}, {"10.0.0.255", false}, {"1.2.3", false},
        {"1.2.3.4.5", false}, {"-host.org", false}, {"host-.org", false}, {"a..b", false}, {"ho st", false}, {"chatserver", false},
        {"host:", false}, {"host:99999", false}, {"", false}, {"[]", false},
    };
    for (const Case& c : cases) {
        const auto a = ParseServerAddress(c.text);
        ASSERT_EQ(a.has_value(), c.valid) << c.text;
        if (!a) continue;
        EXPECT_EQ(a->kind, c.kind) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_EQ(FormatServerAddress(*a), c.stored) << c.text;
    }
    // Where the client connects: the secure port wins, then the address's
    // port, then Port.
    ClientSettings s;
    s.port = 2004;
    s.servers = {{"[::1]:3000", "A", 0}, {"[::1]:3000", "B", 2006}, {"chat.example.org", "C", 0}};
    struct Target {
        int host;
        ConnectTarget expected;
    };
    for (const Target& t : {Target{1, {"::1", 3000, false}}, Target{2, {"::1", 2006, true}},
                            Target{3, {"chat.example.org", 2004, false}}}) {
        s.hostIndex = t.host;
        s.host = CurrentServerAddress(s);
        const ConnectTarget got = CurrentTarget(s);
        EXPECT_EQ(got.host, t.expected.host) << t.host;
        EXPECT_EQ(got.port, t.expected.port) << t.host;
        EXPECT_EQ(got.secure, t.expected.secure) << t.host;
    }
}

TEST(ServerAddresses, SecurePortsBesideTheEntriesOfClientIni) {
    TempDir dir;
    const auto ini = dir.path() / "client.ini";
    // A file of the plain kind reads as before and gets no new keys.
    const std::string plain = "[servers]\r\ncount=2\r\n1=10.0.0.1 A\r\n2=::1 B\r\n[network]\r\nHost=2\r\n";
    test::WriteFile(ini, plain);
    ClientSettings s = LoadSettings(ini);
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.servers[1].address, "::1");
    EXPECT_EQ(s.servers[1].securePort, 0);
    ASSERT_TRUE(SaveSettings(ini, s));
    EXPECT_EQ(test::ReadFile(ini).find("Secure"), std::string::npos);
    // A secure entry round-trips; a bad value reads as plain.
    s.servers[1].securePort = 2006;
    ASSERT_TRUE(SaveSettings(ini, s));
    EXPECT_EQ(LoadSettings(ini).servers[1].securePort, 2006);
    s.servers[1].securePort = 0;
    ASSERT_TRUE(SaveSettings(ini, s));
    EXPECT_EQ(LoadSettings(ini).servers[1].securePort, 0);
    for (const char* bad : {"70000", "-1", "x"}) {
        // A second [servers] section supplies Secure2. Out-of-range and non-numeric values read as
        // 0.
        test::WriteFile(ini, plain + "[servers]\r\nSecure2=" + bad + "\r\n");
        EXPECT_EQ(LoadSettings(ini).servers[1].securePort, 0) << bad;
    }
}

// The first frame a peer printed, decoded: the message (code + payload).
std::string FrameMessage(const std::string& line) {
    // The peer prints "FRAME " followed by the hex of a whole frame. Skipping kFrameHeaderSize
    // bytes leaves the code byte and payload. Any other line gives an empty string.
    if (!line.starts_with("FRAME ")) return {};
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(line.substr(6)));
    return std::string(bytes.constData() + protocol::kFrameHeaderSize, bytes.size() - protocol::kFrameHeaderSize);
}

// True when any log text contains part.
bool LogHasPart(const CoreHarness& h, std::string_view part) {
    for (const std::string& t : h.LogTexts())
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// Each test runs once against the IPv4 loopback host and once against the IPv6 loopback host.
class SecureConnection : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        test::TestApp();
        // Skips when the tools that build the certificate and the peer are missing, or when the
        // machine has no "::1".
        if (!tlstest::TlsToolsAvailable()) GTEST_SKIP() << "openssl or python3 missing";
        if (host() == "::1" && !tlstest::HasIPv6Loopback()) GTEST_SKIP() << "no ::1 on this machine";
    }
    std::string host() const { return GetParam(); }
    // The servers-list form of the host.
    std::string address() const { return host() == "::1" ? "[::1]" : host(); }
    std::string family() const { return host() == "::1" ? "IPv6" : "IPv4"; }
};

// On first use the client asks with an empty stored fingerprint. It stays Offline, and the peer
// records a failed handshake. Answering yes stores the fingerprint and connects again. The peer
// then reads the login frame, code 0x02 with "Ann" between \x08 separators, and the log names TLS
// 1.3 and the family.
TEST_P(SecureConnection, FirstUseAsksThenLogsInOverTheEncryptedLink) {
    TestCertificate certificate;
    TlsPeer peer(host(), &certificate);
    ASSERT_GT(peer.port(), 0);
    CoreHarness h(SecureClientIni(address(), peer.port(), "Ann"));
    std::vector<TrustQuestion> asked;
    QObject::connect(&h.core->state(), &ClientState::trustQuestionAsked,
                     [&](const TrustQuestion& q) { asked.push_back(q); });
    h.core->EnableTrustQuestions(true);
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0].host, host());
    EXPECT_EQ(asked[0].port, peer.port());
    EXPECT_EQ(asked[0].fingerprint, certificate.fingerprint());  // as openssl prints it
    EXPECT_TRUE(asked[0].stored.empty());
    EXPECT_TRUE(LogHasPart(h, certificate.fingerprint()));
    EXPECT_EQ(h.core->state().phase, Phase::Offline);
    // The refused handshake carried nothing: the peer read no frame.
    ASSERT_TRUE(peer.WaitLines(1));
    EXPECT_TRUE(peer.lines()[0].starts_with("FAILED")) << peer.lines()[0];

    h.core->AnswerTrust(asked[0], true);
    ASSERT_TRUE(peer.WaitLines(2));
    const std::string login = FrameMessage(peer.lines()[1]);
    ASSERT_FALSE(login.empty()) << peer.lines()[1];
    EXPECT_EQ(login[0], '\x02');
    EXPECT_NE(login.find("\x08" "Ann\x08"), std::string::npos);
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::Connected; }));
    EXPECT_TRUE(h.core->state().link.encrypted);
    EXPECT_EQ(h.core->state().link.family, family());
    EXPECT_TRUE(LogHasPart(h, "Encrypted connection (TLS 1.3) over " + family() + " to " + address() + ":" +
                                  std::to_string(peer.port())));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(ServerTrust(h.core->folders().trustFile()).Check(host(), peer.port(), certificate.fingerprint()).verdict,
              ServerTrust::Verdict::Trusted);
}

// The peer shows the second certificate while the first is stored. Each attempt asks and fails
// until the user says yes. After that, closing and reconnecting asks nothing more.
TEST_P(SecureConnection, KeptTrustConnectsAndAChangedCertificateIsRefusedUntilAccepted) {
    TestCertificate first, second;
    TlsPeer peer(host(), &second);
    ASSERT_GT(peer.port(), 0);
    CoreHarness h(SecureClientIni(address(), peer.port(), "Ann"));
    std::vector<TrustQuestion> asked;
    QObject::connect(&h.core->state(), &ClientState::trustQuestionAsked,
                     [&](const TrustQuestion& q) { asked.push_back(q); });
    h.core->EnableTrustQuestions(true);
    ServerTrust trust(h.core->folders().trustFile());
    ASSERT_TRUE(trust.Accept(host(), peer.port(), first.fingerprint()));

    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0].stored, first.fingerprint());
    EXPECT_EQ(asked[0].fingerprint, second.fingerprint());
    // The warning names both.
    bool named = false;
    for (const std::string& t : h.LogTexts())
        named |= t.starts_with("WARNING") && t.find(first.fingerprint()) != std::string::npos &&
                 t.find(second.fingerprint()) != std::string::npos;
    EXPECT_TRUE(named);
    // Saying no keeps the old certificate and the client offline; connecting
    // again asks again.
    h.core->AnswerTrust(asked[0], false);
    EXPECT_EQ(trust.Check(host(), peer.port(), first.fingerprint()).verdict, ServerTrust::Verdict::Trusted);
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }));
    ASSERT_TRUE(peer.WaitLines(2));
    for (const std::string& line : peer.lines()) EXPECT_TRUE(line.starts_with("FAILED")) << line;

    h.core->AnswerTrust(asked[1], true);
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::Connected; }));
    ASSERT_TRUE(peer.WaitLines(3));
    EXPECT_FALSE(FrameMessage(peer.lines()[2]).empty());
    // Kept from now on: the next connection asks nothing.
    h.core->CloseConnection();
    h.core->Connect();
    ASSERT_TRUE(peer.WaitLines(4));
    EXPECT_FALSE(FrameMessage(peer.lines()[3]).empty());
    EXPECT_EQ(asked.size(), 2u);
}

// Without EnableTrustQuestions there is nobody to ask. The connection is refused with a log line,
// and no trust file is written.
TEST_P(SecureConnection, WithNobodyToAskTheConnectionIsRefusedAndLogged) {
    TestCertificate certificate;
    TlsPeer peer(host(), &certificate);
    ASSERT_GT(peer.port(), 0);
    CoreHarness h(SecureClientIni(address(), peer.port(), "Ann"));
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return LogHasPart(h, "nobody here can be asked"); }));
    ASSERT_TRUE(peer.WaitLines(1));
    EXPECT_TRUE(peer.lines()[0].starts_with("FAILED"));
    EXPECT_FALSE(std::filesystem::exists(h.core->folders().trustFile()));
}

TEST_P(SecureConnection, ASecureEntryNeverSpeaksPlainToAPlainServer) {
    // A null certificate makes a plain peer. It reports the first byte it reads, which is 16 here:
    // a handshake start, not a frame. The client never falls back to plain.
    TlsPeer peer(host(), nullptr);
    ASSERT_GT(peer.port(), 0);
    CoreHarness h(SecureClientIni(address(), peer.port(), "Ann"));
    h.core->EnableTrustQuestions(true);
    h.core->Connect();
    // The plain peer reads the start of a handshake, never a chat frame.
    ASSERT_TRUE(peer.WaitLines(1));
    EXPECT_EQ(peer.lines()[0], "FAILED ValueError first byte 16");  // a TLS handshake record
    EXPECT_NE(h.core->state().phase, Phase::Connected);
}

TEST_P(SecureConnection, PlainEntryConnectsAndShowsTheFamily) {
    TlsPeer peer(host(), nullptr);
    ASSERT_GT(peer.port(), 0);
    // The port is carried in the address and the secure port is 0, so the entry is plain.
    CoreHarness h(SecureClientIni(address() + ":" + std::to_string(peer.port()), 0, "Ann"));
    h.core->Connect();
    ASSERT_TRUE(peer.WaitLines(1));
    EXPECT_EQ(FrameMessage(peer.lines()[0])[0], '\x02');
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::Connected; }));
    EXPECT_FALSE(h.core->state().link.encrypted);
    EXPECT_TRUE(LogHasPart(h, "Plain connection over " + family() + " to " + address() + ":" + std::to_string(peer.port())));
}

// Starts the real chat server with an encrypted port beside its plain one;
// that port, or 0 when the server does not listen on it at `host`.
int StartWithEncryptedPort(test::ChatServer& server, const std::string& host) {
    // Sets tlsport in the server's network keys, then probes it with 200 ms connects for up to
    // 3000 ms. Returns 0 when the server fails to start or never listens on host.
    const int tlsPort = test::FreePort();
    server.networkKeys = "tlsport=" + std::to_string(tlsPort) + "\r\n";
    if (!server.Start()) return 0;
    const bool listening = WaitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QString::fromStdString(host), static_cast<quint16>(tlsPort));
            const bool ok = probe.waitForConnected(200);
            probe.abort();
            return ok;
        },
        3000);
    return listening ? tlsPort : 0;
}

int LogCount(const CoreHarness& h, std::string_view part) {
    int count = 0;
    // Each log text containing part adds 1.
    for (const std::string& t : h.LogTexts()) count += t.find(part) != std::string::npos;
    return count;
}

// The real chat server's encrypted port, with the certificate it makes for
// itself. A server without one (no TLS listener on `tlsport`) skips.
TEST_P(SecureConnection, LogsInToTheRealServerOverItsEncryptedPort) {
    // Against the real server the client must reach LoggedIn over TLS. A second connection must
    // not ask again.
    if (!test::ChatServer::Available()) GTEST_SKIP() << "server program not built";
    test::ChatServer server;
    const int tlsPort = StartWithEncryptedPort(server, host());
    if (tlsPort == 0) GTEST_SKIP() << "this server has no encrypted port on " << address();

    CoreHarness h(SecureClientIni(address(), tlsPort, "Ann"));
    std::vector<TrustQuestion> asked;
    QObject::connect(&h.core->state(), &ClientState::trustQuestionAsked,
                     [&](const TrustQuestion& q) { asked.push_back(q); });
    h.core->EnableTrustQuestions(true);
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    EXPECT_TRUE(ValidFingerprint(asked[0].fingerprint));
    h.core->AnswerTrust(asked[0], true);
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
    EXPECT_TRUE(h.core->state().link.encrypted);
    EXPECT_EQ(h.core->state().link.family, family());
    // The next connection needs no question.
    h.core->CloseConnection();
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
    EXPECT_EQ(asked.size(), 1u);
}

// A plain entry for the encrypted port, and an encrypted one for the plain
// port: the user reads what to change, in the program's words, not the TLS
// library's; the plain case once, not at every attempt.
TEST_P(SecureConnection, AMismatchedSecureChoiceIsExplained) {
    if (!test::ChatServer::Available()) GTEST_SKIP() << "server program not built";
    test::ChatServer server;
    const int tlsPort = StartWithEncryptedPort(server, host());
    if (tlsPort == 0) GTEST_SKIP() << "this server has no encrypted port on " << address();
    const std::string plainHint = "closed the connection without answering";
    const std::string secureHint = "did not answer the secure handshake";

    // A plain client on the encrypted port is disconnected twice, yet its hint appears once, after
    // the address and port.
    CoreHarness plain(SecureClientIni(address() + ":" + std::to_string(tlsPort), 0, "Ann"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        plain.core->Connect();
        ASSERT_TRUE(WaitFor([&] { return LogCount(plain, "Disconnected") == attempt; })) << attempt;
    }
    EXPECT_EQ(LogCount(plain, plainHint), 1);
    EXPECT_TRUE(LogHasPart(plain, address() + ":" + std::to_string(tlsPort) + " " + plainHint));

    // A secure client on the plain port gets its own hint, with no OpenSSL "SSL routines" text and
    // no plain hint.
    CoreHarness secure(SecureClientIni(address(), server.port(), "Bob"));
    secure.core->EnableTrustQuestions(true);
    secure.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return LogHasPart(secure, secureHint); }));
    EXPECT_FALSE(LogHasPart(secure, "SSL routines"));
    EXPECT_EQ(LogCount(secure, plainHint), 0);
    // A server that answers clears nothing it should not: a good login says no hint.
    CoreHarness good(SecureClientIni(address() + ":" + std::to_string(server.port()), 0, "Cid"));
    good.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return good.core->state().phase == Phase::LoggedIn; }));
    EXPECT_EQ(LogCount(good, plainHint) + LogCount(good, secureHint), 0);
}

// Names each instance IPv4 or IPv6 by its index in the value list.
INSTANTIATE_TEST_SUITE_P(Loopback, SecureConnection, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.index == 0 ? "IPv4" : "IPv6"); });

}  // namespace
}  // namespace quorix::client
