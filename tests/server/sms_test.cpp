// The SMS gateway: provider list file and numbering, GETMOBPROV, and SMS
// requests turned into e-mails received by a real SMTP server on 127.0.0.1.

#include "admin_fixture.h"

#include "common/atomic_file.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/server_settings.h"
#include "server/admin/sms/mobile_providers.h"
#include "server/admin/sms/provider_numbering.h"
#include "server/admin/sms/sms_gateway.h"
#include "server/admin/sms/sms_mail.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;
using server::MobileProviderList;
using server::MobileProviderRecord;

// --- provider list, numbering and mail pieces ---------------------------------

TEST(MobileProvidersTest, FileLinesAreCodeNameGate) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "mobile_providers.dat";
    MobileProviderList list;
    EXPECT_FALSE(list.LoadMobileProviders(file));  // missing: empty list
    EXPECT_EQ(list.count(), 0);

    // A 200-character name shows the name being cut to 128 characters, as the nine-digit code is
    // cut to eight.
    const std::string longName(200, 'n');
    // Each line is code|name|gate. Bars after the second stay in the gate, empty lines are
    // skipped, a bare LF also ends a line, and missing fields read as empty.
    WriteFileAtomically(file, "1|One|?@one.example\r\n"
                              "123456789|" + longName + "|?@two|with|bars\r\n"
                              "\r\n"
                              "3|NoGate\n"
                              "4\r\n");
    ASSERT_TRUE(list.LoadMobileProviders(file));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.providers()[0], (MobileProviderRecord{"1", "One", "?@one.example"}));
    EXPECT_EQ(list.providers()[1], (MobileProviderRecord{"12345678", std::string(128, 'n'), "?@two|with|bars"}));
    EXPECT_EQ(list.providers()[2], (MobileProviderRecord{"3", "NoGate", ""}));
    EXPECT_EQ(list.providers()[3], (MobileProviderRecord{"4", "", ""}));
    EXPECT_EQ(list.ProviderGate("1"), "?@one.example");
    EXPECT_EQ(list.ProviderName("12345678"), std::string(128, 'n'));
    EXPECT_EQ(list.ProviderGate("01"), "");  // codes compare exactly
    EXPECT_EQ(list.ProviderName("9"), "");

    // Saving and reloading gives the same records, written with CR LF line ends and the shortened
    // code.
    ASSERT_TRUE(list.SaveMobileProviders(file));
    MobileProviderList again;
    again.LoadMobileProviders(file);
    EXPECT_EQ(again.providers(), list.providers());
    EXPECT_TRUE(ReadWholeFile(file)->starts_with("1|One|?@one.example\r\n12345678|"));
}

// A failed load, whether of an absent file or of a folder, keeps the list that was loaded before
// it.
TEST(MobileProvidersTest, AFileThatCannotBeReadLeavesTheListAsItWas) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "mobile_providers.dat";
    ASSERT_TRUE(WriteFileAtomically(file, "1|One|?@one.example\r\n2|Two|?@two.example\r\n"));
    MobileProviderList list;
    ASSERT_TRUE(list.LoadMobileProviders(file));
    const std::vector<MobileProviderRecord> before = list.providers();
    for (const fs::path& unreadable : {fs::path(dir.path().toStdString()) / "missing.dat",
                                       fs::path(dir.path().toStdString())}) {  // a folder
        EXPECT_FALSE(list.LoadMobileProviders(unreadable)) << unreadable;
        EXPECT_EQ(list.providers(), before) << unreadable;
    }
}

