// Changes of other users (avatar, nickname, colour, state, quit), private
// messages, the private-window answer and the WHOIS reply.

#include "client/core/channel_events.h"
#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "client/core/renderer.h"
#include "client/core/server_time.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "common/unicode_text.h"

namespace quorix::client {

namespace {

using protocol::ServerCode;

// Tells the view that this channel's user table changed.
void NotifyUsers(ClientCore& core, const ChannelConversation& ch) {
    emit core.state().windowChanged(WindowKind::Channel, ch.caption(), Change::Users);
}

// Our own avatar change is announced and stored. Each channel that lists the nickname updates its
// avatar, draws an avatar line and refreshes its users.
void OnAvatarChanged(ClientCore& core, std::string_view payload) {
    const protocol::AvatarChanged m = protocol::ParseAvatarChanged(payload);
    if (m.nickname == core.user().nickname) {
        core.Protocol(core.texts().Message(msg::kAvatarChanged), true, kIconInfo);
        core.user().avatar = m.avatar;
    }
    for (const auto& ch : core.state().channels()) {
        ChannelUser* u = ch->FindUser(m.nickname);
        if (!u) continue;
        u->avatar = m.avatar;
        core.RenderChannelLine({ChannelLineKind::Avatar, ch->caption(), {}, m.nickname, {}});
        NotifyUsers(core, *ch);
    }
}

// A message with an empty old or new nickname is dropped. Our own rename is stored and saved
// before the channels are walked, so ownNickCaption below already uses the new nick.
void OnNickChanged(ClientCore& core, std::string_view payload) {
    const protocol::NickChanged m = protocol::ParseNickChanged(payload);
    if (m.oldNickname.empty() || m.newNickname.empty()) return;
    userdata& me = core.user();
    if (m.oldNickname == me.nickname) {
        me.nickname = m.newNickname;
        core.Protocol(FillTemplate(core.texts().Message(msg::kNickChangedTo), m.newNickname), true,
                      kIconInfo);
        core.SaveSettings();
    }
    emit core.state().nicknameChanged();
    for (const auto& ch : core.state().channels()) {
        if (ChannelUser* u = ch->FindUser(m.oldNickname)) {
            // Operator status is read from a leading '@' on the display name and kept through the
            // rename.
            const bool op = !u->displayName.empty() && u->displayName[0] == '@';
            u->displayName = (op ? "@" : "") + m.newNickname;
            u->nickname = m.newNickname;
            core.RenderChannelLine(
                {ChannelLineKind::Nick, ch->caption(), {}, m.oldNickname, m.newNickname});
        }
        // The item is tried without '@' first and then with it. Example: an item "@ann" fails the
        // first try and becomes "@bob".
        if (!ch->ReplaceItem(m.oldNickname, m.newNickname))
            ch->ReplaceItem("@" + m.oldNickname, "@" + m.newNickname);
        // Our operator status comes from finding the caption in operatorChannels. The caption and
        // the OwnNick signal are refreshed in every channel, even where the renamed user is
        // absent.
        const bool ownOp = me.operatorChannels.find(ch->caption()) != std::string::npos;
        ch->ownNickCaption = (ownOp ? "@" : "") + me.nickname;
        NotifyUsers(core, *ch);
        emit core.state().windowChanged(WindowKind::Channel, ch->caption(), Change::OwnNick);
    }
}

// Each channel that lists the nickname stores the new colour, draws a colour line and refreshes
// its users.
void OnColorChanged(ClientCore& core, std::string_view payload) {
    const protocol::ColorChanged m = protocol::ParseColorChanged(payload);
    for (const auto& ch : core.state().channels()) {
        ChannelUser* u = ch->FindUser(m.nickname);
        if (!u) continue;
        u->color = m.colour;
        core.RenderChannelLine({ChannelLineKind::Color, ch->caption(), {}, m.nickname, {}});
        NotifyUsers(core, *ch);
    }
}

// A state change only updates the user table and refreshes it; no channel line is drawn.
void OnStateChanged(ClientCore& core, std::string_view payload) {
    const protocol::StateChanged m = protocol::ParseStateChanged(payload);
    for (const auto& ch : core.state().channels()) {
        ChannelUser* u = ch->FindUser(m.nickname);
        if (!u) continue;
        u->state = m.state;
        NotifyUsers(core, *ch);
    }
}

// An empty nickname drops the message.
void OnQuit(ClientCore& core, std::string_view payload) {
    const std::string nick = protocol::ParseQuit(payload);
    if (nick.empty()) return;
    for (const auto& ch : core.state().channels()) {
        const bool listed = ch->FindUser(nick) != nullptr;
        // RemoveItemOf always runs. A channel counts when the nick was in its item list or its
        // user table, and then gets a disconnect line, one member fewer in channelList, and the
        // user removed.
        if (!ch->RemoveItemOf(nick) && !listed) continue;
        core.RenderChannelLine({ChannelLineKind::Disconnected, ch->caption(), {}, nick, {}});
        core.state().channelList.AdjustMembers(ch->caption(), -1);
        ch->RemoveUser(nick);
        NotifyUsers(core, *ch);
    }
    // This signal is sent once after the loop, even when no channel listed the nick.
    emit core.state().channelListChanged();
    if (PrivateConversation* pc = core.state().FindPrivate(nick)) {
        // Nobody is left to send or ask for chunks.
        core.BreakExchange(nick, false);
        // The input stays hidden until the next private message from this nick, which makes it
        // visible again.
        pc->inputVisible = false;
        emit core.state().windowChanged(WindowKind::Private, pc->caption(), Change::Input);
        core.AppendPrivateNotice(
            *pc, "*** " + FillTemplate(core.texts().Message(msg::kUserDisconnected), nick), kBlack);
    }
}

void OnInPrivat(ClientCore& core, std::string_view payload) {
    const protocol::InPrivat m = protocol::ParseInPrivat(payload);
    // A message without a sender is dropped.
    if (m.sender.empty()) return;
    PrivateConversation* pc = core.state().FindPrivate(m.sender);
    if (!pc) {
        // Only "Pop up on private chat" brings a new conversation forward;
        // otherwise it waits, marked unread, behind the window in use.
        const bool popUp = core.user().popupOnPrivateChat;
        pc = core.OpenPrivateWindow(m.sender, m.avatar, Opener::Server, !popUp);
        if (!pc) {
            // No window for it now: the server window shows it, in 1251 as
            // its rows are (close forms where 1251 lacks a character).
            core.Protocol(FillTemplate(core.texts().Own(client_text::kPrivateWithoutWindow), m.sender,
                                       text::Utf8To1251Counted(ShownText(m.text)).text),
                          true, kIconInfo);
            return;
        }
        if (popUp) core.PressWindowButton(m.sender);
    }
    // Every message makes the input visible again and takes the sender's avatar for the header.
    pc->inputVisible = true;
    pc->avatar = m.avatar;
    emit core.state().windowChanged(WindowKind::Private, pc->caption(), Change::Input);
    emit core.state().windowChanged(WindowKind::Private, pc->caption(), Change::Header);
    core.RenderPrivateLine(*pc, m.sender, m.text, true);
    core.NotifyActivity(m.sender);
}

// Reuses the private window for the nick, or opens one, then presses its button. If no window can
// be opened, nothing else happens.
void OnPresent(ClientCore& core, std::string_view payload) {
    const protocol::Present m = protocol::ParsePresent(payload);
    if (m.nickname.empty()) return;
    if (!core.state().FindPrivate(m.nickname) && !core.OpenPrivateWindow(m.nickname, m.avatar, Opener::Server))
        return;
    core.PressWindowButton(m.nickname);
}

// The server renames us: the nickname is stored, NICK is sent back, settings are saved and the
// command is echoed. Channel captions are not touched here, and nicknameChanged is the only
// signal.
void OnRename(ClientCore& core, std::string_view payload) {
    const std::string nick = protocol::ParseRename(payload);
    if (nick.empty()) return;
    core.user().nickname = nick;
    core.SendCommand(protocol::BuildNick(nick));
    core.SaveSettings();
    core.Protocol(core.texts().Message(msg::kCommand) + " /nick " + nick, true, kIconOwn);
    emit core.state().nicknameChanged();
}

void OnWhoisInfo(ClientCore& core, std::string_view payload) {
    const protocol::WhoisInfo m = protocol::ParseWhoisInfo(payload);
    const LanguageTable& t = core.texts();
    const std::string rule(39, '=');
    const char* sexKeys[] = {"86", "87", "88"};
    // A sex of 0, 1 or 2 picks key "86", "87" or "88", so sex 1 gives "87". Values above 2 fall
    // back to "86".
    const std::string sexWord = t.Text("optionsform", m.sex <= 2 ? sexKeys[m.sex] : "86");

    // Idle is the time from the last activity until now when that date parses; otherwise the raw
    // text is shown.
    std::string idle = m.lastActivity;
    if (const auto last = ParseServerDateTime(m.lastActivity))
        idle = FormatIdleTime(core.Now() - ToDateTime(*last));

    core.Protocol(t.Message(msg::kWhoisInfo), true, kIconInfo);
    // Fifteen rows in fixed order. Rules frame the identity block, empty strings act as spacers,
    // and the connect and idle times come last.
    const std::string lines[] = {
        rule,
        FillTemplate(t.Message(msg::kWhoisNick), m.nickname),
        FillTemplate(t.Message(msg::kWhoisName), m.realName),
        t.Text("optionsform", "85") + ": " + sexWord,
        FillTemplate(t.Message(msg::kWhoisEmail), m.email),
        FillTemplate(t.Message(msg::kWhoisWeb), m.web),
        std::string(),
        t.Message(msg::kWhoisChannels) + " " + m.channels,
        t.Message(msg::kWhoisOperator) + " " + m.operatorChannels,
        std::string(),
        FillTemplate(t.Message(msg::kWhoisAddress), m.address),
        FillTemplate(t.Message(msg::kWhoisHost), m.host),
        rule,
        FillTemplate(t.Message(msg::kWhoisConnected), m.loginTime),
        FillTemplate(t.Message(msg::kWhoisIdle), idle),
    };
    for (const std::string& line : lines) core.Protocol(line, false, kNoIcon);

    // The WHOIS data only updates the header of a private window that is already open; no window
    // is opened for it.
    if (PrivateConversation* pc = core.state().FindPrivate(m.nickname)) {
        pc->fullName = m.realName;
        pc->email = m.email;
        pc->sex = m.sex;
        emit core.state().windowChanged(WindowKind::Private, pc->caption(), Change::Header);
    }
}

}  // namespace

void RegisterUserHandlers(HandlerTable& table) {
    Register(table, ServerCode::AVATARCHANGED, OnAvatarChanged);
    Register(table, ServerCode::NICKCHANGED, OnNickChanged);
    Register(table, ServerCode::COLORCHANGED, OnColorChanged);
    Register(table, ServerCode::STATECHANGED, OnStateChanged);
    Register(table, ServerCode::QUIT, OnQuit);
    Register(table, ServerCode::INPRIVAT, OnInPrivat);
    Register(table, ServerCode::PRESENT, OnPresent);
    Register(table, ServerCode::RENAME, OnRename);
    Register(table, ServerCode::WHOISINFO, OnWhoisInfo);
}

}  // namespace quorix::client
