#include "server/core/sessions.h"

#include "common/date_time.h"
#include "common/secrets.h"
#include "protocol/codes.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"
#include "server/core/abuse_limits.h"
#include "server/core/userinfo/host_name_lookup.h"
#include "server/core/userinfo/nickname_rules.h"

#include <QTimer>

#include <numeric>

namespace quorix::server {

namespace {

// The traffic count of a new user starts at its login's bytes behind the
// version field plus this many.
constexpr int64_t kLoginCountedExtra = 12;

// A TLS handshake record starts with type 22 and major version 3.
constexpr char kTlsHandshakeRecord = 0x16;
constexpr char kTlsMajorVersion = 0x03;

// The features this server takes; LOGGEDIN names those a client asked for.
constexpr uint32_t kTakenFeatures = protocol::kFeatureMemberChanges | protocol::kFeatureUnicode |
                                    protocol::kFeatureHistory | protocol::kFeatureFileOffers;

uint32_t FeaturesAsked(std::string_view version) {
    const protocol::ClientVersion parsed = protocol::ParseClientVersion(version);
    return parsed.Compatible() ? parsed.parts[3] : 0;
}

bool LooksLikeTlsHello(std::string_view data) {
    return data.size() >= 2 && data[0] == kTlsHandshakeRecord && data[1] == kTlsMajorVersion;
}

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
    protocol::FrameReader& frames = p.loginFrame;
    // A login frame split by the network is completed before it is read.
    // Bytes behind it are the next requests (or, if this login is refused
    // and the connection stays, the next attempt): they wait their turn.
    frames.Append(data);
    std::string_view frame;
    switch (frames.Next(frame)) {
    case protocol::FrameReader::Status::NeedMore:
        return;
    case protocol::FrameReader::Status::Unparseable:
        if (LooksLikeTlsHello(frames.Pending()))
            server_.protocol("Client with IP " + p.address + " began a TLS handshake on the plain chat port" +
                             (server_.tlsPort() ? " (TLS is on port " + std::to_string(server_.tlsPort()) + ")"
                                                : std::string()) +
                             "; connection closed");
        return RefuseFirstFrame(id);
    case protocol::FrameReader::Status::Message:
        break;
    }
    if (static_cast<std::uint8_t>(frame[0]) != protocol::CodeByte(protocol::RequestCode::LOGIN))
        return RefuseFirstFrame(id);
    LoginAttempt attempt = protocol::ReadLogin(frame.substr(1));
    if (frames.Buffered() > 0) p.held.insert(p.held.begin(), std::string(frames.Pending()));
    frames.Clear();
    client_connect(id, std::move(attempt));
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

// Whatever a connection sends first must be a LOGIN frame.
void Sessions::RefuseFirstFrame(net::ConnectionId id) {
    server_.SendNotice(id, protocol::kNoticeBadClientVersion);
    server_.DropConnection(id);
}

void Sessions::client_connect(net::ConnectionId id, LoginAttempt attempt) {
    const std::string& nick = attempt.fields.nickname;
    const protocol::ClientVersion version = protocol::ParseClientVersion(attempt.fields.version);
    // A nickname too long to take is shown cut; it is refused below.
    const std::string shownNick = nick.size() > limits::kLongestNickname
                                      ? nick.substr(0, limits::kLongestNickname) + "..."
                                      : nick;
    server_.protocol("Trying registration user \"" + shownNick + "\" with Quorix client version: " + version.shown);
    if (!version.Compatible()) {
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
    CheckPassword(id, std::move(attempt));
}

// The password check of the login: a nickname without a password, a plain
// stored password and a check done before are answered at once; a hash check
// or a registration's hash runs off the loop.
void Sessions::CheckPassword(net::ConnectionId id, LoginAttempt attempt) {
    RegisteredUsers& registered = server_.services().registeredUsers;
    const treguser* entry = registered.Find(attempt.fields.nickname);
    if (!entry) {
        if (attempt.fields.password.empty()) return AcceptLogin(id, attempt, {});
        if (registered.Full()) {
            server_.protocol("Registered users list full (" + std::to_string(kMaxRegisteredUsers) +
                             " nicknames); \"" + attempt.fields.nickname + "\" logs in without registration");
            return AcceptLogin(id, attempt, {});
        }
        return CheckOffLoop(id, std::move(attempt), true, {});
    }
    const std::string& address = pending_[id].address;
    const auto wait = guesses_.WaitBefore(address, attempt.fields.nickname, GuessLimiter::Clock::now());
    if (wait > GuessLimiter::Clock::duration::zero()) return CheckLater(id, std::move(attempt), wait);
    if (registered.NeedsSlowCheck(entry->password, attempt.fields.password))
        return CheckOffLoop(id, std::move(attempt), false, entry->password);
    if (registered.CheckRegisteredUser(attempt.fields.nickname, attempt.fields.password) == PasswordResult::Matches) {
        guesses_.Succeeded(address, attempt.fields.nickname);
        AcceptLogin(id, attempt, {});
    } else {
        RefuseLogin(id, attempt.fields.nickname);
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
        if (registration) hash = secrets::HashPassword(attempt.fields.password);
        else matches = secrets::VerifyPassword(stored, attempt.fields.password);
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
    const treguser* entry = registered.Find(attempt.fields.nickname);
    const bool listChanged = registration ? entry != nullptr : (!entry || entry->password != stored);
    if (listChanged) {
        // Registered by another login, or the list was reloaded: check anew.
        CheckPassword(id, std::move(attempt));
    } else if (registration) {
        if (hash.empty())
            server_.protocol("Password of \"" + attempt.fields.nickname + "\" could not be hashed; not registered");
        AcceptLogin(id, attempt, hash);
    } else {
        registered.Remember(stored, attempt.fields.password, matches);
        if (matches) {
            guesses_.Succeeded(it->second.address, attempt.fields.nickname);
            AcceptLogin(id, attempt, {});
        } else {
            RefuseLogin(id, attempt.fields.nickname);
        }
    }
    ResumeHeld(id);
}

void Sessions::AcceptLogin(net::ConnectionId id, const LoginAttempt& attempt, const std::string& newHash) {
    // Other logins may have finished while this one was checked.
    if (Refused(id, attempt.fields.nickname)) return;
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    const PendingConnection conn = std::move(it->second);
    pending_.erase(it);

    bool registeredNow = false;
    if (!newHash.empty()) {
        ChatServices& services = server_.services();
        const protocol::LoginRequest& fields = attempt.fields;
        registeredNow = services.registeredUsers.RegisterUser(
            treguser{fields.nickname, fields.email, fields.realName, fields.web, newHash});
        if (registeredNow) services.SaveRegisteredUsers();
        else server_.protocol("Registered users list full; \"" + attempt.fields.nickname + "\" not registered");
    }
    tuser& u = CreateUserEntry(attempt, conn.address, conn.hostName, conn.port, id);
    u.bytesReceived = static_cast<int64_t>(attempt.sizeAfterVersion) + kLoginCountedExtra;
    u.registeredNow = registeredNow ? 1 : 0;
    FinishUserEntry(u);

    server_.RefreshChannels();
    if (u.unicode || u.history) {
        // Said first, so the client reads everything after it as agreed.
        server_.SendToUser(u, protocol::BuildLoggedIn(kTakenFeatures & FeaturesAsked(attempt.fields.version)));
        server_.SendToUser(u, server_.WelcomeMessage());
    } else {
        server_.SendToUser(u, server_.WelcomeMessage());
        server_.SendToUser(u, protocol::BuildLoggedIn());
    }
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

tuser& Sessions::CreateUserEntry(const protocol::ReceivedLogin& login, const std::string& address,
                                 const std::string& hostName, int port, net::ConnectionId id) {
    ServerState& state = server_.state();
    tuser& u = state.AddUser();
    if (state.userCount() > server_.stats.maxUsers) {
        server_.stats.maxUsers = state.userCount();
        server_.mutableDashboard().maxUsers = std::to_string(server_.stats.maxUsers);
    }
    const protocol::LoginRequest& fields = login.fields;
    state.SetNickname(u, fields.nickname);
    u.sex = fields.sex;
    u.alternateNick = fields.altNickname;
    u.realName = fields.realName;
    u.email = fields.email;
    u.www = fields.web;
    u.password = fields.password;
    u.avatar = fields.avatar;
    u.colour = login.colourBytes;
    u.state = 1;
    const protocol::ClientVersion version = protocol::ParseClientVersion(fields.version);
    u.memberChanges = version.Has(protocol::kFeatureMemberChanges);
    u.fileOffers = version.Has(protocol::kFeatureFileOffers);
    u.unicode = version.Has(protocol::kFeatureUnicode);
    u.history = version.Has(protocol::kFeatureHistory);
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
