/*
 * Tracks the most talkative user in the server stats and the dashboard. Each counted message
 * compares the sender's score with the stored one. A departure recomputes the top talker over
 * everyone still online.
 */
#include "server/core/messaging/top_talker.h"

#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

void MakeTopTalker(ServerEngine& server, const tuser& user, int score) {
    server.stats.topTalker = user.nickname;
    server.stats.topTalkerScore = score;
    server.mutableDashboard().mostActiveUser = user.nickname;
    server.NotifyDashboard();
}

}  // namespace

int TalkScore(const tuser& user) {
    return user.sessionMessages + user.sessionPrivates + user.sessionBroadcasts + user.sessionSms;
}

void FindGovorun(ServerEngine& server, const tuser& user) {
    const int score = TalkScore(user);
    // The stored score stays until RecomputeTopTalker runs, even after its user leaves.
    if (score > server.stats.topTalkerScore) MakeTopTalker(server, user, score);
}

// Recomputed over everyone still online, after a user left.
void ServerEngine::RecomputeTopTalker() {
    const tuser* top = nullptr;
    // Starting at 0 keeps users with no messages from being chosen. On a tie, the first user in
    // list order wins.
    int best = 0;
    for (auto& u : state_.users()) {
        const int score = TalkScore(*u);
        if (score > best) {
            best = score;
            top = u.get();
        }
    }
    if (top) {
        MakeTopTalker(*this, *top, best);
        return;
    }
    // No one online has spoken, so the top talker and the dashboard entry reset to kNoValue.
    stats.topTalker = kNoValue;
    stats.topTalkerScore = 0;
    dashboard_.mostActiveUser = kNoValue;
    NotifyDashboard();
}

}  // namespace quorix::server
