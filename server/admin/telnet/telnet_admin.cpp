#include "server/admin/telnet/telnet_admin.h"

#include "common/secrets.h"
#include "common/text.h"
#include "server/admin/telnet/raw_connection.h"
#include "server/admin/telnet/telnet_commands.h"
#include "server/admin/telnet/telnet_texts.h"
#include "server/core/abuse_limits.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"

#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace quorix::server {

namespace {
// The name under which telnet password guesses are counted per address.
constexpr std::string_view kGuessedName = "telnet administration";
// Sent after every answer.
constexpr char kPrompt[] = "\r\n>";
}  // namespace

// Accepts on the administration port and hands each new descriptor over
// as it is, so the session can tell a reset from an orderly close.
class TelnetListener : public QTcpServer {
public:
    TelnetListener(TelnetAdmin& admin, bool tls) : admin_(admin), tls_(tls) {}

protected:
    void incomingConnection(qintptr fd) override { admin_.OnIncoming(static_cast<int>(fd), tls_); }

private:
    TelnetAdmin& admin_;
    bool tls_;
};

TelnetAdmin::TelnetAdmin(ServerEngine& server, AdminHost& host, QObject* parent)
    : QObject(parent),
      cx_{server, host},
      listener_(std::make_unique<TelnetListener>(*this, false)),
      tlsListener_(std::make_unique<TelnetListener>(*this, true)) {
    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, [this] { TelnetTimerTimer(); });
    loginTimer_ = new QTimer(this);
    loginTimer_->setSingleShot(true);
    loginTimer_->setInterval(static_cast<int>(limits::kTelnetLoginTime.count()));
    connect(loginTimer_, &QTimer::timeout, this, [this] {
        if (!connection_ || authenticated_) return;
        // A password typed in time waits for its check, not the session's end.
        if (!heldLines_.empty()) return loginTimer_->start();
        Log("<[" + address_ + "] Password not given in time>");
        CloseSession();
    });
    guessTimer_ = new QTimer(this);
    guessTimer_->setSingleShot(true);
    connect(guessTimer_, &QTimer::timeout, this, [this] { CheckHeldLines(); });
}

void TelnetAdmin::SetLoginTime(std::chrono::milliseconds time) {
    loginTimer_->setInterval(static_cast<int>(time.count()));
}

TelnetAdmin::~TelnetAdmin() {
    // The program is going; the session ends without log lines.
    if (connection_) connection_->Close();
}

bool TelnetAdmin::listening() const { return listener_->isListening() || tlsListener_->isListening(); }
uint16_t TelnetAdmin::listeningPort() const { return listener_->serverPort(); }
uint16_t TelnetAdmin::tlsPort() const { return tlsListener_->isListening() ? tlsListener_->serverPort() : 0; }

bool TelnetAdmin::Configure() {
    const ServerSettings& s = cx_.server.settings();
    listener_->close();
    tlsListener_->close();
    if (connection_) CloseSession();
    // A time-out of 0 minutes (or less) never fires.
    long long ms = std::clamp<long long>(static_cast<long long>(s.timeout) * 60000, 0, INT_MAX);
    SetIdleInterval(std::chrono::milliseconds(ms));
    if (!s.remoteadm) return true;
    bool ok = OpenListener(*listener_, s.rport, "telnet administration port");
    // The TLS port is extra: 0 (its default) leaves it closed.
    if (s.tlsrport != 0) {
        if (!cx_.server.PrepareTls()) {
            Log("TLS telnet administration port " + std::to_string(s.tlsrport) + " stays closed");
            ok = false;
        } else {
            ok = OpenListener(*tlsListener_, s.tlsrport, "TLS telnet administration port") && ok;
        }
    }
    return ok;
}

// Any address, IPv6 and IPv4 alike.
bool TelnetAdmin::OpenListener(TelnetListener& listener, int port, const char* what) {
    if (port <= 0 || port > 65535 || !listener.listen(QHostAddress::Any, static_cast<quint16>(port))) {
        Log("Cannot open the " + std::string(what) + " " + std::to_string(port) + ": " +
            listener.errorString().toStdString());
        return false;
    }
    return true;
}

void TelnetAdmin::SetIdleInterval(std::chrono::milliseconds interval) {
    idleTimer_->setInterval(static_cast<int>(interval.count()));
    if (interval.count() <= 0) idleTimer_->stop();
}

