/*
 * Works out which users a channel check marks, builds the BROADCAST request, and makes the log
 * lines for sent and received short messages. It also queues received messages for a window that
 * shows one at a time. In ShortMessageInbox, Arrive returns true when nothing is shown and the
 * caller shows that message at once; later arrivals wait in order. Each Next after the shown
 * message closes hands over the oldest waiting one, or nullopt, which leaves the inbox idle.
 */
#include "client/tools/short_messages.h"

#include "common/text.h"

#include <algorithm>

#include "protocol/requests.h"

namespace quorix::client {

std::vector<bool> UsersInChannels(const std::vector<protocol::FingerEntry>& users,
                                  const std::vector<std::string>& checkedChannels) {
    std::vector<std::string> names;
    // The first character, the channel prefix, is dropped, so a checked "#chat" matches a user
    // joined to "chat"; empty names are skipped.
    for (const std::string& c : checkedChannels)
        if (!c.empty()) names.push_back(c.substr(1));
    std::vector<bool> checked;
    checked.reserve(users.size());
    for (const protocol::FingerEntry& u : users)
        checked.push_back(std::any_of(u.channels.begin(), u.channels.end(), [&](const std::string& joined) {
            return std::find(names.begin(), names.end(), joined) != names.end();
        }));
    return checked;
}

std::string UserListText(const protocol::FingerEntry& user, bool realNames) {
    return realNames ? user.realName : user.nickname;
}

bool ShortMessageSendEnabled(std::string_view text, int checkedUsers) { return !text.empty() && checkedUsers > 0; }

std::string BuildShortMessage(int picture, std::string_view text, const std::vector<std::string>& recipients) {
    return protocol::BuildBroadcast({static_cast<std::uint8_t>(picture), std::string(text), recipients});
}

std::vector<std::string> ShortMessageOutLog(std::string_view stamp, std::string_view ownNick, std::string_view text) {
    return {text::Cp1251ToUtf8("[" + std::string(stamp) + "] " + std::string(ownNick) + "> "), "", std::string(text),
            std::string(kShortMessageRuleLength, '-')};
}

std::string IncomingShortMessageLine(std::string_view stamp, const protocol::InBroadcast& m) {
    return text::Cp1251ToUtf8("[" + std::string(stamp) + "] " + m.sender + "> ") + m.text;
}

bool ShortMessageInbox::Arrive(ReceivedShortMessage message) {
    // The assignment marks the first message as shown and returns true without queueing it.
    if (!showing_) return showing_ = true;
    waiting_.push_back(std::move(message));
    // Past kMaxWaitingShortMessages the oldest waiting message is dropped.
    if (waiting_.size() > kMaxWaitingShortMessages) waiting_.pop_front();
    return false;
}

std::optional<ReceivedShortMessage> ShortMessageInbox::Next() {
    if (waiting_.empty()) {
        // With nothing waiting the inbox becomes idle, so the next arrival is shown at once.
        showing_ = false;
        return std::nullopt;
    }
    ReceivedShortMessage next = std::move(waiting_.front());
    waiting_.pop_front();
    return next;
}

}  // namespace quorix::client
