#pragma once
// Nothing checks the length of nicknames, topics or channel names, so a list
// or a relayed text can outgrow the largest frame (65 535 bytes). Such a
// message is cut (lists after their last whole record, texts at the frame
// limit), never sent with a wrapped length; the first cut of each message
// kind is logged.

#include "protocol/codes.h"

#include <string_view>

namespace quorix::server {

class ServerEngine;

// Logs "<NAME> ... <how>" the first time a message of this code is cut.
void LogCutOnce(ServerEngine& server, protocol::ServerCode code, std::string_view how);

// The usual wording for lists and for texts.
inline constexpr std::string_view kListCut = "cut after the last whole record that fits";
inline constexpr std::string_view kTextCut = "text cut to fit";
// A message that fits in the form the server holds it but not in a
// connection's form (Cyrillic takes two bytes in UTF-8).
inline constexpr std::string_view kWireCut = "cut to fit in the connection's text encoding";

}  // namespace quorix::server
