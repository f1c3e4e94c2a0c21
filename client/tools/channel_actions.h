#pragma once
// What the channel window's buttons and menus do, without widgets: each
// checks the rule of its button (operator here, not oneself, ...), sends
// its request through the core and writes the "<command>" line. A refused
// action sends nothing and returns false.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::client {

class ClientCore;
class ChannelConversation;
struct CreateChannelChoice;

// The own user is an operator in this channel (own-nick button starts with "@").
bool IsOperatorHere(const ChannelConversation& ch);

// "Who is this?": WHOIS for the item's nickname, server window to the front.
bool AskWhois(ClientCore& core, std::string_view item);
bool GiveOperatorStatus(ClientCore& core, const ChannelConversation& ch, std::string_view item);
bool TakeOperatorStatus(ClientCore& core, const ChannelConversation& ch, std::string_view item);
// Whether the kick dialog may be shown for this item.
bool CanKick(const ChannelConversation& ch, std::string_view item);
// KICK with the item as shown (an operator keeps his "@"); empty reason: nothing sent.
bool KickUser(ClientCore& core, const ChannelConversation& ch, std::string_view item,
              std::string_view reason);
// Topic from the "Change topic" button (fromPanel false) or a click on the
// topic panel (fromPanel true: operators only, presence back to free).
bool ChangeTopic(ClientCore& core, const ChannelConversation& ch, std::string_view topic,
                 bool fromPanel);

// The create-channel dialog's choice: "/join" with key and topic, and a
// new favourite when asked for (saved at once). False when no name came back.
bool JoinCreatedChannel(ClientCore& core, const CreateChannelChoice& choice);
// A secret channel of the channel list with the key typed for it.
bool JoinSecretChannel(ClientCore& core, std::string_view caption, std::string_view key);

// Own profile (the own-nick button's menu).
bool ChangeOwnNickname(ClientCore& core, std::string_view nickname);
bool ChangeOwnAvatar(ClientCore& core, int avatar);
void ChangeOwnColor(ClientCore& core, std::uint32_t windowsRgb);
bool ChangeOwnSex(ClientCore& core, std::uint8_t sex);

}  // namespace quorix::client