// Add cleans the name so it cannot break the line format: a bar becomes a slash, and CR and LF are
// removed.
TEST(MobileProvidersTest, EditsKeepTheFileFormat) {
    MobileProviderList list;
    ASSERT_TRUE(list.Add({"2", "A|B\r\nC", "?@a"}));
    EXPECT_EQ(list.providers()[0].name, "A/BC");
    ASSERT_TRUE(list.Replace(0, "New", "x?@b"));
    EXPECT_EQ(list.providers()[0], (MobileProviderRecord{"2", "New", "x?@b"}));
    // Together with the first entry the list now holds 100, so the next Add is refused.
    for (int i = 1; i < 100; ++i) ASSERT_TRUE(list.Add({std::to_string(i + 2), "p", "?@p"}));
    EXPECT_FALSE(list.Add({"999", "one too many", "?@p"}));
    // Remove shifts later entries up, and an index past the end is refused.
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.providers()[0].code, "3");
    EXPECT_FALSE(list.Remove(500));
}

// BeginAddProvider offers unicalnum plus one, so 5 gives 6. An import raises unicalnum to the
// imported count only when it is smaller: 5 stays for 3, while 2 becomes 3.
TEST(ProviderNumberingTest, AddDialogAndImport) {
    server::ServerSettings s;
    s.unicalnum = "5";
    EXPECT_EQ(server::BeginAddProvider(s), "6");
    server::CancelAddProvider(s);
    EXPECT_EQ(s.unicalnum, "5");  // cancelling leaves it as it was
    server::RaiseNumberingAfterImport(s, 3);
    EXPECT_EQ(s.unicalnum, "5");
    s.unicalnum = "2";
    server::RaiseNumberingAfterImport(s, 3);
    EXPECT_EQ(s.unicalnum, "3");
}

// A provider needs a name and a gate holding ?@. A gate without either character, or with ? but no
// @, is refused.
TEST(ProviderNumberingTest, DialogRules) {
    EXPECT_TRUE(server::ProviderDialogAcceptable("Op", "?@gate.example"));
    EXPECT_FALSE(server::ProviderDialogAcceptable("", "?@gate.example"));
    EXPECT_FALSE(server::ProviderDialogAcceptable("Op", "gate.example"));
    EXPECT_FALSE(server::ProviderDialogAcceptable("Op", "?gate.example"));
    // Typing into the gate field admits lower-case letters, digits, - . _ ? @ and the backspace
    // and Enter keys, and rejects upper case, space and mail punctuation.
    for (char c : std::string("az09-._?@\b\r")) EXPECT_TRUE(server::GateKeyAccepted(c)) << int(c);
    for (char c : std::string("AZ |<>,; ")) EXPECT_FALSE(server::GateKeyAccepted(c)) << c;
}

struct DestinationCase {
    const char* gate;
    const char* phone;
    const char* address;
};

// Only the first ? is replaced by the phone number. A gate with no ? gets the number put in front,
// and an empty gate leaves the number alone.
TEST(SmsMailTest, PhoneNumberTakesThePlaceOfTheFirstQuestionMark) {
    const DestinationCase cases[] = {
        {"?@sms.example.net", "79001234567", "79001234567@sms.example.net"},
        {"sms+?@gate.example", "123", "sms+123@gate.example"},
        {"?x?@g", "5", "5x?@g"},
        {"@gate.example", "123", "123@gate.example"},
        {"", "123", "123"},
    };
    for (const DestinationCase& c : cases) EXPECT_EQ(server::DestinationAddress(c.gate, c.phone), c.address);
}

// Arguments run server address, nick, real name, user e-mail, recipient name, recipient address
// and body. CR and LF are dropped from every header value so none can start a new header, while
// the body keeps them.
TEST(SmsMailTest, HeaderValuesLoseLineBreaks) {
    server::SmsMail mail = server::BuildSmsMail("srv@example.org", "bob", "", "bob@x\r\n.org", "Mom\r\nBcc: a@b",
                                                "1\n2@gate", "text\r\nline two");
    EXPECT_EQ(mail.fromName, "bob");  // no real name: the nick
    EXPECT_EQ(mail.fromAddress, "bob@x.org");
    EXPECT_EQ(mail.recipientName, "MomBcc: a@b");
    EXPECT_EQ(mail.recipientAddress, "12@gate");
    EXPECT_EQ(mail.body, "text\r\nline two");  // the body keeps its lines
    // Every header line built from the mail, not only the fields above, must be free of CR and LF.
    for (const std::string& header : server::MailHeaders(mail, 0)) {
        EXPECT_EQ(header.find('\r'), std::string::npos) << header;
        EXPECT_EQ(header.find('\n'), std::string::npos) << header;
    }
    // A plain name is used as it stands; one with characters such as the colon or @ is sent as a
    // base64 encoded word in windows-1251.
    EXPECT_EQ(server::HeaderDisplayName("Bob Smith"), "Bob Smith");
    EXPECT_EQ(server::HeaderDisplayName("MomBcc: a@b"), "=?windows-1251?B?TW9tQmNjOiBhQGI=?=");
}

