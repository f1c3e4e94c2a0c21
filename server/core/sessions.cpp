#include "server/core/sessions.h"

#include "common/date_time.h"
#include "common/secrets.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"
#include "server/core/abuse_limits.h"
#include "server/core/userinfo/host_name_lookup.h"
#include "server/core/userinfo/nickname_rules.h"

#include <QTimer>

#include <cstdlib>
#include <numeric>

namespace quorix::server {

namespace {

// Cuts a login payload field by field; missing fields come out empty.
class LoginCursor {
public:
    explicit LoginCursor(std::string_view data) : data_(data) {}
    std::string Field() {
        auto sep = data_.find('\x08');
        std::string out(data_.substr(0, sep));
        data_ = sep == std::string_view::npos ? std::string_view() : data_.substr(sep + 1);
        return out;
    }
    uint8_t Raw() {
        if (data_.empty()) return 0;
        auto b = static_cast<uint8_t>(data_[0]);
        data_.remove_prefix(1);
        return b;
    }
    std::string Rest() {
        std::string out(data_);
        data_ = {};
        return out;
    }
    std::string_view Peek() const { return data_; }

private:
    std::string_view data_;
};

bool ParseVersionPart(const std::string& text, long& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

constexpr std::size_t kLoginHeader = 4;  // marker, length, code

std::size_t HeldBytes(const PendingConnection& p) {
    return std::accumulate(p.held.begin(), p.held.end(), std::size_t{0},
                           [](std::size_t n, const std::string& s) { return n + s.size(); });
}

}  // namespace

Sessions::Sessions(ServerEngine& server)
    : server_(server),
      poster_(LoopPoster::Create(&server)),
      hostNames_(std::make_unique<HostNameLookup>(
          &server, [this](const std::string& address, const std::string& host) { OnHostName(address, host); })) {}

Sessions::~Sessions() { poster_->Detach(); }

// --- accept and host names -------------------------------------------------

void Sessions::OnAccepted(net::ConnectionId id, const std::string& address, int port) {
    PendingConnection& p = pending_[id];
    p.address = address;
    p.port = port;
    if (std::optional<std::string> host = hostNames_->Lookup(address)) {
        p.hostName = std::move(*host);
        LogConnected(p);
        return;
    }
    p.waiting = true;
    hostUnknown_.insert(id);
    waitingForHost_[address].push_back(id);
}

void Sessions::OnHostName(const std::string& address, const std::string& hostName) {
    auto waiting = waitingForHost_.find(address);
    if (waiting == waitingForHost_.end()) return;
    std::vector<net::ConnectionId> ids = std::move(waiting->second);
    waitingForHost_.erase(waiting);
    for (net::ConnectionId id : ids) {
        if (hostUnknown_.erase(id) == 0) continue;  // closed meanwhile
        auto it = pending_.find(id);
        if (it == pending_.end()) continue;
        it->second.hostName = hostName;
        it->second.waiting = false;
        LogConnected(it->second);
        ResumeHeld(id);
    }
}

void Sessions::LogConnected(const PendingConnection& p) {
    server_.protocol("Client with IP " + p.address + ", host \"" + p.hostName + "\", port " +
                     std::to_string(p.port) + " connected");
}

// --- reads before login ------------------------------------------------------

void Sessions::OnLoginData(net::ConnectionId id, std::string_view data) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    PendingConnection& p = it->second;
    if (!p.waiting) {
        HandleLoginRead(id, data);
        ResumeHeld(id);  // requests that came behind the login frame
        return;
    }
    if (HeldBytes(p) + data.size() > kMostHeldBytes) {
        server_.protocol("Client with IP " + p.address + " sent more than " + std::to_string(kMostHeldBytes) +
                         " bytes before its login was answered; connection closed");
        server_.DropConnection(id);
        return;
    }
    p.held.emplace_back(data);
}

// Reads that arrived while the connection waited, in order, until it waits
// again, logs in or is gone.
void Sessions::ResumeHeld(net::ConnectionId id) {
    for (;;) {
        auto it = pending_.find(id);
        if (it == pending_.end() || it->second.waiting || it->second.held.empty()) return;
        if (!server_.sockets().IsOpen(id)) return;  // refused and closing
        std::string next = std::move(it->second.held.front());
        it->second.held.erase(it->second.held.begin());
        HandleLoginRead(id, next);
    }
}

void Sessions::HandleLoginRead(net::ConnectionId id, std::string_view data) {
    PendingConnection& p = pending_[id];
    // A login frame split by the network is completed before it is read.
    // Bytes behind it are the next requests (or, if this login is refused
    // and the connection stays, the next attempt): they wait their turn.
    p.loginBuffer.append(data);
    std::string bytes;
    bytes.swap(p.loginBuffer);
    if (bytes.empty()) return;
    if (bytes[0] == '{') {
        if (bytes.size() < 3) return bytes.swap(p.loginBuffer);
        std::size_t length = (static_cast<uint8_t>(bytes[1]) << 8) | static_cast<uint8_t>(bytes[2]);
        if (bytes.size() < length + 3) return bytes.swap(p.loginBuffer);
        if (bytes.size() > length + 3) {
            p.held.insert(p.held.begin(), bytes.substr(length + 3));
            bytes.resize(length + 3);
        }
    }
    client_connect(id, bytes);
}

// --- the login handshake -----------------------------------------------------

bool Sessions::Refused(net::ConnectionId id, const std::string& nickname) {
    if (server_.state().FindUserByNick(nickname)) {
        server_.SendNotice(id, protocol::kNoticeNickExists);
        server_.protocol(ErrorText(kErrorNickExists));
        server_.DropConnection(id);
        return true;
    }
    if (server_.state().userCount() >= kMaxUsers) {
        // The table is full: refuse like a taken nickname, which clients know.
        server_.SendNotice(id, protocol::kNoticeNickExists);
        server_.protocol("User table full (" + std::to_string(kMaxUsers) + " users); login of \"" + nickname +
                         "\" refused");
        server_.DropConnection(id);
        return true;
    }
    return false;
}

void Sessions::client_connect(net::ConnectionId id, std::string_view d) {
    if (d.size() < kLoginHeader || d[0] != '{' || d[3] != 2) {
        server_.SendNotice(id, protocol::kNoticeBadClientVersion);
        server_.DropConnection(id);
        return;
    }
    d.remove_prefix(std::min(d.size(), kLoginHeader));
    LoginCursor cursor(d);
    std::string version = cursor.Field();
    std::string_view afterVersion = cursor.Peek();
    std::string nick(afterVersion.substr(0, afterVersion.find('\x08')));

    long parts[4] = {0, 0, 0, 0};
    bool numeric = true;
    std::string shown;
    {
        std::string_view rest = version;
        for (int i = 0; i < 4; ++i) {
            auto dot = rest.find('.');
            std::string piece(rest.substr(0, dot));
            rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
            if (!ParseVersionPart(piece, parts[i])) numeric = false;
            shown += (i ? "." : "") + piece;
        }
    }
    // A nickname too long to take is shown cut; it is refused below.
    const std::string shownNick = nick.size() > limits::kLongestNickname
                                      ? nick.substr(0, limits::kLongestNickname) + "..."
                                      : nick;
    server_.protocol("Trying registration user \"" + shownNick + "\" with Quorix client version: " + shown);
    if (!numeric || parts[0] != 2 || parts[1] != 1 || parts[2] != 0) {
        server_.SendNotice(id, protocol::kNoticeBadClientVersion);
        server_.protocol(ErrorText(kErrorInvalidClientVersion));
        server_.DropConnection(id);
        return;
    }
    if (!NicknameAcceptable(nick)) {
        // Answered like a taken nickname: the client then tries its
        // alternate nickname, the nearest thing to a fix it can make.
        server_.SendNotice(id, protocol::kNoticeNickExists);
        server_.protocol("Nickname \"" + shownNick + "\" refused: empty, longer than " +
                         std::to_string(limits::kLongestNickname) + " bytes or holding control characters");
        server_.DropConnection(id);
        return;
    }
    if (Refused(id, nick)) return;

    LoginAttempt attempt;
    attempt.fields = std::string(afterVersion);
    attempt.bytesReceived = static_cast<int64_t>(afterVersion.size()) + 12;
    LoginCursor fields(afterVersion);
    attempt.nickname = fields.Field();
    fields.Raw();  // sex
    fields.Field();  // alternate nickname
    attempt.realName = fields.Field();
    attempt.email = fields.Field();
    attempt.www = fields.Field();
    attempt.password = fields.Field();
    CheckPassword(id, std::move(attempt));
}

// The password check of the login: a nickname without a password, a plain
// stored password and a check done before are answered at once; a hash check
// or a registration's hash runs off the loop.
void Sessions::CheckPassword(net::ConnectionId id, LoginAttempt attempt) {
    RegisteredUsers& registered = server_.services().registeredUsers;
    const treguser* entry = registered.Find(attempt.nickname);
    if (!entry) {
        if (attempt.password.empty()) return AcceptLogin(id, attempt, {});
        if (registered.Full()) {
            server_.protocol("Registered users list full (" + std::to_string(kMaxRegisteredUsers) +
                             " nicknames); \"" + attempt.nickname + "\" logs in without registration");
            return AcceptLogin(id, attempt, {});
        }
        return CheckOffLoop(id, std::move(attempt), true, {});
    }
    const std::string& address = pending_[id].address;
    const auto wait = guesses_.WaitBefore(address, attempt.nickname, GuessLimiter::Clock::now());
    if (wait > GuessLimiter::Clock::duration::zero()) return CheckLater(id, std::move(attempt), wait);
    if (registered.NeedsSlowCheck(entry->password, attempt.password))
        return CheckOffLoop(id, std::move(attempt), false, entry->password);
    if (registered.CheckRegisteredUser(attempt.nickname, attempt.password) == PasswordResult::Matches) {
        guesses_.Succeeded(address, attempt.nickname);
        AcceptLogin(id, attempt, {});
    } else {
        RefuseLogin(id, attempt.nickname);
    }
}

// A check of a nickname that was guessed at from this address waits its
// turn; the connection's later reads wait with it.
void Sessions::CheckLater(net::ConnectionId id, LoginAttempt attempt, GuessLimiter::Clock::duration wait) {
    pending_[id].waiting = true;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    QTimer::singleShot(ms, &server_, [this, id, attempt = std::move(attempt)] {
        auto it = pending_.find(id);
        if (it == pending_.end() || !it->second.waiting) return;
        it->second.waiting = false;
        CheckPassword(id, attempt);
        ResumeHeld(id);
    });
}

void Sessions::CheckOffLoop(net::ConnectionId id, LoginAttempt attempt, bool registration, std::string stored) {
    pending_[id].waiting = true;
    PasswordWorkers().Run([this, poster = poster_, id, attempt = std::move(attempt), registration,
                           stored = std::move(stored)]() mutable {
        bool matches = false;
        std::string hash;
        if (registration) hash = secrets::HashPassword(attempt.password);
        else matches = secrets::VerifyPassword(stored, attempt.password);
        poster->Post([this, id, attempt = std::move(attempt), registration, stored = std::move(stored), matches,
                      hash = std::move(hash)] { OnCheckDone(id, attempt, registration, stored, matches, hash); });
    });
}

void Sessions::OnCheckDone(net::ConnectionId id, LoginAttempt attempt, bool registration, const std::string& stored,
                           bool matches, const std::string& hash) {
    // A connection that closed meanwhile (or a service that stopped) drops
    // the result: nothing is registered for it.
    auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.waiting) return;
    it->second.waiting = false;

