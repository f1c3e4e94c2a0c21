#pragma once
// The most talkative user: the greatest sum of this session's channel
// messages, private messages, broadcasts and SMS.

#include "server/core/records.h"

namespace quorix::server {

class ServerEngine;

int TalkScore(const tuser& user);

// After a counted message of `user`: the user becomes the top talker when
// its score is strictly above the recorded one (earlier users win ties).
void FindGovorun(ServerEngine& server, const tuser& user);

}  // namespace quorix::server
