#include "server/core/userinfo/nick_change.h"

#include "common/secrets.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/flood/request_pacer.h"
#include "server/core/server_engine.h"
#include "server/core/sessions.h"
#include "server/core/userinfo/audience.h"
#include "server/core/userinfo/nickname_rules.h"

#include <QTimer>

#include <chrono>

namespace quorix::server {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void Rename(ServerEngine& server, tuser& user, const std::string& newNick) {
    ServerState& state = server.state();
    const std::string oldNick = user.nickname;
    server.protocol("User " + Quoted(oldNick) + " changed nickname to " + Quoted(newNick));
    state.SetNickname(user, newNick);
    const std::string changed = protocol::BuildNickChanged({oldNick, newNick});
    server.SendToUser(user, changed);
    SendToEach(server, state.UsersSharingChannel(user), changed);
    server.OperatorCheck(user);
}

// NICK decided again for a user whose requests were held for it; the hold
// ends first, so a decision that holds them again keeps them held.
void Retry(ServerEngine& server, net::ConnectionId id, const std::string& newNick) {
    tuser* u = server.state().FindUserByConnection(id);
    if (!u) return;
    server.pacer().Release(id);
    ChangeNickname(server, *u, newNick);
}

// The hash check of a registered nickname, off the loop; the answer comes
// back to the loop and NICK is decided again with the result remembered.
void CheckOffLoop(ServerEngine& server, tuser& user, const std::string& newNick, const std::string& stored) {
    const net::ConnectionId id = user.connection;
    server.pacer().Hold(id);
    PasswordWorkers().Run([&server, poster = server.services().poster, id, newNick, stored,
                           password = user.password] {
        const bool matches = secrets::VerifyPassword(stored, password);
        poster->Post([&server, id, newNick, stored, password, matches] {
            server.services().registeredUsers.Remember(stored, password, matches);
            Retry(server, id, newNick);
        });
    });
}

// A nickname guessed at from this address a moment ago (perhaps by someone
// else behind the same address): its check waits until the wait is over,
// with the user's later requests held behind it. It is neither refused nor
// counted as a wrong guess for coming early.
void CheckLater(ServerEngine& server, tuser& user, const std::string& newNick, GuessLimiter::Clock::duration wait) {
    const net::ConnectionId id = user.connection;
    server.pacer().Hold(id);
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(wait), &server,
                       [&server, id, newNick] { Retry(server, id, newNick); });
}

}  // namespace

void ChangeNickname(ServerEngine& server, tuser& user, const std::string& newNick) {
    RegisteredUsers& registered = server.services().registeredUsers;
    GuessLimiter& guesses = server.sessions().guesses();
    const auto now = GuessLimiter::Clock::now();
    if (!NicknameAcceptable(newNick) || server.state().FindUserByNick(newNick)) {
        server.SendNotice(user.connection, protocol::kNoticeNickDuplicate);
    } else if (const treguser* entry = registered.Find(newNick)) {
        if (const auto wait = guesses.WaitBefore(user.address, newNick, now); wait > GuessLimiter::Clock::duration::zero()) {
            return CheckLater(server, user, newNick, wait);
        } else if (registered.NeedsSlowCheck(entry->password, user.password)) {
            return CheckOffLoop(server, user, newNick, entry->password);
        } else if (registered.CheckRegisteredUser(newNick, user.password) == PasswordResult::Wrong) {
            guesses.Failed(user.address, newNick, now);
            server.SendNotice(user.connection, protocol::kNoticeBadPassword);
        } else {
            guesses.Succeeded(user.address, newNick);
            Rename(server, user, newNick);
        }
    } else {
        Rename(server, user, newNick);
    }
    server.RefreshChannels();
}

}  // namespace quorix::server
