/*
 * Carries out the channel window's and own-nick menu's actions on a ClientCore. Each function
 * first checks its own rule, and only then marks the user as active, sends the protocol request
 * and, for most actions, writes the typed-command line to the server window. Own-profile changes
 * also update `core.user()`, save the settings and emit change signals so the windows redraw the
 * own nick. Operator rights are read from the "@" at the start of the channel's own-nick caption,
 * and nick items may carry the same prefix.
 */
#include "client/tools/channel_actions.h"

#include "common/text.h"
#include "common/unicode_text.h"

#include "client/core/client_core.h"
#include "client/core/join_command.h"
#include "client/tools/dialog_rules.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

// Writes the localized "command" word followed by the command text into the server window with the
// own icon.
void LogCommand(ClientCore& core, std::string_view rest) {
    core.Protocol(core.texts().Message(msg::kCommand) + " " + std::string(rest), true, kIconOwn);
}

// PlainNick removes any prefix such as "@", so "@me" counts as own when the nickname is "me".
bool IsOwn(ClientCore& core, std::string_view item) { return PlainNick(item) == core.user().nickname; }

}  // namespace

bool IsOperatorHere(const ChannelConversation& ch) {
    // An empty caption means no rights.
    return !ch.ownNickCaption.empty() && ch.ownNickCaption[0] == '@';
}

bool AskWhois(ClientCore& core, std::string_view item) {
    const std::string nick(PlainNick(item));
    if (nick.empty()) return false;
    core.SendCommand(protocol::BuildWhois(nick));
    LogCommand(core, "/whois " + nick);
    core.ShowWindow(core.state().serverCaption);
    return true;
}

bool GiveOperatorStatus(ClientCore& core, const ChannelConversation& ch, std::string_view item) {
    // An item starting with "@" already has operator rights. The item is sent as it is, because
    // the check guarantees it has no prefix.
    if (!IsOperatorHere(ch) || item.empty() || item[0] == '@' || IsOwn(core, item)) return false;
    core.UserSaySomething();
    core.SendCommand(protocol::BuildOp({std::string(item), std::string(ch.name())}));
    return true;
}

bool TakeOperatorStatus(ClientCore& core, const ChannelConversation& ch, std::string_view item) {
    // Only "@" items qualify here. The "@" is stripped before the nick is sent.
    if (!IsOperatorHere(ch) || item.empty() || item[0] != '@' || IsOwn(core, item)) return false;
    core.UserSaySomething();
    core.SendCommand(protocol::BuildDeop({std::string(PlainNick(item)), std::string(ch.name())}));
    return true;
}

bool CanKick(const ChannelConversation& ch, std::string_view item) {
    // The item is compared with the own caption as shown, prefix included.
    return IsOperatorHere(ch) && !item.empty() && item != ch.ownNickCaption;
}

bool KickUser(ClientCore& core, const ChannelConversation& ch, std::string_view item,
              std::string_view reason) {
    // The kick dialog hands back "-" for an empty box (KickReasonResult), so an empty reason here
    // means the dialog was not confirmed.
    if (!CanKick(ch, item) || reason.empty()) return false;
    core.UserSaySomething();
    core.SendCommand(protocol::BuildKick({std::string(item), std::string(ch.name()), std::string(reason)}));
    return true;
}

bool ChangeTopic(ClientCore& core, const ChannelConversation& ch, std::string_view topic, bool fromPanel) {
    // An unchanged topic sends nothing.
    if (topic == ch.topic()) return false;
    if (fromPanel) {
        if (!IsOperatorHere(ch)) return false;
        // Only a presence ranked above kFree is lowered to it. A panel edit does not call
        // UserSaySomething.
        if (core.user().presence > kFree) core.SetPresence(kFree);
    } else {
        core.UserSaySomething();
    }
    core.SendCommand(protocol::BuildTopic({std::string(ch.name()), std::string(topic)}));
    // The log line names the channel by its name for a panel edit, and by its window caption for
    // the button.
    const std::string shown = fromPanel ? std::string(ch.name()) : ch.caption();
    // The server window's rows are 1251: the topic in its closest form.
    LogCommand(core, "/topic " + shown + " " + text::Utf8To1251Counted(topic).text);
    return true;
}