void TelnetAdmin::Log(const std::string& text) { cx_.server.protocol(text, true); }

void TelnetAdmin::OnIncoming(int fd, bool tls) {
    if (connection_) {
        Refuse(fd, tls);
        return;
    }
    TelnetAdminClientConnect(fd, tls);
}

void TelnetAdmin::Refuse(int fd, bool tls) {
    RawConnection refused(fd, [](std::string_view) {}, [](int) {});
    // Over TLS nothing can be said before a handshake; the close says it.
    if (!tls) refused.Write(kTelnetBusyText);
    refused.Close();
    Log("<Refused remote Telnet session from IP " + refused.peerAddress() + ": another session is open>");
}

void TelnetAdmin::TelnetAdminClientConnect(int fd, bool tls) {
    std::unique_ptr<net::IoHook> hook;
    if (tls) {
        hook = cx_.server.tls().NewHook(PeerAddressOf(fd), PeerPortOf(fd));
        if (!hook) {
            ::close(fd);
            return;
        }
    }
    wrongPasswords_ = 0;
    connection_ = new RawConnection(
        fd, [this](std::string_view chunk) { TelnetAdminClientRead(chunk); },
        [this](int error) {
            if (error == 0)
                TelnetAdminClientDisconnect();
            else
                TelnetAdminClientError(error);
        },
        this, std::move(hook));
    if (tls) {
        // A handshake left unfinished gives the session up soon.
        QTimer::singleShot(net::kHandshakeTime, connection_, [this] {
            if (!connection_ || connection_->ready()) return;
            Log("<[" + address_ + "] TLS handshake not finished in time>");
            CloseSession();
        });
    }
    address_ = connection_->peerAddress();
    lineBuffer_.clear();
    lastWasCr_ = false;
    inputFilter_.Reset();
    closeProgramAfterReply_ = false;
    loginTimer_->start();
    connection_->Write(kTelnetBanner);  // directly: the session is not authenticated yet
    Log("<Open remote Telnet session from IP " + address_ + ">");
    authenticated_ = false;
}

// Input is cut into lines byte by byte, so a line arrives the same whether
// the client sends it key by key or whole with its CR LF in one segment.
void TelnetAdmin::TelnetAdminClientRead(std::string_view chunk) {
    ++chunksReceived_;
    if (idleTimer_->interval() > 0) idleTimer_->start();
    const std::string bytes = inputFilter_.Filter(chunk);
    std::string echo;
    for (char c : bytes) {
        if (!connection_) return;  // the session ended on an earlier line
        const bool afterCr = lastWasCr_;
        lastWasCr_ = c == '\r';
        if (c == '\r' || (c == '\n' && !afterCr)) {
            if (authenticated_ && !echo.empty()) TelnetSend(std::exchange(echo, std::string()));
            echo.clear();
            RunLine();
        } else if (c == '\n' || c == '\0') {
            // The second byte of CR LF or CR NUL; a NUL alone means nothing either.
        } else if (c == '\b' || c == '\x7f') {
            // DEL is what most terminals send for the backspace key.
            if (lineBuffer_.empty()) continue;
            lineBuffer_.pop_back();
            if (!echo.empty()) echo.pop_back();
            else if (authenticated_) TelnetSend("\b \b");
        } else if (lineBuffer_.size() < kMaxLineLength) {
            lineBuffer_ += c;
            echo += c;
        }
    }
    if (authenticated_ && !echo.empty()) TelnetSend(echo);
}

void TelnetAdmin::RunLine() {
    if (lineBuffer_.empty()) return;
    RunLine(std::exchange(lineBuffer_, std::string()));
}

// A password line gets no answer: the greeting, prompt included, follows
// whenever its check is done.
void TelnetAdmin::RunLine(const std::string& line) {
    const bool password = !authenticated_;
    std::string answer = ExecuteTelnetLine(line);
    if (connection_ && !password) TelnetSend((answer.empty() ? std::string() : "\r\n" + answer) + kPrompt);
    if (closeProgramAfterReply_) {
        closeProgramAfterReply_ = false;
        cx_.host.CloseProgram();
    }
}

void TelnetAdmin::TelnetSend(std::string_view text) {
    if (!authenticated_ || !connection_) return;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (static_cast<unsigned char>(c) == 255) out += c;  // telnet's escape of IAC
    }
    connection_->Write(out);
}

