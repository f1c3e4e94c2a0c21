/*
 * Builds the harness the window tests share: one process-wide offscreen QApplication, waits that
 * pump its event loop, throwaway folders, a headless server started on a free local port with a
 * generated server.ini, and clients whose client.ini points at that port. WaitFor and the server,
 * client and capture constructors call App() first, so the application exists before any socket,
 * timer or widget. Nothing moves unless events are pumped through WaitFor or Pump. A test starts
 * the server, builds WindowClients, calls Login and Join, then drives the windows with TypeLine,
 * ModalAnswerer and Capture.
 */
#include "windows_fixture.h"

#include "client/ui/windowed_client.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <fstream>
#include <random>
#include <sstream>

namespace quorix::client::uitest {

QApplication& App() {
    // argc and argv are static because QApplication keeps using them for its whole life; locals
    // would dangle once the first call returns.
    static int argc = 1;
    static char name[] = "test_client_ui";
    static char* argv[] = {name, nullptr};
    // The platform is chosen before the application is built, so tests run without a display; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built on the first call and never deleted; every later call returns the same object.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Returns true as soon as done() holds, at once if it already does, and false once timeoutMs pass
// without it; done is checked before each round of events.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    App();
    QElapsedTimer timer;
    timer.start();
    // Sleeps only until the next event (socket, timer), so two clients in
    // one process talk as fast as the loop turns; the tick bounds the wait.
    QTimer tick;
    // The timer posts an event every 5 ms, so WaitForMoreEvents wakes even when nothing else
    // happens.
    tick.start(5);
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The condition never holds, so WaitFor just runs the event loop for ms milliseconds and returns.
void Pump(int ms) { WaitFor([] { return false; }, ms); }

TempFolder::TempFolder() {
    std::random_device rd;
    // Two random_device draws make up the name, so tests running side by side get different
    // folders.
    path_ = std::filesystem::temp_directory_path() / ("quorix_ui_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left in place.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // Parent folders are made first; the stream is a temporary, so the file is flushed and closed
    // at the end of this statement.
    std::ofstream(file, std::ios::binary) << bytes;
}

namespace {
// The server program is expected in the folder named by QUORIX_BIN_DIR.
std::string ServerBinary() { return std::string(QUORIX_BIN_DIR) + "/server"; }
}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> operators) : operators_(std::move(operators)) { App(); }

ServerProcess::~ServerProcess() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished(5000);
}

// Only checks that the program file exists; nothing is started.
bool ServerProcess::Available() { return std::filesystem::exists(ServerBinary()); }

namespace {
// The encrypted chat port stays closed unless a test asks for one: test
// servers run side by side and would all take the default port.
std::string NetworkKeys(const std::string& keys) {
    // With empty networkKeys this yields "tlsport=0\r\n"; keys already holding "tlsport=5000\r\n"
    // pass through unchanged.
    return keys.find("tlsport=") == std::string::npos ? "tlsport=0\r\n" + keys : keys;
}
}  // namespace

bool ServerProcess::Start() {
    {
        // Listening on port 0 lets the system pick a free port; the block ends the probe, so the
        // port is released before the server binds it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
    }
    // Sections are written in this order: [network] (port, tlsport, networkKeys), [options] with
    // autostart, then moreIni, which may add whole sections.
    WriteBytes(dir_.path() / "server.ini",
               "[network]\r\nport=" + std::to_string(port_) + "\r\n" + NetworkKeys(networkKeys) +
                   "[options]\r\nautostart=1\r\n" + moreIni);
    if (!operators_.empty()) {
        // Example: operators {"a", "b"} give "[operators]\r\ncount=2\r\n1=a\r\n2=b\r\n", numbered
        // from 1.
        std::string ops = "[operators]\r\ncount=" + std::to_string(operators_.size()) + "\r\n";
        for (std::size_t i = 0; i < operators_.size(); ++i)
            ops += std::to_string(i + 1) + "=" + operators_[i] + "\r\n";
        WriteBytes(dir_.path() / "ops.dat", ops);
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QString::fromStdString(ServerBinary()));
    process_->setArguments({"--headless", "--dir", QString::fromStdString(dir_.path().string())});
    // Server output goes to files in its own folder, where it can be read after a failed test.
    process_->setStandardOutputFile(QString::fromStdString((dir_.path() / "stdout.txt").string()));
    process_->setStandardErrorFile(QString::fromStdString((dir_.path() / "stderr.txt").string()));
    process_->start();
    if (!process_->waitForStarted(10000)) return false;
    // A started process is not yet listening, so the port is tried every 200 ms or so until a
    // connection succeeds or WaitFor's default 15 s run out.
    return WaitFor([&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        const bool ok = probe.waitForConnected(200);
        probe.abort();
        return ok;
    });
}

WindowClient::WindowClient(int port, const std::string& nick, int stallSeconds, const std::string& userKeys) {
    App();
    // One server entry, the given port and nick; userKeys go inside [user] before [options], and
    // the options stop the window from hiding or maximizing and turn sounds off.
    WriteBytes(dir.path() / "client.ini",
               "[servers]\r\ncount=1\r\n1=127.0.0.1 Local\r\n[network]\r\nHost=1\r\nPort=" + std::to_string(port) +
                   "\r\n[user]\r\nNickname=" + nick + "\r\n" + userKeys +
                   "[options]\r\nHideAfterSuccess=0\r\nMaximizeAfterOpen=0\r\nPlaySounds=0\r\n");
    CoreOptions options;
    options.programDir = dir.path();
    options.keyFile = dir.path() / "secret.key";
    options.exchangeStallSeconds = stallSeconds;
    core = std::make_unique<ClientCore>(options);
    form = StartWindows(*core, CommandLine{});
    form->resize(1000, 700);
}

WindowClient::~WindowClient() {
    // The window is destroyed before the core it was built over.
    form.reset();
    core.reset();
}

bool WindowClient::Login() {
    core->Connect();
    // Waits up to the default 15 s; false means the LoggedIn phase was not reached in that time.
    return WaitFor([this] { return core->state().phase == Phase::LoggedIn; });
}

bool WindowClient::Join(const std::string& channel) {
    core->RunCommandLine("/join " + channel);
    // The command takes the name without '#' but the caption has it: Join("lobby") waits for a
    // window "#lobby".
    return WaitFor([&] { return form->FindSubWindow(WindowKind::Channel, "#" + channel) != nullptr; });
}

Capture::Capture() : server_(std::make_unique<QTcpServer>()) {
    App();  // sockets need the application first
    // Port 0 lets the system choose; port() reports it so a client can be pointed here.
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { socket_ = server_->nextPendingConnection(); });
}

