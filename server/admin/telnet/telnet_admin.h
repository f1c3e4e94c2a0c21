#pragma once
// Remote administration over telnet: a listener on `rport` (and one on
// `tlsrport` that speaks the same dialogue inside TLS) while `remoteadm` is
// on, serving one password-protected session at a time that runs the
// console's operations and sends their answers back.

#include "server/admin/console/admin_host.h"
#include "server/admin/telnet/telnet_input_filter.h"
#include "server/core/flood/guess_limiter.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class QTimer;

namespace quorix::server {

class RawConnection;
class TelnetListener;

class TelnetAdmin : public QObject {
public:
    // Bytes of a line beyond this are dropped, so a peer that never sends
    // Enter cannot make the buffer grow without end.
    static constexpr std::size_t kMaxLineLength = 4096;
    // Lines typed while a password check waits are kept up to this many;
    // further ones are dropped unchecked.
    static constexpr std::size_t kMostHeldLines = 8;

    TelnetAdmin(ServerEngine& server, AdminHost& host, QObject* parent = nullptr);
    ~TelnetAdmin() override;

    // Takes `rport`, `remoteadm` and `timeout` from the settings: closes the
    // listener (and an open session) and opens it again when remote
    // administration is on. False (and a log line) when the port cannot be
    // opened.
    bool Configure();
    bool listening() const;
    uint16_t listeningPort() const;
    // The TLS port; 0 when closed.
    uint16_t tlsPort() const;

    // Session state, one session at a time.
    bool sessionOpen() const { return connection_ != nullptr; }
    bool authenticated() const { return authenticated_; }
    const std::string& lineBuffer() const { return lineBuffer_; }
    int wrongPasswords() const { return wrongPasswords_; }
    const std::string& address() const { return address_; }
    // Chunks received since the program started (tests wait on it).
    uint64_t chunksReceived() const { return chunksReceived_; }

    // Sends to the session while it is authenticated; byte 255 goes twice.
    void TelnetSend(std::string_view text);
    // Runs one complete line (the password until authenticated) and returns
    // the answer.
    std::string ExecuteTelnetLine(const std::string& line);
    // The idle timer's event.
    void TelnetTimerTimer();
    // The idle interval is `timeout` minutes; tests may shorten it.
    void SetIdleInterval(std::chrono::milliseconds interval);
    // Time a session has to give the right password (tests shorten it).
    void SetLoginTime(std::chrono::milliseconds time);

private:
    friend class TelnetListener;
    void OnIncoming(int fd, bool tls);
    void TelnetAdminClientConnect(int fd, bool tls);
    void TelnetAdminClientRead(std::string_view chunk);
    void TakeByte(char c);
    void RunLine();
    void TelnetAdminClientDisconnect();
    void TelnetAdminClientError(int error);
    void CloseSession();   // closes from this side; the disconnect handling follows
    void Refuse(int fd, bool tls);
    bool OpenListener(TelnetListener& listener, int port, const char* what);
    void RunLine(const std::string& line);
    std::string CheckPassword(const std::string& line);
    void CheckHeldLines();
    void CheckPasswordNow(const std::string& line);
    void Log(const std::string& text);

    AdminContext cx_;
    std::unique_ptr<TelnetListener> listener_;
    std::unique_ptr<TelnetListener> tlsListener_;
    RawConnection* connection_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    QTimer* loginTimer_ = nullptr;  // closes a session that does not authenticate
    QTimer* guessTimer_ = nullptr;  // ends the wait after a wrong password
    GuessLimiter guesses_;          // wrong passwords per address, across sessions
    bool lastWasCr_ = false;        // the LF (or NUL) of CR LF is not a second line end
    TelnetInputFilter inputFilter_;
    std::string address_;
    std::string lineBuffer_;
    std::deque<std::string> heldLines_;  // typed during the wait, oldest first
    bool authenticated_ = false;
    int wrongPasswords_ = 0;
    bool closeProgramAfterReply_ = false;
    uint64_t chunksReceived_ = 0;
};

}  // namespace quorix::server
