#include "server/admin/telnet/telnet_admin.h"

#include "common/secrets.h"
#include "server/admin/telnet/raw_connection.h"
#include "server/admin/telnet/telnet_commands.h"
#include "server/admin/telnet/telnet_texts.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"

#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace quorix::server {

// Accepts on the administration port and hands each new descriptor over
// as it is, so the session can tell a reset from an orderly close.
class TelnetListener : public QTcpServer {
public:
    explicit TelnetListener(TelnetAdmin& admin) : admin_(admin) {}

protected:
    void incomingConnection(qintptr fd) override { admin_.OnIncoming(static_cast<int>(fd)); }

private:
    TelnetAdmin& admin_;
};

TelnetAdmin::TelnetAdmin(ServerEngine& server, AdminHost& host, QObject* parent)
    : QObject(parent), cx_{server, host}, listener_(std::make_unique<TelnetListener>(*this)) {
    idleTimer_ = new QTimer(this);
    connect(idleTimer_, &QTimer::timeout, this, [this] { TelnetTimerTimer(); });
}

TelnetAdmin::~TelnetAdmin() {
    // The program is going; the session ends without log lines.
    if (connection_) connection_->Close();
}

bool TelnetAdmin::listening() const { return listener_->isListening(); }
uint16_t TelnetAdmin::listeningPort() const { return listener_->serverPort(); }

bool TelnetAdmin::Configure() {
    const ServerSettings& s = cx_.server.settings();
    listener_->close();
    if (connection_) CloseSession();
    // A time-out of 0 minutes (or less) never fires.
    long long ms = std::clamp<long long>(static_cast<long long>(s.timeout) * 60000, 0, INT_MAX);
    SetIdleInterval(std::chrono::milliseconds(ms));
    if (!s.remoteadm) return true;
    if (s.rport <= 0 || s.rport > 65535 || !listener_->listen(QHostAddress::Any, static_cast<quint16>(s.rport))) {
        Log("Cannot open the telnet administration port " + std::to_string(s.rport) + ": " +
            listener_->errorString().toStdString());
        return false;
    }
    return true;
}

void TelnetAdmin::SetIdleInterval(std::chrono::milliseconds interval) {
    idleTimer_->setInterval(static_cast<int>(interval.count()));
    if (interval.count() <= 0) idleTimer_->stop();
}

void TelnetAdmin::Log(const std::string& text) { cx_.server.protocol(text, true); }

void TelnetAdmin::OnIncoming(int fd) {
    if (connection_) {
        Refuse(fd);
        return;
    }
    TelnetAdminClientConnect(fd);
}

void TelnetAdmin::Refuse(int fd) {
    RawConnection refused(fd, [](std::string_view) {}, [](int) {});
    refused.Write(kTelnetBusyText);
    refused.Close();
    Log("<Refused remote Telnet session from IP " + refused.peerAddress() + ": another session is open>");
}

void TelnetAdmin::TelnetAdminClientConnect(int fd) {
    wrongPasswords_ = 0;
    connection_ = new RawConnection(
        fd, [this](std::string_view chunk) { TelnetAdminClientRead(chunk); },
        [this](int error) {
            if (error == 0)
                TelnetAdminClientDisconnect();
            else
                TelnetAdminClientError(error);
        },
        this);
    address_ = connection_->peerAddress();
    lineBuffer_.clear();
    inputFilter_.Reset();
    closeProgramAfterReply_ = false;
    connection_->Write(kTelnetBanner);  // directly: the session is not authenticated yet
    Log("<Open remote Telnet session from IP " + address_ + ">");
    authenticated_ = false;
}

void TelnetAdmin::TelnetAdminClientRead(std::string_view chunk) {
    ++chunksReceived_;
    if (idleTimer_->interval() > 0) idleTimer_->start();
    const std::string bytes = inputFilter_.Filter(chunk);
    if (bytes.empty()) return;
    const char first = bytes[0];
    if (first == '\r') {
        // The rest of the chunk (normally LF or NUL) is not looked at.
        if (lineBuffer_.empty()) return;
        std::string line = std::move(lineBuffer_);
        lineBuffer_.clear();
        std::string answer = ExecuteTelnetLine(line);
        if (connection_) TelnetSend((answer.empty() ? std::string() : "\r\n" + answer) + "\r\n>");
        if (closeProgramAfterReply_) {
            closeProgramAfterReply_ = false;
            cx_.host.CloseProgram();
        }
    } else if ((first == '\b' || first == '\x7f') && !lineBuffer_.empty()) {
        // DEL is what most terminals send for the backspace key.
        lineBuffer_.pop_back();
        TelnetSend("\b \b");
    } else {
        const std::string taken = bytes.substr(0, kMaxLineLength - std::min(kMaxLineLength, lineBuffer_.size()));
        lineBuffer_ += taken;
        if (authenticated_) TelnetSend(taken);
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

std::string TelnetAdmin::CheckPassword(const std::string& line) {
    const ServerSettings& s = cx_.server.settings();
    if (!s.password.empty() && secrets::VerifyPassword(s.password, line)) {
        authenticated_ = true;
        Log("<Password correct>");
        TelnetSend("\r\n\r\n" + TelnetGreeting(cx_.server));
        return std::string();
    }
    // The typed text is never logged.
    ++wrongPasswords_;
    Log("<Password wrong. Attempt #" + std::to_string(wrongPasswords_) + ">");
    if (wrongPasswords_ >= s.attempts) {
        Log("<Password attempts is empty>");
        CloseSession();
    }
    return std::string();
}

std::string TelnetAdmin::ExecuteTelnetLine(const std::string& line) {
    if (!authenticated_) return CheckPassword(line);
    const TelnetLine t = SplitTelnetLine(line);
    const std::string logPrefix = "<[" + address_ + "] Telnet command>:";
    if (t.word == "?" || t.word == "HLP" || t.word == "HELP") return TelnetHelpText();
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
    lineBuffer_.clear();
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