Capture::~Capture() = default;

int Capture::port() const { return server_->serverPort(); }

std::vector<std::string> Capture::Take() {
    // Gives the client 100 ms to send before reading.
    Pump(100);
    std::vector<std::string> out;
    if (!socket_) return out;
    const QByteArray bytes = socket_->readAll();
    // Bytes of an unfinished frame stay in reader_ and are completed on a later call.
    reader_.Append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string_view message;
    while (reader_.Next(message) == protocol::FrameReader::Status::Message) out.emplace_back(message);
    return out;
}

ModalAnswerer::ModalAnswerer(std::function<bool(QWidget*)> answer) : answer_(std::move(answer)) {
    // Parented to the answerer, so it stops with it; a QTimer also fires inside a dialog's own
    // event loop, which is how a modal dialog gets answered.
    auto* timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [this] {
        // answered counts only calls where answer_ returned true; a dialog that stays open is
        // offered again every 10 ms.
        if (QWidget* modal = QApplication::activeModalWidget())
            if (answer_(modal)) ++answered;
    });
    timer->start();
}

void TypeLine(QWidget* input, const QString& text) {
    // Only a QPlainTextEdit gets the text; any other widget just receives Enter.
    if (auto* box = qobject_cast<QPlainTextEdit*>(input)) box->setPlainText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key press at once, without waiting for the event loop.
    QApplication::sendEvent(input, &enter);
}

std::uint64_t Checksum(const std::string& bytes) {
    // Each byte is XORed in, then multiplied: the FNV-1a order, with its 64-bit start value and
    // prime; the unsigned product wraps on overflow.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace quorix::client::uitest
