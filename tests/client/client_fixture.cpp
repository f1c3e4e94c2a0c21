/*
 * Provides the shared machinery of the client tests: a single Qt application made on first use, an
 * event-pumping wait loop, temporary folders that delete themselves, file helpers, a core harness
 * with a fixed clock and recorded sounds, an in-process capture server and a launcher for the real
 * server program. Nearly every entry point calls TestApp first, so sockets, timers and processes
 * always have an application behind them. CaptureServer holds at most one client socket and
 * decodes its bytes into messages only when messages() is called; WaitFor runs the event loop that
 * brings those bytes in. ChatServer writes server.ini into its own folder, starts the headless
 * server binary and polls its port until a connection succeeds.
 */
#include "client_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <fstream>
#include <random>
#include <sstream>

namespace quorix::client::test {

// Reuses an application that already exists, otherwise creates one the first time and never
// deletes it; argc and argv are static because QCoreApplication keeps references to them for its
// whole lifetime.
QCoreApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_client";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// done is checked before each round, so a condition that already holds returns true at once
// without pumping. The timeout is tested only between rounds of up to 5 ms of events plus a 1 ms
// sleep, so a wait can run slightly past timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    TestApp();
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A condition that never holds makes WaitFor run the event loop for the full ms; its false result
// is ignored.
void Pump(int ms) {
    WaitFor([] { return false; }, ms);
}

TempDir::TempDir() {
    // Two draws from random_device are appended to the name so that tests running side by side are
    // unlikely to pick the same folder; create_directories throws if the folder cannot be made.
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("quorix_client_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty string rather than an exception.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
    // Missing parent folders are created first, and binary mode keeps "\r\n" line ends exactly as
    // given.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

bool RecordingSoundPlayer::Played(std::string_view name) const {
    // Matches by suffix, so a name such as "error.wav" is found whatever path precedes it in the
    // recorded string.
    for (const std::string& f : played)
        if (f.ends_with(name)) return true;
    return false;
}

datetime::DateTime FixedNow() { return datetime::EncodeDateTime(2006, 1, 14, 10, 20, 30); }

CoreHarness::CoreHarness(const std::string& ini, int minuteMs, int reconnectMs) {
    TestApp();
    // The ini is written before the core exists, so Start reads it. With an empty ini no file is
    // written at all.
    if (!ini.empty()) WriteFile(dir.path() / "client.ini", ini);
    CoreOptions options;
    options.programDir = dir.path();
    options.keyFile = dir.path() / "secret.key";
    options.minuteMs = minuteMs;
    options.reconnectMs = reconnectMs;
    options.sounds = &sounds;
    options.now = FixedNow;
    // Every attempt to set the clock is recorded: clockSet becomes true and the core sees success,
    // unless clockRefused is set, in which case clockSet becomes false and the core sees a
    // refusal.
    options.setSystemClock = [this](datetime::DateTime) { return clockSet = !clockRefused; };
    // The core points at the harness's own sounds and folder; because core is declared after both,
    // it is destroyed before them.
    core = std::make_unique<ClientCore>(options);
    core->Start();
}

std::vector<std::string> CoreHarness::LogTexts() const {
    std::vector<std::string> texts;
    for (const LogRow& row : core->state().serverLog.rows()) texts.push_back(row.text);
    return texts;
}

bool CoreHarness::LogHas(std::string_view text) const {
    for (const LogRow& row : core->state().serverLog.rows())
        if (row.text == text) return true;
    return false;
}

std::string ClientIni(int port, const std::string& nick, const std::string& alternate,
                      const std::string& extra) {
    // Lines are joined with "\r\n", and extra is appended after the [options] lines, so its keys
    // fall into that section unless it opens a section of its own.
    return "[servers]\r\ncount=1\r\n1=127.0.0.1 Local server\r\n[network]\r\nHost=1\r\nPort=" +
           std::to_string(port) + "\r\n[user]\r\nNickname=" + nick + "\r\nAlternate=" + alternate +
           "\r\n[options]\r\nHideAfterSuccess=0\r\n" + extra;
}

CaptureServer::CaptureServer() {
    TestApp();
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // A new connection replaces the previous one: the old socket is scheduled for deletion
            // and the reader is cleared so that a half-read frame from the old connection cannot
            // merge with the new one. Collected messages and raw bytes are kept.
            if (client_) client_->deleteLater();
            client_ = s;
            reader_.Clear();
        }
    });
}

