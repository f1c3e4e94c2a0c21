/*
 * Builds the list of users told about a change of a user, and frames one message and sends it to
 * each of them.
 */
#include "server/core/userinfo/audience.h"

#include "server/core/server_engine.h"
#include "server/core/wire_frames.h"

#include <algorithm>

namespace quorix::server {

std::vector<tuser*> ChangeAudience(const ServerState& state, tuser& user) {
    if (user.channels.empty()) return {};
    std::vector<tuser*> audience = state.UsersSharingChannel(user);
    // lower_bound needs the list sorted by order. Inserting the user at its own order keeps the
    // result in table order.
    auto at = std::lower_bound(audience.begin(), audience.end(), user.order,
                               [](const tuser* u, uint64_t order) { return u->order < order; });
    audience.insert(at, &user);
    return audience;
}

void SendToEach(ServerEngine& server, const std::vector<tuser*>& users, std::string_view message) {
    if (message.empty()) return;
    WireFrames frames(server, message);
    for (tuser* u : users) frames.SendTo(*u);
}

}  // namespace quorix::server
