/*
 * Resolves a channel name typed by an operator: an exact existing name is kept, otherwise one
 * leading "#" or "&" is dropped.
 */
#include "server/core/channels/typed_channel.h"

#include "server/core/server_state.h"

namespace quorix::server {

std::string_view TypedChannelName(const ServerState& state, std::string_view typed) {
    if (typed.empty() || state.ChannelExists(typed)) return typed;
    // Only one prefix character goes, so "##x" becomes "#x".
    if (typed.front() == '#' || typed.front() == '&') typed.remove_prefix(1);
    return typed;
}

}  // namespace quorix::server