// After a wrong password from this address the next one is checked only
// after a growing wait. A line typed during the wait is kept and checked
// when the wait ends: typing early neither fails nor lengthens the wait, so
// the right password always gets in once the wait is over.
std::string TelnetAdmin::CheckPassword(const std::string& line) {
    if (heldLines_.size() < kMostHeldLines) heldLines_.push_back(line);
    CheckHeldLines();
    return std::string();
}

// Checks the held lines in the order typed while no wait is due. Once the
// password was right, the lines typed after it run as commands.
void TelnetAdmin::CheckHeldLines() {
    while (connection_ && !heldLines_.empty()) {
        if (!authenticated_) {
            const auto wait = guesses_.WaitBefore(address_, kGuessedName, GuessLimiter::Clock::now());
            if (wait > GuessLimiter::Clock::duration::zero()) {
                guessTimer_->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
                return;
            }
        }
        const std::string line = std::move(heldLines_.front());
        heldLines_.pop_front();
        if (authenticated_) RunLine(line);
        else CheckPasswordNow(line);
    }
}

void TelnetAdmin::CheckPasswordNow(const std::string& line) {
    const ServerSettings& s = cx_.server.settings();
    const auto now = GuessLimiter::Clock::now();
    if (!s.password.empty() && secrets::VerifyPassword(s.password, line)) {
        guesses_.Succeeded(address_, kGuessedName);
        loginTimer_->stop();
        authenticated_ = true;
        Log("<Password correct>");
        TelnetSend("\r\n\r\n" + TelnetGreeting(cx_.server) + kPrompt);
        return;
    }
    // The typed text is never logged.
    guesses_.Failed(address_, kGuessedName, now);
    ++wrongPasswords_;
    Log("<Password wrong. Attempt #" + std::to_string(wrongPasswords_) + ">");
    if (wrongPasswords_ >= s.attempts) {
        Log("<Password attempts is empty>");
        CloseSession();
    }
}

std::string TelnetAdmin::ExecuteTelnetLine(const std::string& line) {
    if (!authenticated_) return CheckPassword(line);
    const TelnetLine t = SplitTelnetLine(line);
    const std::string logPrefix = "<[" + address_ + "] Telnet command>:";
    if (t.word == "?" || t.word == "HLP" || t.word == "HELP")
        return text::Trim(t.argument).empty() ? TelnetHelpText() : TelnetCommandHelp(t.argument);
    if (t.word == "EXIT") {
        CloseSession();
        return std::string();
    }
    if (t.word == "DOWN") {
        Log(logPrefix + "DOWN");
        closeProgramAfterReply_ = true;  // once the answer is on its way
        return "Server STOPPED. Application closed.";
    }
    if (t.word == "MESS") {
        cx_.host.ShowMessage(t.argument);
        return std::string();
    }
    if (t.word == "INP") return cx_.host.AskInput(t.argument, kInputPrompt);
    if (const TelnetCommand* c = FindTelnetCommand(t.word)) {
        Log(logPrefix + std::string(c->word) + (c->takesArgument() ? " " + t.argument : std::string()));
        std::string answer = c->operation(cx_, t.argument);
        if (c->telnet == TelnetUse::AnswerLine) answer += "\r\n";
        return answer;
    }
    return "Unknown command \"" + line + "\"";
}

void TelnetAdmin::TelnetTimerTimer() {
    if (!connection_) {
        idleTimer_->stop();
        return;
    }
    if (!cx_.server.settings().timeoutclose) return;
    idleTimer_->stop();
    TelnetSend("Work time out");
    Log("<[" + address_ + "] Work time out>");
    CloseSession();
}

void TelnetAdmin::CloseSession() {
    if (!connection_) return;
    connection_->Close();
    TelnetAdminClientDisconnect();
}

void TelnetAdmin::TelnetAdminClientDisconnect() {
    authenticated_ = false;
    idleTimer_->stop();
    loginTimer_->stop();
    guessTimer_->stop();
    lineBuffer_.clear();
    heldLines_.clear();
    Log("<Close remote Telnet session from IP " + address_ + ">");
    if (connection_) connection_->deleteLater();
    connection_ = nullptr;
}

void TelnetAdmin::TelnetAdminClientError(int error) {
    if (error == ECONNRESET)
        Log(ErrorText(kErrorConnectionReset));
    else
        Log("<Telnet session error: " + std::string(std::strerror(error)) + ">");
    TelnetAdminClientDisconnect();
}

}  // namespace quorix::server
