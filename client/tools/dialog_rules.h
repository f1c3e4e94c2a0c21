#pragma once
// The checks and results of the small dialogs, without widgets: which keys
// a nickname or channel-name box takes, when a confirm button is enabled,
// what the create-channel and kick dialogs hand back.

#include <string>
#include <string_view>

namespace quorix::client {

// Key codes (Windows-1251) the new-nickname box takes; others are dropped.
bool NickKeyAllowed(unsigned char key);
// Key codes the channel-name box takes.
bool ChannelNameKeyAllowed(unsigned char key);
// The text with every byte the box would have dropped removed (pasted text).
std::string KeepNickKeys(std::string_view text);
std::string KeepChannelNameKeys(std::string_view text);

// Text input: "&Ok" only while the text without blanks at both ends is not empty.
bool InputOkEnabled(std::string_view text);
// Find user: "Find!" while the four texts joined are not empty (blanks count).
bool FindUserEnabled(std::string_view nick, std::string_view name, std::string_view email,
                     std::string_view www);

// What the create-channel dialog hands back; an empty name: nothing chosen.
struct CreateChannelChoice {
    std::string name, key, topic;
    bool autoConnect = false;
};

// The typed command the create-channel dialog runs: "/join " + name, then
// " $key=" + key and " $topic=" + topic for the non-empty ones.
std::string CreateChannelCommand(std::string_view name, std::string_view key, std::string_view topic);
// Kick reason confirmed: an empty box gives "-".
std::string KickReasonResult(std::string_view typed);

// F12 in an input box: Latin keyboard text <-> Russian text (1251 bytes).
std::string ConvertKeyboardLayout(std::string_view text);

}  // namespace quorix::client
