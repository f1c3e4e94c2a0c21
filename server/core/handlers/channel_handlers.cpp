// JOIN, LEAVE, CLIST, SHORTCLIST, CHANINFO, TOPIC and HISTORY.

#include "common/unicode_text.h"
#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/requests.h"
#include "server/core/channels/channel_join.h"
#include "server/core/channels/channel_leave.h"
#include "server/core/channels/channel_lists.h"
#include "server/core/channels/channel_topic.h"
#include "server/core/history/history_service.h"
#include "server/core/handlers/register_handlers.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

using protocol::RequestCode;

void OnJoin(Request& r) {
    JoinChannel(r.server, r.user, protocol::ParseJoin(r.payload));
}

void OnLeave(Request& r) {
    // A LEAVE from a connection with no nickname yet is ignored entirely: no log line, no leave,
    // no list refresh.
    if (r.user.nickname.empty()) return;
    r.server.protocol("User \"" + r.user.nickname + "\" leave from channel " + std::string(r.payload));
    // The payload's first byte is dropped before the name goes to LeaveChannel; the empty check is
    // needed because substr(1) on an empty string_view throws out_of_range.
    LeaveChannel(r.server, r.user, r.payload.empty() ? r.payload : r.payload.substr(1));
    r.server.RefreshChannels();
}

void OnClist(Request& r) {
    // With no channels nothing is sent at all, yet the request is still logged.
    if (r.server.state().channelCount() > 0) r.server.SendToUser(r.user, ChannelListText(r.server));
    r.server.protocol("User \"" + r.user.nickname + "\" send channels list information request");
}

void OnShortClist(Request& r) {
    if (r.server.state().channelCount() > 0) r.server.SendToUser(r.user, ShortChannelListText(r.server));
    r.server.protocol("User \"" + r.user.nickname + "\" send short channels list information request");
}

void OnChanInfo(Request& r) {
    std::string_view name = protocol::FieldReader(r.payload).Field();
    // One leading '#' or '&' is stripped, so "#main", "&main" and "main" all look up "main".
    if (!name.empty() && (name.front() == '#' || name.front() == '&')) name.remove_prefix(1);
    const tchannel* channel = r.server.state().FindChannel(name);
    if (!channel) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeInvalidChannel);
        return;
    }
    r.server.SendToUser(r.user, ChannelDetailsText(r.server, *channel));
    r.server.protocol("User \"" + r.user.nickname + "\" send channel \"" + channel->prefixedName() +
                      "\" information request");
}

void OnTopic(Request& r) {
    if (r.user.nickname.empty()) return;
    protocol::TopicRequest request = protocol::ParseTopic(r.payload);
    // With no channels the requester gets no notice; only the channel lists are refreshed.
    if (r.server.state().channelCount() == 0) {
        r.server.RefreshChannels();
        return;
    }
    tchannel* channel = r.server.state().FindChannel(request.channel);
    if (!channel) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeInvalidChannel);
        return;
    }
    // Only an operator of the channel may set its topic, checked against the stored channel name
    // rather than the name as sent.
    if (!ServerState::UserIsOperator(r.user, channel->name)) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeTopicNotOperator);
        return;
    }
    // The log line is built before request.topic is moved into SetChannelTopic; swapping these
    // lines would log a moved-from topic.
    r.server.protocol("User \"" + r.user.nickname + "\" changed " + channel->prefixedName() +
                      " channel topic to: \"" + text::Utf8To1251Counted(request.topic).text + "\"");
    SetChannelTopic(r.server, *channel, r.user.nickname, std::move(request.topic));
}

void OnHistory(Request& r) { r.server.history().Answer(r.user, protocol::ParseHistory(r.payload)); }

}  // namespace

void RegisterChannelHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(protocol::CodeByte(RequestCode::JOIN), OnJoin);
    dispatcher.Register(protocol::CodeByte(RequestCode::LEAVE), OnLeave);
    dispatcher.Register(protocol::CodeByte(RequestCode::CLIST), OnClist);
    dispatcher.Register(protocol::CodeByte(RequestCode::SHORTCLIST), OnShortClist);
    dispatcher.Register(protocol::CodeByte(RequestCode::CHANINFO), OnChanInfo);
    dispatcher.Register(protocol::CodeByte(RequestCode::TOPIC), OnTopic);
    dispatcher.Register(protocol::CodeByte(RequestCode::HISTORY), OnHistory);
}

}  // namespace quorix::server