bool JoinCreatedChannel(ClientCore& core, const CreateChannelChoice& choice) {
    if (choice.name.empty()) return false;
    // The choice is held as favourites keep it, in 1251; a join line is UTF-8.
    core.JoinChannel(text::Cp1251ToUtf8(CreateChannelCommand(choice.name, choice.key, choice.topic)));
    // A favourite keeps the name without the prefix typed before it.
    const std::string name = SplitTypedChannel(choice.name).name;
    Favorites& favorites = core.user().favorites;
    // The favourite is added only when auto-connect was asked for, the name is not empty and not
    // already listed, and Add accepts it. Only then is the favourites file saved with the core's
    // protector.
    if (choice.autoConnect && !name.empty() && favorites.Find(name) < 0 &&
        favorites.Add({name, choice.topic, choice.key}))
        favorites.Save(core.folders().favoritesFile(), &core.protector());
    return true;
}

bool JoinSecretChannel(ClientCore& core, std::string_view caption, std::string_view key) {
    // A caption shorter than two characters, or an empty key, sends nothing.
    if (caption.size() < 2 || key.empty()) return false;
    core.JoinChannel(text::Cp1251ToUtf8("/join " + std::string(caption) + " $key=" + std::string(key)));
    return true;
}

bool ChangeOwnNickname(ClientCore& core, std::string_view nickname) {
    if (nickname.empty() || nickname == core.user().nickname) return false;
    core.UserSaySomething();
    // While connected the server may refuse the name (taken, registered to
    // someone else): it becomes ours only with its NICKCHANGED answer.
    if (core.SocketOpen() && core.SendCommand(protocol::BuildNick(nickname))) {
        // The local nickname is left unchanged here. It changes only when the server confirms.
        LogCommand(core, "/nick " + std::string(nickname));
        return true;
    }
    // This branch is also taken while connected if sending the NICK request fails.
    core.user().nickname = std::string(nickname);  // nobody to ask: kept for the next login
    core.SaveSettings();
    emit core.state().nicknameChanged();
    return true;
}

bool ChangeOwnAvatar(ClientCore& core, int avatar) {
    // Only 0..255 fits the byte the request carries. The same avatar again sends nothing.
    if (avatar < 0 || avatar > 255 || avatar == core.user().avatar) return false;
    core.UserSaySomething();
    core.SendCommand(protocol::BuildAvatar(static_cast<std::uint8_t>(avatar)));
    LogCommand(core, "/avatar " + std::to_string(avatar));
    core.user().avatar = avatar;
    core.SaveSettings();
    return true;
}

void ChangeOwnColor(ClientCore& core, std::uint32_t windowsRgb) {
    core.user().color = windowsRgb;
    core.UserSaySomething();
    // Bits 16-23, 8-15 and 0-7 of the Windows value, as the typed command sends them.
    core.SendCommand(protocol::BuildColor(windowsRgb & 0xFFFFFFu));
    LogCommand(core, "/color " + std::to_string(windowsRgb));
    core.SaveSettings();
    // Every channel window is told to redraw its own-nick button, because the colour shows there.
    for (const auto& ch : core.state().channels())
        emit core.state().windowChanged(WindowKind::Channel, ch->caption(), Change::OwnNick);
}

bool ChangeOwnSex(ClientCore& core, std::uint8_t sex) {
    // Only 0, 1 and 2 are accepted, and the current value again is refused. The new value is
    // stored before the request is sent.
    if (sex > 2 || sex == core.user().sex) return false;
    core.user().sex = sex;
    core.UserSaySomething();
    core.SendCommand(protocol::BuildChangeSex(sex));
    LogCommand(core, "/sex " + std::to_string(sex));
    for (const auto& ch : core.state().channels())
        emit core.state().windowChanged(WindowKind::Channel, ch->caption(), Change::OwnNick);
    core.SaveSettings();
    return true;
}

}  // namespace quorix::client
