/*
 * Widget-free rules the main window checks before notifying: which windows are unread, whether to
 * show a tray balloon or flash the task bar, the listen-switch panel text, the tray hint and
 * unlocking. A non-empty lockPassword counts as locked and, like busy presence, holds back
 * balloons and flashes.
 */
#include "client/tools/notifications.h"

#include "client/core/client_state.h"

namespace quorix::client {

std::string UnreadList(const ClientState& state) {
    std::string list;
    for (const auto& pc : state.privates())
        if (pc->unread) list += pc->caption() + "\r";
    for (const auto& ch : state.channels())
        if (ch->unread) list += ch->caption() + "\r";
    return list;
}

bool BalloonWanted(const userdata& user, bool mainFocusedOrActive) {
    return !mainFocusedOrActive && user.popupbaloonhint && user.presence != kBusy && user.lockPassword.empty();
}

bool FlashWanted(const userdata& user, bool mainActive, bool flashing) {
    return !mainActive && !flashing && user.presence != kBusy && user.lockPassword.empty() && user.flashontaskbar;
}

std::string ListenFlagsText(const userdata& user) {
    std::string text;
    text += user.listenPrivates ? "P" : "  ";
    text += user.listenChannels ? "C" : "  ";
    text += user.listenBroadcasts ? "B" : "  ";
    return text;
}

std::string TrayHint(const userdata& user) { return "Quorix - " + user.nickname; }

bool TryUnlock(userdata& user, const std::string& typed) {
    // Comparison is exact. A match clears the lock, which lets balloons and flashes through again.
    if (typed != user.lockPassword) return false;
    user.lockPassword.clear();
    return true;
}

}  // namespace quorix::client