bool CaptureServer::WaitConnected(int timeoutMs) {
    return WaitFor([this] { return client_ && client_->state() == QAbstractSocket::ConnectedState; },
                   timeoutMs);
}

const std::vector<std::string>& CaptureServer::messages() {
    // Bytes move from the socket only when this runs (raw() and WaitMessages call it too). Every
    // complete frame is appended, and a partial frame stays in the reader for the next call.
    if (client_ && client_->bytesAvailable() > 0) {
        const QByteArray bytes = client_->readAll();
        raw_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        reader_.Append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        std::string_view message;
        while (reader_.Next(message) == protocol::FrameReader::Status::Message)
            messages_.emplace_back(message);
    }
    return messages_;
}

bool CaptureServer::WaitMessages(std::size_t count, int timeoutMs) {
    return WaitFor([&] { return messages().size() >= count; }, timeoutMs);
}

void CaptureServer::Send(const std::string& message) {
    // The message is framed the way the client's reader expects; flush writes the bytes at once
    // instead of waiting for the event loop. SendRaw below writes its bytes without any framing.
    const std::string frame = protocol::EncodeFrame(message);
    client_->write(frame.data(), static_cast<qint64>(frame.size()));
    client_->flush();
}

void CaptureServer::SendRaw(const std::string& bytes) {
    client_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    client_->flush();
}

void CaptureServer::DropClient() {
    // abort drops the connection at once and discards unsent data; the socket object stays until a
    // later connection replaces it.
    if (client_) client_->abort();
}

namespace {
std::string ServerBinary() { return std::string(QUORIX_BIN_DIR) + "/server"; }
}  // namespace

int FreePort() {
    // The probe's port is released when it goes out of scope, so the number is free on return.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

ChatServer::ChatServer() { TestApp(); }

ChatServer::~ChatServer() { Stop(); }

// Lets RealServer skip its tests when the binary has not been built.
bool ChatServer::Available() { return std::filesystem::exists(ServerBinary()); }

namespace {
// The encrypted chat port stays closed unless a test asks for one: test
// servers run side by side and would all take the default port.
std::string NetworkKeys(const std::string& keys) {
    // Example: keys "a=1\r\n" become "tlsport=0\r\na=1\r\n", while keys that already contain
    // "tlsport=" pass unchanged.
    return keys.find("tlsport=") == std::string::npos ? "tlsport=0\r\n" + keys : keys;
}
}  // namespace

bool ChatServer::Start() {
    // The port is chosen only once, so a Start after Stop uses the same port again.
    if (port_ == 0) port_ = FreePort();
    WriteFile(dir_.path() / "server.ini", "[network]\r\nport=" + std::to_string(port_) + "\r\n" + NetworkKeys(networkKeys) +
                                              "[options]\r\nautostart=1\r\n");
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QString::fromStdString(ServerBinary()));
    process_->setArguments({"--headless", "--dir", QString::fromStdString(dir_.path().string())});
    // Both output channels go to stdout.txt in the server's folder.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(QString::fromStdString((dir_.path() / "stdout.txt").string()));
    process_->start();
    // Start returns false if the process does not start within 10 s or if the port does not accept
    // within 15 s.
    if (!process_->waitForStarted(10000)) return false;
    return WaitFor(
        [&] {
            // Each poll makes a fresh connection attempt, waits at most 200 ms and aborts it, so
            // no connection is left open on the server.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
            const bool ok = probe.waitForConnected(200);
            probe.abort();
            return ok;
        },
        15000);
}

void ChatServer::Stop() {
    if (!process_) return;
    // The process is killed rather than asked to stop. The reset makes a second Stop, such as the
    // destructor's, return at once.
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
}

}  // namespace quorix::client::test
