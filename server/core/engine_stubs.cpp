// Steps the chat core and the statistics fill in: registered users,
// operators, request and user statistics, channel lists and handlers.
// Until then they keep the engine's contract with empty behaviour.

#include "server/core/server_engine.h"

namespace quorix::server {

void ServerEngine::LoadServerLists() { autoChannels.LoadAutoChannels(DataFile("channels.dat")); }
void ServerEngine::LoadServiceData() {}
void ServerEngine::ReloadAccounts() {}
void ServerEngine::SaveRequestStatistics() {}
void ServerEngine::SaveAllUserStatistics() {
    for (auto& u : state_.users()) SaveUserStatistics(*u);
}
void ServerEngine::SaveUserStatistics(tuser&) {}
void ServerEngine::LoadUserStatistics(tuser&) {}
void ServerEngine::BeforeClose() { SaveRequestStatistics(); SaveAllUserStatistics(); }
void ServerEngine::AfterClose() {}
void ServerEngine::OperatorCheck(tuser&) {}
LoginPassword ServerEngine::CheckLoginPassword(tuser&) { return LoginPassword::Passed; }
void ServerEngine::RecomputeTopTalker() {}
void ServerEngine::SendChannelListToAll() {}

void RegisterChatHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(16, [](Request& r) {  // PING
        r.server.SendToUser(r.user, std::string(1, '\x18'));
        r.server.protocol("User \"" + r.user.nickname + "\" with IP " + r.user.address + " PING server");
    });
}

}  // namespace quorix::server
