#pragma once
// What users learn about each other: WHOISINFO payloads and FINGER results.

#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/records.h"

#include <string>
#include <vector>

namespace quorix::server {

class ServerState;

// The user's channels as prefix and name joined by ", " (only those where
// the user is operator, when `operatorOnly`).
std::string ChannelListText(const tuser& user, bool operatorOnly);

// WHOISINFO payload of the first user whose nickname equals `nickname`
// without regard to case; empty when there is none.
std::string WhoisPayload(const ServerState& state, std::string_view nickname);

// FINGER: with "*" everybody; otherwise the users for which some non-empty
// search field equals the user's field exactly. Table order.
std::vector<protocol::FingerEntry> FingerRecords(const ServerState& state, const protocol::FingerRequest& search);

}  // namespace quorix::server