    RegisteredUsers& registered = server_.services().registeredUsers;
    const treguser* entry = registered.Find(attempt.nickname);
    const bool listChanged = registration ? entry != nullptr : (!entry || entry->password != stored);
    if (listChanged) {
        // Registered by another login, or the list was reloaded: check anew.
        CheckPassword(id, std::move(attempt));
    } else if (registration) {
        if (hash.empty()) server_.protocol("Password of \"" + attempt.nickname + "\" could not be hashed; not registered");
        AcceptLogin(id, attempt, hash);
    } else {
        registered.Remember(stored, attempt.password, matches);
        if (matches) {
            guesses_.Succeeded(it->second.address, attempt.nickname);
            AcceptLogin(id, attempt, {});
        } else {
            RefuseLogin(id, attempt.nickname);
        }
    }
    ResumeHeld(id);
}

void Sessions::AcceptLogin(net::ConnectionId id, const LoginAttempt& attempt, const std::string& newHash) {
    // Other logins may have finished while this one was checked.
    if (Refused(id, attempt.nickname)) return;
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    const PendingConnection conn = std::move(it->second);
    pending_.erase(it);

    bool registeredNow = false;
    if (!newHash.empty()) {
        ChatServices& services = server_.services();
        registeredNow = services.registeredUsers.RegisterUser(
            treguser{attempt.nickname, attempt.email, attempt.realName, attempt.www, newHash});
        if (registeredNow) services.SaveRegisteredUsers();
        else server_.protocol("Registered users list full; \"" + attempt.nickname + "\" not registered");
    }
    tuser& u = CreateUserEntry(attempt.fields, conn.address, conn.hostName, conn.port, id);
    u.bytesReceived = attempt.bytesReceived;
    u.registeredNow = registeredNow ? 1 : 0;
    FinishUserEntry(u);

    server_.RefreshChannels();
    server_.SendToUser(u, server_.WelcomeMessage());
    server_.SendToUser(u, protocol::BuildLoggedIn());
    if (server_.state().channelCount() > 0) server_.SendChannelListToAll();

    // Reads that waited behind the login are requests of the new user.
    net::SocketEvents& events = server_;
    for (const std::string& read : conn.held)
        if (server_.sockets().IsOpen(id)) events.OnData(id, read.data(), read.size());
}

