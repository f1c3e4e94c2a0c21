#pragma once
// Short messages between users, without widgets: who is checked when
// channels are checked, the BROADCAST request, the log entries of sent and
// received messages, and the line the incoming window shows.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/server_messages.h"

namespace quorix::client {

inline constexpr int kDefaultShortMessagePicture = 4;  // "mobile phone"
inline constexpr int kShortMessageRuleLength = 80;
inline constexpr const char* kBroadcastOutLog = "(broadcast)_out.log";

// For each user (in list order): checked when one of its channels is one of
// the checked channels (names as the channel list shows them, the prefix
// character first).
std::vector<bool> UsersInChannels(const std::vector<protocol::FingerEntry>& users,
                                  const std::vector<std::string>& checkedChannels);
// How the users list shows a user: nickname, or real name when chosen.
std::string UserListText(const protocol::FingerEntry& user, bool realNames);
bool ShortMessageSendEnabled(std::string_view text, int checkedUsers);
// The BROADCAST request (code byte + payload).
std::string BuildShortMessage(int picture, std::string_view text, const std::vector<std::string>& recipients);
// Lines appended to (broadcast)_out.log, UTF-8 (written 1251 where it holds).
std::vector<std::string> ShortMessageOutLog(std::string_view stamp, std::string_view ownNick, std::string_view text);
// The incoming window's text: "[stamp] nick> text".
// UTF-8: names and stamp from 1251, the text as written.
std::string IncomingShortMessageLine(std::string_view stamp, const protocol::InBroadcast& message);

// Messages that waited beyond this are dropped, the oldest first.
inline constexpr std::size_t kMaxWaitingShortMessages = 100;

struct ReceivedShortMessage {
    protocol::InBroadcast message;
    std::string stamp;  // when it came
};

// The received short messages the incoming window shows one after another:
// one that comes while another is shown waits until that one is closed.
class ShortMessageInbox {
public:
    // True when nothing is shown: the caller shows `message` now.
    bool Arrive(ReceivedShortMessage message);
    // The shown message was closed: the next one to show, or nullopt.
    std::optional<ReceivedShortMessage> Next();
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::deque<ReceivedShortMessage> waiting_;
    bool showing_ = false;
};

}  // namespace quorix::client