// --- the gateway end to end ------------------------------------------------------

// Bytes of a quoted-printable body.
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string out;
    // An equals sign followed by CR LF is a soft line break and adds nothing; otherwise the next
    // two characters are a hex byte.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;  // soft line break
        } else if (i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// A message as the SMTP sink stored it: envelope sender and recipients from the .env file, headers
// and the plain-text part from the .eml file.
struct ReceivedMail {
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::string headers;  // of the whole message, CR LF separated
    std::string partHeaders;
    std::string body;     // the text part as sent (still encoded)
};

class SmsTest : public AdminServerTest {
protected:
    // The sink's port is chosen at construction, before SetUp, because IniTail puts it into the
    // settings the server starts with.
    SmsTest() : smtpPort_(FreeTcpPort()) {}

    // Points the server's mail at the local sink, starts the server at once with remote
    // administration off, and sets the address the envelope sender is taken from.
    std::string IniTail() const override {
        return "smtp_host=127.0.0.1\r\nsmtp_port=" + std::to_string(smtpPort_) +
               "\r\n[options]\r\nautostart=1\r\nremoteadm=0\r\n[server]\r\nemail=boss@example.org\r\n";
    }

    // The sink and the provider file must exist before the base SetUp starts the server.
    void SetUp() override {
        ASSERT_TRUE(mails_.isValid());
        StartSink();
        // The gates of providers 2 and 3 begin with refused and slow, the words passed to the
        // sink's --refuse and --slow options.
        WriteFileAtomically(dir() / "mobile_providers.dat",
                            "1|Test Mobile|?@sms.example.net\r\n"
                            "2|Refusing|refused?@gate.example.org\r\n"
                            "3|Slow|slow?@gate.example.org\r\n");
        AdminServerTest::SetUp();
    }

    // The server stops first, so no mail is in flight when the sink's input is closed; a sink that
    // has not ended within 5 seconds is killed.
    void TearDown() override {
        AdminServerTest::TearDown();
        sink_.closeWriteChannel();
        if (!sink_.waitForFinished(5000)) sink_.kill();
        sink_.waitForFinished();
    }

    void StartSink() {
        // Uses the fixed interpreter path when it exists, otherwise relies on PATH.
        const char* python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        sink_.start(python, {QUORIX_SOURCE_DIR "/tests/server/smtp_sink.py", QString::number(smtpPort_),
                             mails_.path(), "--refuse", "refused", "--slow", "slow", "3"});
        ASSERT_TRUE(sink_.waitForStarted());
        ASSERT_TRUE(sink_.waitForReadyRead(10000)) << sink_.readAllStandardError().toStdString();
        // The sink prints READY once it is listening, so no SMS is sent before its port accepts
        // connections.
        ASSERT_EQ(sink_.readLine().trimmed().toStdString(), "READY");
    }

    server::SmsGateway& gateway() { return server::SmsGateway::Of(engine()); }
    fs::path MailFolder() const { return mails_.path().toStdString(); }

    // Waits for the n-th message the SMTP server accepted.
    std::optional<ReceivedMail> WaitForMail(int n) {
        // The sink names its files by message count, starting at 1. The test waits for the .env
        // file and then reads the matching .eml.
        const fs::path env = MailFolder() / (std::to_string(n) + ".env");
        if (!PumpUntil([&] { return fs::exists(env); }, 10000)) return std::nullopt;
        ReceivedMail mail;
        const std::string envelope = *ReadWholeFile(env);
        std::size_t start = 0;
        // The first line is the envelope sender, and every later line is a recipient.
        for (std::size_t eol; (eol = envelope.find('\n', start)) != std::string::npos; start = eol + 1) {
            std::string line = envelope.substr(start, eol - start);
            if (mail.mailFrom.empty() && start == 0) mail.mailFrom = line;
            else mail.recipients.push_back(line);
        }
        const std::string message = *ReadWholeFile(MailFolder() / (std::to_string(n) + ".eml"));
        const std::size_t headerEnd = message.find("\r\n\r\n");
        // Keeps the CR LF of the last header so every header can be searched as CR LF, name,
        // value, CR LF.
        mail.headers = message.substr(0, headerEnd + 2);
        // The one text part of the multipart body.
        const std::size_t part = message.find("Content-Type: text/plain", headerEnd);
        if (part != std::string::npos) {
            const std::size_t partEnd = message.find("\r\n\r\n", part);
            mail.partHeaders = message.substr(part, partEnd + 2 - part);
            // The text part ends where the next multipart boundary line starts.
            const std::size_t bodyEnd = message.find("\r\n--", partEnd + 4);
            mail.body = message.substr(partEnd + 4, bodyEnd - partEnd - 4);
        }
        return mail;
    }

    // Logs in with only a nick and an avatar, so the user has no e-mail, and waits for the code 20
    // message before returning.
    std::unique_ptr<TestClient> LoggedInWithoutEmail(const std::string& nick) {
        auto client = Connect();
        protocol::LoginRequest login;
        login.nickname = nick;
        login.avatar = 1;
        client->Send(protocol::BuildLogin(login));
        EXPECT_FALSE(client->NextWithCode(20).empty());
        return client;
    }

    static std::string Sms(std::string provider, std::string phone, std::string name, std::string text) {
        return protocol::BuildSms({std::move(provider), std::move(phone), std::move(name), std::move(text)});
    }

    uint16_t smtpPort_;
    QTemporaryDir mails_;
    QProcess sink_;
};

// The code 33 answer lists code and name only; since the example domains never appear in it, no
// gate text reaches the user.
TEST_F(SmsTest, ProviderListGoesOutWithoutGates) {
    auto bob = LoggedIn("bob");
    bob->Send(protocol::BuildGetMobProv());
    const std::string answer = bob->NextWithCode(33);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(protocol::ParseMobProvList(PayloadOf(answer)),
              (std::vector<protocol::MobileProvider>{{"1", "Test Mobile"}, {"2", "Refusing"}, {"3", "Slow"}}));
    EXPECT_EQ(answer.find("example"), std::string::npos);
    EXPECT_TRUE(LogHas("User \"bob\" send mobile providers list request"));
}

TEST_F(SmsTest, EmptyProviderListIsOneZeroByte) {
    // Replacing the gateway's list empties it for this test only.
    gateway().providers() = MobileProviderList();
    auto bob = LoggedIn("bob");
    bob->Send(protocol::BuildGetMobProv());
    // An empty list is sent as the code byte followed by one zero byte.
    EXPECT_EQ(bob->NextWithCode(33), std::string("\x21\x00", 2));
}

// The envelope sender is the server's e-mail, while From carries the user's real name and address;
// the text travels quoted-printable with its line break intact.
TEST_F(SmsTest, SmsArrivesAsMailAtTheGate) {
    auto bob = LoggedIn("bob");
    bob->Send(Sms("1", "79001234567", "Mom", "Hello\r\nsecond line"));
    auto mail = WaitForMail(1);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->mailFrom, "boss@example.org");
    EXPECT_EQ(mail->recipients, std::vector<std::string>{"79001234567@sms.example.net"});
    EXPECT_NE(mail->headers.find("\r\nFrom: bob real <bob@example.org>\r\n"), std::string::npos) << mail->headers;
    EXPECT_NE(mail->headers.find("\r\nSender: Quorix Server <boss@example.org>\r\n"), std::string::npos);
    EXPECT_NE(mail->headers.find("\r\nTo: Mom <79001234567@sms.example.net>\r\n"), std::string::npos);
    EXPECT_EQ(mail->headers.find("Subject:"), std::string::npos);
    EXPECT_NE(mail->headers.find("Mime-Version: 1.0"), std::string::npos) << mail->headers;
    EXPECT_NE(mail->partHeaders.find("Content-Type: text/plain; charset=windows-1251\r\n"), std::string::npos)
        << mail->partHeaders;
    EXPECT_NE(mail->partHeaders.find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
    EXPECT_EQ(DecodeQuotedPrintable(mail->body), "Hello\r\nsecond line");

    // What follows a sent mail runs back on the event loop.
    ASSERT_TRUE(WaitForLog("User \"bob\" send SMS to mobile phone (Test Mobile) #79001234567. Recipient name - \"Mom\""));
    // A sent SMS counts both for the user's session and for the server statistics.
    EXPECT_EQ(engine().state().FindUserByNick("bob")->sessionSms, 1);
    EXPECT_EQ(engine().stats.topTalker, "bob");
    const auto smsLog = ReadWholeFile(dir() / "(sms)_bob.log");
    ASSERT_TRUE(smsLog);
    // The text's own line break is shown escaped in the log.
    EXPECT_NE(smsLog->find("]  (Test Mobile) #Mom \r\n\r\nHello\\x0D\\x0Asecond line\r\n" + std::string(80, '-')),
              std::string::npos) << *smsLog;
}

// Cyrillic bytes stay in windows-1251: the name goes out as an encoded word, and the body as
// quoted-printable so no 8-bit byte reaches the wire.
TEST_F(SmsTest, CyrillicTextAndNamesKeepTheirCodePage) {
    auto bob = LoggedIn("bob");
    const std::string name = "\xCC\xE0\xEC\xE0";                  // "Mama"
    const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2, \xFF!";  // "Privet, ya!"
    bob->Send(Sms("1", "123", name, text));
    auto mail = WaitForMail(1);
    ASSERT_TRUE(mail);
    EXPECT_NE(mail->headers.find("\r\nTo: =?windows-1251?B?zODs4A==?= <123@sms.example.net>\r\n"), std::string::npos)
        << mail->headers;
    EXPECT_EQ(DecodeQuotedPrintable(mail->body), text);
    for (char c : mail->body) EXPECT_LT(static_cast<unsigned char>(c), 128) << "8-bit byte on the wire";
}

// The injected Bcc line becomes part of the display name, so the gateway address remains the only
// recipient.
TEST_F(SmsTest, LineBreaksInUserValuesAddNoHeaders) {
    auto bob = LoggedIn("bob");
    bob->Send(Sms("1", "555", "Mom\r\nBcc: evil@example.org", "hi"));
    auto mail = WaitForMail(1);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->recipients, std::vector<std::string>{"555@sms.example.net"});
    EXPECT_EQ(mail->headers.find("\r\nBcc:"), std::string::npos) << mail->headers;
    EXPECT_TRUE(WaitForLog("User \"bob\" send SMS to mobile phone (Test Mobile) #555. Recipient name - "
                           "\"MomBcc: evil@example.org\""));
}

