#include "server/core/sessions.h"

#include "common/date_time.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"

#include <cstdlib>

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

}  // namespace

void Sessions::OnAccepted(net::ConnectionId id, const std::string& address, int port) {
    PendingConnection& p = server_.pending()[id];
    p.address = address;
    p.port = port;
    server_.protocol("Client with IP " + address + ", host \"" + p.hostName + "\", port " +
                     std::to_string(port) + " connected");
}

void Sessions::OnLoginData(net::ConnectionId id, std::string_view data) {
    auto it = server_.pending().find(id);
    if (it == server_.pending().end()) return;
    PendingConnection& p = it->second;
    // A login frame split by the network is completed before it is read;
    // everything that arrived with it still goes to the handshake.
    p.loginBuffer.append(data);
    const std::string& buffer = p.loginBuffer;
    if (buffer.size() >= 1 && buffer[0] == '{') {
        if (buffer.size() < 3) return;
        std::size_t length = (static_cast<uint8_t>(buffer[1]) << 8) | static_cast<uint8_t>(buffer[2]);
        if (buffer.size() < length + 3) return;
    }
    std::string bytes;
    bytes.swap(p.loginBuffer);
    client_connect(id, bytes);
}

void Sessions::client_connect(net::ConnectionId id, std::string_view d) {
    auto it = server_.pending().find(id);
    if (it == server_.pending().end()) return;
    const PendingConnection conn = it->second;

    if (d.empty() || (d[0] != '{' && (d.size() < 4 || d[3] != 2))) {
        server_.SendNotice(id, 11);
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
    server_.protocol("Trying registration user \"" + nick + "\" with Quorix client version: " + shown);
    if (!numeric || parts[0] != 2 || parts[1] != 1 || parts[2] != 0) {
        server_.SendNotice(id, 11);
        server_.protocol(ErrorText(9));
        server_.DropConnection(id);
        return;
    }
    if (server_.state().FindUserByNick(nick)) {
        server_.SendNotice(id, 4);
        server_.protocol(ErrorText(8));
        server_.DropConnection(id);
        return;
    }
    if (server_.state().userCount() >= kMaxUsers) {
        // The table is full: refuse like a taken nickname, which clients know.
        server_.SendNotice(id, 4);
        server_.protocol("User table full (" + std::to_string(kMaxUsers) + " users); login of \"" +
                         nick + "\" refused");
        server_.DropConnection(id);
        return;
    }

    tuser& u = CreateUserEntry(afterVersion, conn.address, conn.hostName, conn.port, net::kNoConnection);
    u.bytesReceived = static_cast<int64_t>(afterVersion.size()) + 12;
    if (server_.CheckLoginPassword(u) == LoginPassword::Wrong) {
        server_.state().RemoveUser(u);
        server_.SendNotice(id, 12);
        server_.protocol(ErrorText(3));
        return;  // stays connected and not logged in: the next read is a new attempt
    }
    server_.state().SetConnection(u, id);
    server_.pending().erase(id);
    FinishUserEntry(u);

    server_.RefreshChannels();
    server_.SendToUser(u, server_.WelcomeMessage());
    server_.SendToUser(u, std::string(1, '\x14'));  // LOGGEDIN
    if (server_.state().channelCount() > 0) server_.SendChannelListToAll();
}

tuser& Sessions::CreateUserEntry(std::string_view fields, const std::string& address,
                                 const std::string& hostName, int port, net::ConnectionId id) {
    ServerState& state = server_.state();
    tuser& u = state.AddUser();
    if (state.userCount() > server_.maxUsers) {
        server_.maxUsers = state.userCount();
        server_.mutableDashboard().maxUsers = std::to_string(server_.maxUsers);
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

void Sessions::OnClosed(net::ConnectionId id, net::CloseReason reason, int error) {
    if (reason == net::CloseReason::Error) {
        if (error == ECONNABORTED) server_.protocol(ErrorText(1));
        else if (error == ECONNRESET) server_.protocol(ErrorText(2));
        else server_.protocol("SOCKET ERROR: " + std::to_string(error));
    } else if (reason == net::CloseReason::SendOverflow) {
        server_.protocol("Connection closed: more than " +
                         std::to_string(net::SocketEngine::kDefaultSendLimit) +
                         " bytes waiting to be sent (the client does not read)");
    }

    auto pending = server_.pending().find(id);
    if (pending != server_.pending().end()) {
        const PendingConnection& p = pending->second;
        server_.protocol("Client with IP " + p.address + ", host \"" + p.hostName + "\", port " +
                         std::to_string(p.port) + " disconnected");
        server_.pending().erase(pending);
        return;
    }
    tuser* u = server_.state().FindUserByConnection(id);
    if (!u) return;
    std::string quit = std::string(1, '\x23') + u->nickname;  // QUIT
    for (tuser* other : server_.state().UsersSharingChannel(*u)) server_.SendToUser(*other, quit);
    server_.protocol("User \"" + u->nickname + "\" with IP " + u->address + ", host \"" + u->hostName +
                     "\", port " + std::to_string(u->port) + " disconnected");
    server_.RemoveUser(*u);
    server_.RecomputeTopTalker();
    server_.RefreshChannels();
}

}  // namespace quorix::server
