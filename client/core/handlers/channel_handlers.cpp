// Channel membership, operator status, kicks, topics and channel lines.

#include "client/core/channel_events.h"
#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "protocol/payload.h"
#include "protocol/server_messages.h"
#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

namespace {

using protocol::ServerCode;

// Who is named for an action the server took itself.
constexpr std::string_view kServerActor = "SERVER";

std::string ActorOrServer(const std::string& actor) {
    return actor.empty() ? std::string(kServerActor) : actor;
}

void NotifyUsers(ClientCore& core, const ChannelConversation& ch) {
    emit core.state().windowChanged(WindowKind::Channel, ch.caption(), Change::Users);
}

void SetOwnNickCaption(ClientCore& core, ChannelConversation& ch, bool op) {
    ch.ownNickCaption = (op ? "@" : "") + core.user().nickname;
    emit core.state().windowChanged(WindowKind::Channel, ch.caption(), Change::OwnNick);
}

void OnOpGiven(ClientCore& core, std::string_view payload) {
    const protocol::OperatorChange m = protocol::ParseOpGiven(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch) return;
    if (ch->HasItem(m.nickname)) ch->ReplaceItem(m.nickname, "@" + m.nickname);
    userdata& me = core.user();
    if (m.nickname == me.nickname) {
        if (me.operatorChannels.find(m.channel) == std::string::npos)
            me.operatorChannels += m.channel + protocol::kFieldSeparator;
        SetOwnNickCaption(core, *ch, true);
        core.Protocol(FillTemplate(core.texts().Message(msg::kGotOp), m.channel), true, kIconInfo);
    }
    core.RenderChannelLine({ChannelLineKind::Op, m.channel, ActorOrServer(m.actor), m.nickname, {}});
    if (ChannelUser* u = ch->FindUser(m.nickname))
        u->displayName = "@" + std::string(PlainNick(m.nickname));
    NotifyUsers(core, *ch);
}

void OnOpTaken(ClientCore& core, std::string_view payload) {
    const protocol::OperatorChange m = protocol::ParseOpTaken(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch) return;
    if (ch->HasItem("@" + m.nickname)) ch->ReplaceItem("@" + m.nickname, m.nickname);
    userdata& me = core.user();
    if (m.nickname == me.nickname) {
        const std::string entry = m.channel + protocol::kFieldSeparator;
        if (const auto at = me.operatorChannels.find(entry); at != std::string::npos)
            me.operatorChannels.erase(at, entry.size());
        SetOwnNickCaption(core, *ch, false);
        core.Protocol(FillTemplate(core.texts().Message(msg::kLostOp), m.channel), true, kIconInfo);
    }
    core.RenderChannelLine({ChannelLineKind::Deop, m.channel, ActorOrServer(m.actor), m.nickname, {}});
    if (ChannelUser* u = ch->FindUser(m.nickname)) u->displayName = std::string(PlainNick(m.nickname));
    NotifyUsers(core, *ch);
}

void OnKicked(ClientCore& core, std::string_view payload) {
    const protocol::Kicked m = protocol::ParseKicked(payload);
    const std::string kicker = ActorOrServer(m.kicker);
    // UTF-8, as the reason is written; "-" is none given.
    const std::string reason =
        m.reason == "-" ? text::Cp1251ToUtf8(core.texts().Message(msg::kNoReason)) : "\"" + m.reason + "\"";
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (PlainNick(m.nickname) != core.user().nickname) {
        if (!ch) return;
        ch->RemoveItemOf(m.nickname);
        ch->RemoveUser(m.nickname);  // the table follows the list, as on PARTED
        core.RenderChannelLine({ChannelLineKind::Kick, m.channel, kicker, m.nickname, reason});
        NotifyUsers(core, *ch);
        core.UpdateMemberCounts();
        return;
    }
    // Kicked ourselves: the window closes without a leave request.
    core.state().kickedFlag = true;
    if (ch) core.CloseChannelWindow(m.channel);
    core.state().kickedFlag = false;
    core.Protocol(FillTemplate(core.texts().Message(msg::kKickedFrom), m.channel, kicker), true,
                  kIconInfo);
    // The server window's rows are 1251: the reason in its closest form.
    core.Protocol(FillTemplate(core.texts().Message(msg::kReason), text::Utf8To1251Counted(reason).text), false,
                  kNoIcon);
    emit core.state().windowBarChanged();
}

ChannelUser UserOf(const protocol::MemberEntry& e) {
    return {(e.op ? "@" : "") + e.nickname, e.nickname, e.avatar, e.colour, e.state};
}

// The records of a list, added to what the channel's list holds.
void AddMembers(ClientCore& core, ChannelConversation& ch, const std::vector<protocol::MemberEntry>& members) {
    for (const protocol::MemberEntry& e : members) {
        ChannelUser user = UserOf(e);
        std::string shown = user.displayName;
        if (!ch.AddUser(std::move(user))) break;
        ch.AddItem(std::move(shown));
    }
    NotifyUsers(core, ch);
    core.UpdateMemberCounts();
}

// A whole list: it replaces the channel's list.
void OnMembers(ClientCore& core, std::string_view payload) {
    const protocol::Members m = protocol::ParseMembers(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch) return;
    ch->ClearUsers();
    AddMembers(core, *ch, m.members);
}

// The rest of a list too long for one MEMBERS.
void OnMembersMore(ClientCore& core, std::string_view payload) {
    const protocol::Members m = protocol::ParseMembersMore(payload);
    if (ChannelConversation* ch = core.state().FindChannel(m.channel)) AddMembers(core, *ch, m.members);
}

// A join, told to a client that keeps its lists from changes: the member is
// listed and the join drawn, as the announcement draws it.
void OnMemberJoined(ClientCore& core, std::string_view payload) {
    const protocol::MemberJoined m = protocol::ParseMemberJoined(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch || m.member.nickname.empty()) return;
    ch->PutUser(UserOf(m.member));
    core.RenderChannelLine({ChannelLineKind::Joined, m.channel, {}, m.member.nickname, {}});
    NotifyUsers(core, *ch);
    core.UpdateMemberCounts();
}

// A server text is for the server window, or the server's announcement of a
// join in a channel. Anything else in a channel is drawn as the server's chat
// line: only what is known to be an event becomes one.
void OnServerText(ClientCore& core, std::string_view payload) {
    protocol::ServerText m = protocol::ParseServerText(payload);
    if (m.channel.empty()) {
        core.Protocol(m.text, true, kIconInfo);
        return;
    }
    if (m.text == kEventJoined) {
        core.RenderChannelLine({ChannelLineKind::Joined, m.channel, {}, m.nickname, {}});
        return;
    }
    core.RenderChannelLine(
        {ChannelLineKind::Chat, m.channel, std::string(kServerActor), {}, text::Cp1251ToUtf8(m.text)});
}

// A channel message is always a chat line, whatever its sender is called.
void OnChanMsg(ClientCore& core, std::string_view payload) {
    protocol::ChanMsg m = protocol::ParseChanMsg(payload);
    core.RenderChannelLine({ChannelLineKind::Chat, std::move(m.channel), std::move(m.sender), {},
                            std::move(m.text)});
}

void OnJoined(ClientCore& core, std::string_view payload) {
    const protocol::Joined m = protocol::ParseJoined(payload);
    if (m.channel.empty()) return;
    core.Protocol(FillTemplate(core.texts().Message(msg::kJoinedTo), m.channel), true, kIconInfo);
    const Opener opener = core.TakeAskedJoin(m.channel) ? Opener::User : Opener::Server;
    ChannelConversation* ch = core.OpenChannelWindow(m.channel, m.topic, opener);
    if (!ch) return;
    core.AdoptJoinKey(*ch);
    core.PressWindowButton(m.channel);
    core.PlaySound(SoundEvent::Join);
    if (core.hiddenAfterLogin()) ch->unread = true;
}

void OnTopicChanged(ClientCore& core, std::string_view payload) {
    const protocol::TopicChanged m = protocol::ParseTopicChanged(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch) return;
    ch->SetTopic(m.topic);
    emit core.state().windowChanged(WindowKind::Channel, ch->caption(), Change::Topic);
    core.RenderChannelLine({ChannelLineKind::Topic, m.channel, ActorOrServer(m.nickname), {}, m.topic});
    core.UpdateMemberCounts();
}

void OnParted(ClientCore& core, std::string_view payload) {
    const protocol::Parted m = protocol::ParseParted(payload);
    ChannelConversation* ch = core.state().FindChannel(m.channel);
    if (!ch) return;
    ch->RemoveItemOf(m.nickname);
    core.RenderChannelLine({ChannelLineKind::Leaved, m.channel, {}, std::string(PlainNick(m.nickname)), {}});
    ch->RemoveUser(m.nickname);
    core.state().channelList.AdjustMembers(m.channel, -1);
    NotifyUsers(core, *ch);
    emit core.state().channelListChanged();
}

// History comes only to a client that asks for it at login, which this one
// does not yet; one that arrives unasked is left alone.
void OnChanHistory(ClientCore&, std::string_view) {}

}  // namespace

void RegisterChannelHandlers(HandlerTable& table) {
    Register(table, ServerCode::OPGIVEN, OnOpGiven);
    Register(table, ServerCode::OPTAKEN, OnOpTaken);
    Register(table, ServerCode::KICKED, OnKicked);
    Register(table, ServerCode::MEMBERS, OnMembers);
    Register(table, ServerCode::MEMBERSMORE, OnMembersMore);
    Register(table, ServerCode::MEMBERJOINED, OnMemberJoined);
    Register(table, ServerCode::SERVERTEXT, OnServerText);
    Register(table, ServerCode::CHANMSG, OnChanMsg);
    Register(table, ServerCode::JOINED, OnJoined);
    Register(table, ServerCode::TOPICCHANGED, OnTopicChanged);
    Register(table, ServerCode::PARTED, OnParted);
    Register(table, ServerCode::CHANHISTORY, OnChanHistory);
}

}  // namespace quorix::client
