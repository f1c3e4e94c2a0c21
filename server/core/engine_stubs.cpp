// Registered users, operator accounts and statistics files: the steps the
// engine calls at start, stop, login and logout.

#include "server/core/server_engine.h"

namespace quorix::server {

void ServerEngine::LoadServerLists() {
    badWords.LoadServerBadWords(DataFile("badwords.dat"));
    autoChannels.LoadAutoChannels(DataFile("channels.dat"));
}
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

}  // namespace quorix::server
