// The server connection as the server window runs it: connect and login,
// disconnects and socket errors, keep-alive, idle time and reconnecting.

#include "client/core/client_core.h"
#include "client/core/login_request.h"
#include "client/core/parser.h"
#include "client/core/socket_errors.h"
#include "client/settings/server_address.h"
#include "protocol/requests.h"
#include "protocol/wire_text.h"

namespace quorix::client {

namespace {
// "host:port", the host in brackets when it is an IPv6 literal.
std::string ServerText(const ConnectTarget& target) {
    const bool v6 = target.host.find(':') != std::string::npos;
    return (v6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}
}  // namespace

void ClientCore::WireConnection() {
    connection_.onMessage = [this](std::string_view message) { HandleMessage(message); };
    connection_.acceptCertificate = [this](const std::string& fingerprint) { return OnUnvouchedCertificate(fingerprint); };
    connect(&connection_, &ServerConnection::hostLookup, this, [this] {
        Protocol(FillTemplate(texts_.Message(msg::kLookingUp), target_.host, std::to_string(target_.port)), true, kNoIcon);
    });
    connect(&connection_, &ServerConnection::connecting, this,
            [this] { Protocol(texts_.Message(msg::kConnecting), true, kNoIcon); });
    connect(&connection_, &ServerConnection::connected, this, &ClientCore::OnConnected);
    connect(&connection_, &ServerConnection::disconnected, this, &ClientCore::OnDisconnected);
    connect(&connection_, &ServerConnection::socketError, this, &ClientCore::OnSocketError);
    connect(&connection_, &ServerConnection::keepAliveDue, this, &ClientCore::SendPing);
    connect(&connection_, &ServerConnection::idleTick, this, &ClientCore::OnIdleTick);
}

// The connection's edge: what arrives is read into the held form (names in
// 1251, what people write in UTF-8) before any handler sees it.
void ClientCore::HandleMessage(std::string_view message) {
    parser_->Parse(protocol::ServerMessageFromWire(message, TextWire()));
}

protocol::TextWire ClientCore::TextWire() const {
    return state_.link.unicode ? protocol::TextWire::Utf8 : protocol::TextWire::Cp1251;
}

void ClientCore::TakeFeatures(std::uint32_t features) {
    state_.link.unicode = (features & protocol::kFeatureUnicode) != 0;
}

void ClientCore::SetPhase(Phase phase) {
    if (state_.phase == phase) return;
    if (phase == Phase::Offline || phase == Phase::Connecting) state_.link = {};
    state_.phase = phase;
    emit state_.phaseChanged(phase);
}

void ClientCore::Connect() {
    const userdata& u = state_.user;
    if (u.host.empty() || u.nickname.empty() || u.port <= 0) {
        emit state_.connectionSettingsMissing(false);
        return;
    }
    ResetNickExchanges();
    if (state_.serverWindowOpen) {
        state_.serverCaption = u.host;
        client_connect();
    } else {
        OpenServerWindow();
    }
}

void ClientCore::OpenServerWindow() {
    state_.serverWindowOpen = true;
    state_.serverCaption = state_.user.host;
    emit state_.windowOpened(WindowKind::Server, state_.serverCaption, false);
    emit state_.windowBarChanged();
    client_connect();
}

void ClientCore::CloseServerWindow() {
    CloseAllConversations();
    state_.channelList.Clear();
    emit state_.channelListChanged();
    connection_.StopSessionTimers();
    connection_.Close();
    state_.serverWindowOpen = false;
    emit state_.windowClosed(WindowKind::Server, state_.serverCaption);
    emit state_.windowBarChanged();
    state_.connectionStatus = kStatusUp;
    SetPhase(Phase::Offline);
}

void ClientCore::client_connect() {
    stoppedByUser_ = false;
    trustHold_ = false;
    if (connection_.IsOpen()) connection_.Close();
    target_ = CurrentTarget(state_.user);
    connection_.Open(target_.host, target_.port, target_.secure);
    state_.connectionStatus = kStatusUp;
    SetPhase(Phase::Connecting);
}

void ClientCore::CloseConnection() {
    stoppedByUser_ = true;
    connection_.Close();
}

// Every request is built in the held form and leaves in the connection's.
bool ClientCore::SendCommand(std::string_view message) {
    return connection_.SendCommand(protocol::RequestToWire(message, TextWire()));
}

void ClientCore::SendPing() {
    if (!SendCommand(protocol::BuildPing())) return;
    if (state_.user.msgpingpong && state_.user.showmsg) Protocol("PING!", true, kIconOwn);
}

void ClientCore::UpdateChannels() {
    Protocol(texts_.Message(msg::kUpdateChannels), true, kIconOwn);
    SendCommand(protocol::BuildClist());
}

void ClientCore::OnConnected() {
    Protocol(texts_.Message(msg::kConnected), true, kIconInfo);
    state_.link = {connection_.IsEncrypted(), connection_.SecureProtocol(), connection_.AddressFamily()};
    const std::string server = ServerText(target_);
    Protocol(state_.link.encrypted
                 ? FillTemplate(texts_.Own(client_text::kEncryptedLink), state_.link.protocol, state_.link.family, server)
                 : FillTemplate(texts_.Own(client_text::kPlainLink), state_.link.family, server),
             true, kIconInfo);
    state_.connectionStatus = kStatusUp;
    SetPhase(Phase::Connected);
    SendCommand(BuildLoginRequest(state_.user));
    connection_.StartSessionTimers(state_.user.pingtime);
}

std::string ClientCore::ConnectionBanner() const {
    switch (state_.phase) {
        case Phase::LoggedIn: return {};
        case Phase::Connecting:
        case Phase::Connected: return texts_.Own(client_text::kConnectingBanner);
        case Phase::Offline: break;
    }
    const bool retrying =
        state_.user.ReConnect && !trustHold_ && state_.serverWindowOpen && reconnectTimer_.isActive();
    if (!retrying) return texts_.Own(client_text::kDisconnectedBanner);
    // A coarse timer may report a little more than its interval.
    const int interval = (reconnectTimer_.interval() + 999) / 1000;
    const int seconds = std::clamp((reconnectTimer_.remainingTime() + 999) / 1000, 1, std::max(1, interval));
    return FillTemplate(texts_.Own(client_text::kReconnectingIn), std::to_string(seconds));
}

void ClientCore::OnDisconnected() {
    Protocol(texts_.Message(msg::kDisconnected), true, kIconError);
    // A plain session closed before the server said anything: the port
    // most likely expects TLS. Said once until a login succeeds.
    if (!connection_.IsSecure() && !connection_.Answered() && !stoppedByUser_ && !portHintShown_) {
        portHintShown_ = true;
        // Two rows: what happened, then what to change.
        Protocol(FillTemplate(texts_.Own(client_text::kPlainToSecurePort), ServerText(target_)) + "\r\n" +
                     texts_.Own(client_text::kPlainToSecureAdvice),
                 true, kIconError);
    }
    state_.link = {};
    connection_.StopSessionTimers();
    state_.connectionStatus = kStatusDown;
    SetPhase(Phase::Offline);
    hiddenAfterLogin_ = false;
    // A dropped connection is made again with the same windows; one the user
    // stopped ends its conversations.
    if (state_.user.ReConnect && !stoppedByUser_) KeepConversationsForReconnect();
    else CloseAllConversations();
    stoppedByUser_ = false;
    state_.channelList.Clear();
    emit state_.channelListChanged();
    connection_.Close();
    emit state_.windowBarChanged();
}

void ClientCore::OnSocketError(int code, const QString& text) {
    const int number = SocketErrorNumber(code);
    if (code == kNoSecureAnswer) {
        Protocol(FillTemplate(texts_.Own(client_text::kSecureToPlainPort), ServerText(target_)) + "\r\n" +
                     FillTemplate(texts_.Own(client_text::kSecureToPlainAdvice), std::to_string(kDefaultSecurePort)),
                 true, kIconError);
        state_.connectionStatus = kStatusDown;
        if (state_.user.ReConnect) reconnectTimer_.start();
    } else if (number == 0) {
        // Not one of the errors the client reports itself: the socket
        // layer's own text.
        Protocol(texts_.Text("errors", "0") + text.toStdString(), true, kIconError);
        // A connection that failed before its session (a refused handshake)
        // is down: the reconnect timer may try again.
        if (state_.phase == Phase::Connecting) {
            state_.connectionStatus = kStatusDown;
            if (state_.user.ReConnect) reconnectTimer_.start();
        }
    } else {
        LogError(number);
        state_.connectionStatus = static_cast<std::uint8_t>(number);
        if (SocketErrorDropsSession(code)) {
            if (state_.user.ReConnect) {
                KeepConversationsForReconnect();
            } else {
                while (!state_.channels().empty())
                    CloseChannelWindow(std::string(state_.channels().back()->caption()));
            }
            state_.channelList.Clear();
            emit state_.channelListChanged();
            connection_.StopSessionTimers();
            connection_.Close();
            emit state_.windowBarChanged();
        } else if (state_.user.ReConnect) {
            reconnectTimer_.start();
        }
    }
    if (!state_.user.ReConnect) {
        reconnectTimer_.stop();
        SetPhase(Phase::Offline);
    }
    PlaySound(SoundEvent::Error);
}

void ClientCore::OnIdleTick() {
    userdata& u = state_.user;
    ++u.idleMinutes;
    if (u.idleMinutes >= 30 && u.presence != kBusy) SetPresence(kNotWorking);
}

void ClientCore::OnReconnectTick() {
    if (!state_.user.ReConnect || state_.connectionStatus == kStatusUp || trustHold_) return;
    if (!state_.serverWindowOpen || connection_.IsOpen()) return;
    client_connect();
}

bool ClientCore::OnUnvouchedCertificate(const std::string& fingerprint) {
    const std::string server = ServerText(target_);
    const ServerTrust::Lookup lookup = trust().Check(target_.host, target_.port, fingerprint);
    if (lookup.verdict == ServerTrust::Verdict::Trusted) return true;
    // Refused from here on: no plain fall-back, and no reconnects that
    // would only be refused again until the user has answered.
    trustHold_ = true;
    state_.connectionStatus = kStatusDown;
    TrustQuestion question{target_.host, target_.port, fingerprint, lookup.stored};
    switch (lookup.verdict) {
        case ServerTrust::Verdict::FirstUse:
            Protocol(FillTemplate(texts_.Own(client_text::kUnvouchedCertificate), server, fingerprint), true, kIconError);
            break;
        case ServerTrust::Verdict::Changed:
            Protocol(FillTemplate(texts_.Own(client_text::kCertificateChanged), server, lookup.stored, fingerprint), true,
                     kIconError);
            break;
        default:
            Protocol(FillTemplate(texts_.Own(client_text::kTrustFileUnusable), trust().file().string()), true, kIconError);
            question = {};
            break;
    }
    PlaySound(SoundEvent::Error);
    // The question comes after the socket's event, never inside it.
    QTimer::singleShot(0, this, [this, question, server] {
        SetPhase(Phase::Offline);
        if (question.host.empty()) return;
        if (trustQuestions_) {
            emit state_.trustQuestionAsked(question);
        } else {
            Protocol(FillTemplate(texts_.Own(client_text::kNobodyToAsk), server), true, kIconError);
        }
    });
    return false;
}

void ClientCore::AnswerTrust(const TrustQuestion& question, bool accept) {
    const std::string server = ServerText({question.host, question.port, true});
    if (!accept) {
        Protocol(FillTemplate(texts_.Own(client_text::kCertificateRefused), server), true, kIconError);
        return;
    }
    if (!trust().Accept(question.host, question.port, question.fingerprint)) {
        Protocol(FillTemplate(texts_.Own(client_text::kTrustNotStored), trust().file().string()), true, kIconError);
        return;
    }
    Protocol(FillTemplate(texts_.Own(client_text::kCertificateAccepted), server, question.fingerprint), true, kIconInfo);
    // Connect again when the window still waits for this server.
    const ConnectTarget now = CurrentTarget(state_.user);
    if (state_.serverWindowOpen && !connection_.IsOpen() && now.secure && now.host == question.host &&
        now.port == question.port)
        client_connect();
}

void ClientCore::OnNickTaken() {
    userdata& u = state_.user;
    if (u.alternate.empty() || u.alternate == u.nickname) return;
    // Bounded: both names are tried once, then the client stays with its
    // first nickname and leaves further attempts to the reconnect timer.
    if (nickExchanges_ >= kMaxNickExchanges) return;
    ++nickExchanges_;
    std::swap(u.nickname, u.alternate);
    emit state_.nicknameChanged();
    // After the notice has been handled: the socket that brought it is
    // still in its read event.
    QTimer::singleShot(0, this, [this] { client_connect(); });
}

void ClientCore::UserSaySomething() {
    state_.user.idleMinutes = 0;
    if (state_.user.presence > kFree) SetPresence(kFree);
}

void ClientCore::SetPresence(std::uint8_t presence) {
    userdata& u = state_.user;
    if (presence == u.presence) return;
    u.presence = presence;
    u.idleMinutes = 0;
    if (state_.serverWindowOpen) SendCommand(protocol::BuildState(presence));
    emit state_.presenceChanged();
}

}  // namespace quorix::client
