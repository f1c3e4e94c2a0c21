// Channel-list sending and the top talker, until the channel and messaging
// handlers provide them.

#include "server/core/server_engine.h"

namespace quorix::server {

void ServerEngine::RecomputeTopTalker() {}
void ServerEngine::SendChannelListToAll() {}

}  // namespace quorix::server
