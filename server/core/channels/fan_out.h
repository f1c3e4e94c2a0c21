#pragma once
// Sending one message to many users: the message is converted and framed
// once per kind of connection (wire_frames.h) and the same bytes are queued
// for every recipient (a big frame by reference), so a channel of M members
// costs O(M) appends and no per-recipient encoding or lookup.

#include "server/core/records.h"

#include <string_view>

namespace quorix::server {

class ServerEngine;

// To every member of `channel` in table order, except `except` when given;
// `historyTail` goes behind the message for members that asked for history.
void SendToMembers(ServerEngine& server, const tchannel& channel, std::string_view message,
                   const tuser* except = nullptr, std::string historyTail = {});

// To every user of the table.
void SendToAllUsers(ServerEngine& server, std::string_view message);

}  // namespace quorix::server
