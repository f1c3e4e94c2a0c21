#pragma once
// The main window's notification rules, without widgets.

#include <string>

namespace quorix::client {

class ClientState;
struct userdata;

// Captions of the unread private windows, then the unread channel windows,
// each followed by CR.
std::string UnreadList(const ClientState& state);
// A balloon on the tray icon: the main window neither focused nor active,
// balloons on, not busy, not locked.
bool BalloonWanted(const userdata& user, bool mainFocusedOrActive);
// Flash the task-bar button: main window not active, not already flashing,
// not busy, not locked, flashing on.
bool FlashWanted(const userdata& user, bool mainActive, bool flashing);
// Status-bar panel of the listen switches: "P", "C", "B" or two spaces each.
std::string ListenFlagsText(const userdata& user);
// The tray hint: "Quorix - " + nickname.
std::string TrayHint(const userdata& user);
// Restoring a locked client: true when `typed` unlocks it (then the lock is cleared).
bool TryUnlock(userdata& user, const std::string& typed);

}  // namespace quorix::client
