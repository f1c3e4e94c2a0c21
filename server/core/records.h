#pragma once
// The records of the server's live state: one per logged-in user, one per
// open channel, the registered nicknames and the operator accounts.

#include "common/date_time.h"
#include "protocol/frame.h"
#include "server/core/net/socket_engine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::server {

using datetime::DateTime;

inline constexpr int kMaxUsers = 5000;
inline constexpr int kMaxChannels = 500;
inline constexpr int kMaxUserChannels = 100;
inline constexpr int kMaxRegisteredUsers = 500;
inline constexpr int kMaxOperators = 500;

// The server's own user, in the tables while the service runs.
inline constexpr std::string_view kServerNickname = "Server";

struct UserChannel {
    std::string name;        // bare name, no prefix
    uint8_t isOperator = 0;
    char prefix = '#';       // the channel's prefix when the user joined
};

struct tchannel;

struct tuser {
    std::string address;
    std::string hostName;
    std::string nickname;
    std::string alternateNick;
    std::string email;
    std::string realName;
    std::string www;
    std::string password;
    uint8_t sex = 0;
    int filteredCount = 0;
    std::string colour;      // three raw bytes as sent
    int port = 0;
    int state = 1;
    std::vector<UserChannel> channels;  // joining order; channelCount is its size
    DateTime loginTime = 0;
    DateTime lastActivity = 0;
    int sessionMessages = 0;
    int sessionPrivates = 0;
    int sessionBroadcasts = 0;
    int sessionSms = 0;
    int totalMessages = 0;
    int totalSms = 0;
    int totalPrivates = 0;
    int totalBroadcasts = 0;
    int64_t totalInTraffic = 0;
    int64_t totalOutTraffic = 0;
    uint8_t registeredNow = 0;
    int avatar = 0;
    int64_t bytesSent = 0;
    int64_t bytesReceived = 0;
    protocol::FrameReader receiveBuffer;

    // Bookkeeping of this implementation: the live connection (none for the
    // server's own user) and the login order, which is the table order.
    net::ConnectionId connection = net::kNoConnection;
    uint64_t order = 0;
    // The client asked at login to keep its member lists from changes
    // (member_lists.h).
    bool memberChanges = false;
    // The client asked at login for the files of a file offer (INSRREQ).
    bool fileOffers = false;
    // The client speaks UTF-8 in every text field (wire_text.h).
    bool unicode = false;
    // The client asked for channel history (channel_history.h).
    bool history = false;

    int channelCount() const { return static_cast<int>(channels.size()); }
};

struct tchannel {
    DateTime created = 0;
    std::string creator;
    std::string name;
    std::string fileName;
    std::string topic;
    std::string key;
    int messageCount = 0;
    int memberCount = 0;
    // Users whose channel list names this channel, in table order.
    std::vector<tuser*> members;

    char prefix() const { return key.empty() ? '#' : '&'; }
    std::string prefixedName() const { return std::string(1, prefix()) + name; }
};

struct treguser {
    std::string nickname;
    std::string email;
    std::string realName;
    std::string www;
    std::string password;  // salted hash, or an older plain value
};

struct toperator {
    std::string nickname;
    std::string address;
    std::string hostName;
    std::string channels;  // names, each followed by 0x08
    uint8_t isAdmin = 0;
    uint8_t matchNick = 0;
    uint8_t matchAddress = 0;
    uint8_t matchHost = 0;
};

}  // namespace quorix::server
