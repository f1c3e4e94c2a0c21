#pragma once
// Member lists (MEMBERS) after joins. Every join changes the list of every
// member, so sending the whole list to everybody at each join costs O(N^2)
// bytes per join and O(N^3) to fill a channel of N. Two rules keep a join
// storm cheap while every member still ends up with the exact list:
//
// - A join only marks the channel; its list is built once at the end of the
//   event-loop pass, from the tables as they stand then, and the same bytes
//   are queued for every member. A pass that handled many joins sends one
//   list, not one per join.
// - A connection never holds two lists of the same channel in its send
//   queue: while an earlier list has not left, the new one waits (marked
//   due) and is built afresh, from the tables of that moment, once the
//   earlier one is out. A client that reads slowly gets fewer, newer lists
//   instead of a queue of stale ones.
//
// Order stays valid: a list is always built when it is queued, so it shows
// the channel as it is after every announcement (SERVERTEXT JOINED, PARTED,
// QUIT, KICK) queued before it, and a later announcement always comes after
// the list that it changes. The client replaces its whole list on MEMBERS,
// so a list that was never sent loses nothing; the last list a member
// receives is built after the last join it was told of.

#include "server/core/net/socket_engine.h"
#include "server/core/records.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace quorix::server {

class ServerEngine;

class MemberLists {
public:
    explicit MemberLists(ServerEngine& server) : server_(server) {}

    // Every member of `channel` is owed its current list.
    void ChannelChanged(const tchannel& channel);
    // End of a pass: queues the lists that are owed and may go now.
    void SendDue();
    // The service stopped: nothing is owed to connections that are gone.
    void Clear();

private:
    struct Owed {
        std::string channel;
        bool due = false;       // a newer list than the one queued is owed
        bool queued = false;    // a list of this channel is in the send queue
        uint64_t queueMark = 0;  // ... up to this mark (SocketEngine::QueueEnd)
    };
    void SendOwed(net::ConnectionId id, std::vector<Owed>& owed);
    const std::string* FrameOf(const tchannel& channel);

    ServerEngine& server_;
    std::vector<std::string> changed_;  // channels marked in this pass
    std::unordered_map<net::ConnectionId, std::vector<Owed>> owed_;
    std::unordered_map<std::string, std::string> frames_;  // lists built in this pass end
};

}  // namespace quorix::server
