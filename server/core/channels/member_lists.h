#pragma once
// Member lists after joins. A join changes the list of every member, so
// sending the whole list (MEMBERS) to everybody at each join costs O(N^2)
// bytes per join and O(N^3) to fill a channel of N. Two kinds of client:
//
// - A client that asked at login to keep its lists from changes
//   (tuser::memberChanges) gets the whole list once, when it joins (MEMBERS,
//   then MEMBERSMORE for what does not fit one frame), built at that moment,
//   and then one MEMBERJOINED of one record per later join instead of the
//   join announcement. Leaving, kicks, quits and the changes of operator
//   status, nickname, colour, avatar and state reach it as they reach every
//   client. A join costs O(N) bytes.
// - Every other client gets the announcement (SERVERTEXT JOINED) and then
//   MEMBERS, as it always did, under three rules:
//   - A list owed to a connection takes its place in the connection's queue
//     when it is owed and is filled at the end of the pass, from the tables
//     as they stand then: whatever is queued later (the joiner's OPGIVEN, a
//     later announcement) comes after it, and one list built per channel and
//     pass serves every join of the pass, queued by reference to every
//     member owed it (one copy however many members hold it).
//   - A connection never holds two lists of one channel in its queue: while
//     an earlier list has not left, the newer one waits and is built afresh
//     once the earlier is out, so a slow reader gets fewer, newer lists.
//   - In a channel of more than kPacedListAbove members a connection gets at
//     most one list per interval; what is owed meanwhile follows when the
//     interval is over (a timer), built then. The interval is kListInterval,
//     longer in channels so big that their lists to all members would pass
//     kListBytesPerSecond (up to kLongestListInterval): a list grows with
//     the channel, so the bytes of one round of lists grow as N^2.
//   The last list a member gets is built after the last change it was told
//   of, and every client replaces its whole list on MEMBERS, so a list never
//   sent loses nothing. A joiner's first list is never held back.

#include "server/core/net/socket_engine.h"
#include "server/core/records.h"
#include "server/core/wire_frames.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorix::server {

class ServerEngine;

class MemberLists {
public:
    explicit MemberLists(ServerEngine& server);

    // `joiner` has just joined `channel`, which held members before: the
    // others are told, and the joiner gets the whole list.
    void Joined(tuser& joiner, const tchannel& channel);
    // End of a pass: fills the places of the lists owed in it.
    void SendDue();
    // The service stopped: nothing is owed to connections that are gone.
    void Clear();

    // Channels above this many members get paced lists.
    static constexpr std::size_t kPacedListAbove = 100;
    static constexpr std::chrono::milliseconds kListInterval{1000};
    static constexpr std::chrono::milliseconds kLongestListInterval{5000};
    static constexpr double kListBytesPerSecond = 32.0 * 1024 * 1024;
    // A member record is about this long (nicknames of about 10 bytes).
    static constexpr std::size_t kRecordBytes = 16;
    // How often lists that wait (for an earlier one to leave, or for the
    // interval) are looked at.
    static constexpr std::chrono::milliseconds kWaitingCheck{10};

private:
    using Clock = std::chrono::steady_clock;
    // One channel's list for one connection.
    struct Owed {
        std::string channel;
        uint64_t place = 0;        // reserved in this pass, filled at its end
        bool due = false;          // owed, but may not go yet
        bool queued = false;       // a list of this channel has not left yet ...
        uint64_t queueMark = 0;    // ... up to this mark (SocketEngine::QueueEnd)
        Clock::time_point sentAt;  // when the last list was queued
    };
    void Owe(tuser& user, const tchannel& channel, bool joining);
    void FillPlaces(net::ConnectionId id, std::vector<Owed>& owed);
    void SendWaiting();
    bool Paced(const Owed& o, const tchannel& channel, Clock::time_point now) const;
    // The channel's list of this pass, in the form of the user's connection.
    net::SharedBytes FrameOf(const tchannel& channel, const tuser& user);

    ServerEngine& server_;
    std::unordered_map<net::ConnectionId, std::vector<Owed>> owed_;
    std::vector<net::ConnectionId> placed_;  // connections with places this pass
    // Lists built for this pass end, queued by reference to every member
    // owed one (null: the list could not be built).
    std::unordered_map<std::string, std::unique_ptr<WireFrames>> frames_;
    QTimer waiting_;
};

}  // namespace quorix::server
