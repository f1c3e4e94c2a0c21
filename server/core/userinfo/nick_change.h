#pragma once
// NICK: a user takes a new nickname. Taking a registered nickname needs the
// user's login password to match it; when that costs a password hash, the
// hash runs on a worker and the user's later requests wait for the answer,
// so the event loop never pays for it. Wrong passwords count as guesses of
// the nickname from the user's address.

#include <string>

namespace quorix::server {

class ServerEngine;
struct tuser;

void ChangeNickname(ServerEngine& server, tuser& user, const std::string& newNick);

}  // namespace quorix::server