// The sink rejects the recipient with 550. Pending drops back to 0 and the refusal is logged with
// that code, but the SMS is not counted, not written to the user's SMS log, and no message file
// appears.
TEST_F(SmsTest, RefusedRecipientIsLoggedAndNotCounted) {
    auto bob = LoggedIn("bob");
    bob->Send(Sms("2", "42", "Dad", "hi"));
    ASSERT_TRUE(PumpUntil([&] { return gateway().pending() == 0; }, 10000));
    bool refusedLogged = false;
    for (const LogLine& l : Since(0))
        if (l.text.starts_with("SMS of user \"bob\" to mobile phone (Refusing) #42 not sent: ") &&
            l.text.find("550") != std::string::npos)
            refusedLogged = true;
    EXPECT_TRUE(refusedLogged);
    EXPECT_EQ(engine().state().FindUserByNick("bob")->sessionSms, 0);
    EXPECT_FALSE(fs::exists(dir() / "(sms)_bob.log"));
    EXPECT_FALSE(fs::exists(MailFolder() / "1.env"));
}

// A user without e-mail gets no mail sent and no SMS log line.
TEST_F(SmsTest, UserWithoutEmailSendsNothing) {
    auto ann = LoggedInWithoutEmail("ann");
    ann->Send(Sms("1", "1", "x", "hi"));
    ann->Send(protocol::BuildGetMobProv());  // a later request: the SMS has been handled
    ASSERT_FALSE(ann->NextWithCode(33).empty());
    EXPECT_EQ(gateway().pending(), 0);
    for (const LogLine& l : Since(0)) EXPECT_EQ(l.text.find("SMS"), std::string::npos) << l.text;
}