void Sessions::RefuseLogin(net::ConnectionId id, const std::string& nickname) {
    PendingConnection& p = pending_[id];
    guesses_.Failed(p.address, nickname, GuessLimiter::Clock::now());
    server_.SendNotice(id, protocol::kNoticeBadPassword);
    server_.protocol(ErrorText(kErrorInvalidPassword));
    if (++p.wrongPasswords >= limits::kWrongPasswordsPerConnection) {
        server_.protocol("Client with IP " + p.address + " gave " + std::to_string(p.wrongPasswords) +
                         " wrong passwords; connection closed");
        server_.DropConnection(id);
    }
    // Otherwise it stays connected and not logged in: the next read is a
    // new attempt.
}

tuser& Sessions::CreateUserEntry(std::string_view fields, const std::string& address,
                                 const std::string& hostName, int port, net::ConnectionId id) {
    ServerState& state = server_.state();
    tuser& u = state.AddUser();
    if (state.userCount() > server_.stats.maxUsers) {
        server_.stats.maxUsers = state.userCount();
        server_.mutableDashboard().maxUsers = std::to_string(server_.stats.maxUsers);
    }
    LoginCursor cursor(fields);
    state.SetNickname(u, cursor.Field());
    u.sex = cursor.Raw();
    u.alternateNick = cursor.Field();
    u.realName = cursor.Field();
    u.email = cursor.Field();
    u.www = cursor.Field();
    u.password = cursor.Field();
    u.avatar = cursor.Raw();
    u.colour = cursor.Rest();
    u.state = 1;
    u.address = address;
    u.hostName = hostName;
    u.port = port;
    if (id != net::kNoConnection) state.SetConnection(u, id);
    return u;
}