// The sink holds the slow gate's mail for 3 seconds. Private messages between other users are
// delivered meanwhile while the SMS stays pending, and its log line arrives within 15 seconds.
TEST_F(SmsTest, ChatGoesOnWhileTheMailServerIsSlow) {
    auto bob = LoggedIn("bob");
    auto ann = LoggedIn("ann");
    auto tom = LoggedIn("tom");
    bob->Send(Sms("3", "7", "Slowpoke", "wait for it"));
    ASSERT_EQ(gateway().pending(), 1);
    for (int i = 0; i < 3; ++i) {
        ann->Send(protocol::BuildPrivat({"tom", 1, "message " + std::to_string(i)}));
        const std::string got = tom->NextWithCode(19);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(protocol::ParsePrivat(PayloadOf(got)).text, "message " + std::to_string(i));
        EXPECT_EQ(gateway().pending(), 1) << "the SMS was still on its way";
    }
    EXPECT_TRUE(WaitForLog("User \"bob\" send SMS to mobile phone (Slow) #7. Recipient name - \"Slowpoke\"", 15000));
}

TEST_F(SmsTest, WaitingMailsAreLimited) {
    // A mail server that takes the connection and never greets.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, read back by getsockname. The listen backlog of 200
    // completes each connection without accept, so every mail waits for a greeting that never
    // comes.
    sockaddr_in addr = LoopbackAddress(0);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(silent, 200);
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    // Changing the port after start sends every later mail to the silent socket.
    engine().settings().smtpPort = ntohs(addr.sin_port);

    auto bob = LoggedIn("bob");
    // Sends kMaxPending plus one SMS with phones 0 to kMaxPending; the last, #100 in the log, is
    // refused because kMaxPending mails are already waiting.
    for (int i = 0; i <= server::SmsGateway::kMaxPending; ++i) bob->Send(Sms("1", std::to_string(i), "x", "hi"));
    EXPECT_TRUE(WaitForLog("SMS of user \"bob\" to mobile phone (Test Mobile) #100 not sent: "
                           "too many SMS are waiting for the mail server"));
    EXPECT_EQ(gateway().pending(), server::SmsGateway::kMaxPending);
    // Closing the program does not wait for the silent server.
    AdminServerTest::TearDown();
    ::close(silent);
}

// With nobody listening the connection fails, pending drains to 0, and the failure is logged with
// the provider and phone.
TEST_F(SmsTest, UnreachableMailServerIsLogged) {
    engine().settings().smtpPort = FreeTcpPort();  // nobody listens there
    auto bob = LoggedIn("bob");
    bob->Send(Sms("1", "1", "x", "hi"));
    ASSERT_TRUE(PumpUntil([&] { return gateway().pending() == 0; }, 20000));
    bool logged = false;
    for (const LogLine& l : Since(0))
        logged = logged || l.text.starts_with("SMS of user \"bob\" to mobile phone (Test Mobile) #1 not sent: ");
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace quorix::testing