void Sessions::FinishUserEntry(tuser& u) {
    u.channels.clear();
    u.loginTime = u.lastActivity = datetime::Now();
    u.sessionMessages = u.sessionPrivates = u.sessionBroadcasts = u.sessionSms = 0;
    server_.LoadUserStatistics(u);
    server_.SetUsersConnectedFigure();
    server_.protocol("Registered user \"" + u.nickname + "\"");
    server_.NotifyTables();
}

// --- disconnect ----------------------------------------------------------------

void Sessions::OnClosed(net::ConnectionId id, net::CloseReason reason, int error) {
    if (reason == net::CloseReason::Error) {
        if (error == ECONNABORTED) server_.protocol(ErrorText(kErrorConnectionAborted));
        else if (error == ECONNRESET) server_.protocol(ErrorText(kErrorConnectionReset));
        else if (error != 0) server_.protocol("SOCKET ERROR: " + std::to_string(error));
    } else if (reason == net::CloseReason::SendOverflow) {
        server_.protocol("Connection closed: more than " +
                         std::to_string(net::SocketEngine::kDefaultSendLimit) +
                         " bytes waiting to be sent (the client does not read)");
    }

    auto pending = pending_.find(id);
    if (pending != pending_.end()) {
        // Gone before its host name was known: the accept line still comes
        // first, with the name empty. A password check still running is
        // dropped when it comes back.
        const PendingConnection& p = pending->second;
        if (hostUnknown_.erase(id)) LogConnected(p);
        server_.protocol("Client with IP " + p.address + ", host \"" + p.hostName + "\", port " +
                         std::to_string(p.port) + " disconnected");
        pending_.erase(pending);
        return;
    }
    tuser* u = server_.state().FindUserByConnection(id);
    if (!u) return;
    std::string quit = protocol::BuildQuit(u->nickname);
    for (tuser* other : server_.state().UsersSharingChannel(*u)) server_.SendToUser(*other, quit);
    server_.protocol("User \"" + u->nickname + "\" with IP " + u->address + ", host \"" + u->hostName +
                     "\", port " + std::to_string(u->port) + " disconnected");
    server_.RemoveUser(*u);
    server_.RecomputeTopTalker();
    server_.RefreshChannels();
}

}  // namespace quorix::server
