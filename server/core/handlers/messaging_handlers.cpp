// MSG, SAY, PRIVAT and BROADCAST.

#include "common/date_time.h"
#include "common/text.h"
#include "protocol/frame.h"
#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/handlers/register_handlers.h"
#include "server/core/messaging/channel_delivery.h"
#include "server/core/messaging/filter_text.h"
#include "server/core/messaging/fit_text.h"
#include "server/core/messaging/private_delivery.h"
#include "server/core/messaging/top_talker.h"
#include "server/core/server_engine.h"
#include "server/core/wire_frames.h"

namespace quorix::server {

namespace {

using protocol::RequestCode;

// The text as it is passed on: filtered when the filter is on; a changed
// text is counted for the user and logged ("fltered" is the log's word).
std::string Filtered(Request& r, std::string_view text, const char* kind) {
    const ServerSettings& settings = r.server.settings();
    // A badWordsFilter of zero or less turns filtering off; any positive value is cast to
    // BadWordsMode and picks the filter's mode.
    if (settings.badWordsFilter <= 0) return std::string(text);
    std::string result = FilterText(text, r.server.badWords, static_cast<BadWordsMode>(settings.badWordsFilter),
                                    text::Cp1251ToUtf8(settings.badWordsReplaceTo));
    // The user's filtered count rises only when filtering changed the text; a clean message is
    // neither counted nor logged.
    if (result != text) {
        ++r.user.filteredCount;
        r.server.protocol("User \"" + r.user.nickname + "\" " + kind + " message fltered");
    }
    return result;
}

// Steps shared by MSG and SAY once the channel accepted the text.
void SayInChannel(Request& r, tchannel& channel, std::string_view text) {
    // FindGovorun runs last, after sessionMessages was raised, so it sees this message counted.
    DeliverChannelMessage(r.server, r.user.nickname, channel, text);
    r.user.lastActivity = datetime::Now();
    r.server.protocol("User \"" + r.user.nickname + "\" say message to \"" + channel.prefixedName() +
                      "\" channel");
    ++r.user.sessionMessages;
    FindGovorun(r.server, r.user);
}

bool MayWriteTo(const tchannel& channel, const tuser& user) {
    // A channel with an empty key is open to anyone; a keyed channel takes messages only from its
    // members.
    return channel.key.empty() || ServerState::UserInChannel(user, channel.name);
}

void OnMsg(Request& r) {
    protocol::FieldReader reader(r.payload);
    std::string_view name = reader.Field();
    // The text is filtered before the channel is looked up, so a message to a missing channel can
    // still raise the filtered count.
    const std::string text = Filtered(r, reader.Rest(), "channel");
    tchannel* channel = r.server.state().FindChannel(name);
    // MSG to an unknown channel is dropped silently, whereas SAY answers with
    // kNoticeInvalidChannel.
    if (!channel) return;
    if (!MayWriteTo(*channel, r.user)) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeSecretChannel);
        return;
    }
    SayInChannel(r, *channel, text);
}

void OnSay(Request& r) {
    protocol::FieldReader reader(r.payload);
    tchannel* channel = r.server.state().FindChannel(reader.Field());
    if (!channel) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeInvalidChannel);
        return;
    }
    if (!MayWriteTo(*channel, r.user)) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeSecretChannel);
        return;
    }
    // SAY passes the rest of the payload on as sent; Filtered is not applied on this path.
    SayInChannel(r, *channel, reader.Rest());
}

void OnPrivat(Request& r) {
    protocol::FieldReader reader(r.payload);
    const std::string recipient(reader.Field());
    // The recipient is checked before the text is read, so a message to an unknown user is neither
    // filtered nor counted.
    if (!r.server.state().FindUserByNick(recipient)) {
        r.server.SendNotice(r.user.connection, protocol::kNoticeUserNotExists);
        return;
    }
    // A single raw byte between the recipient's name and the text carries the avatar.
    const uint8_t avatar = reader.Raw();
    const std::string text = Filtered(r, reader.Rest(), "private");
    DeliverPrivate(r.server, recipient, text, r.user.nickname, avatar);
    r.server.protocol("User \"" + r.user.nickname + "\" say private message to user \"" + recipient + "\"");
    ++r.user.sessionPrivates;
    r.user.lastActivity = datetime::Now();
    FindGovorun(r.server, r.user);
}

void OnBroadcast(Request& r) {
    protocol::BroadcastRequest request = protocol::ParseBroadcast(r.payload);
    const std::string text = Filtered(r, request.text, "broadcast");
    const tuser& sender = r.user;
    // The lambda builds the held broadcast frame, capped at kMaxHeldMessageSize, from whatever
    // text BuildWithFittingText passes it; the sender's profile fields go into every frame.
    const std::string message = BuildWithFittingText(
        r.server, protocol::ServerCode::INBROADCAST, text, [&](std::string_view fitted) {
            return protocol::BuildHeldInBroadcast({request.smile, sender.sex, sender.nickname, sender.realName,
                                               sender.email, static_cast<uint8_t>(sender.avatar),
                                               std::string(fitted)},
                                              protocol::kMaxHeldMessageSize);
        });
    WireFrames frames(r.server, message);  // one frame per kind for every recipient

    std::vector<std::string> reached;
    for (const std::string& name : request.recipients) {
        // Empty or unknown names are skipped and left out of `reached`, so they appear in neither
        // the log line nor BroadcastLog.
        if (name.empty()) continue;
        tuser* recipient = r.server.state().FindUserByNick(name);
        if (!recipient) continue;
        // If no message could be built, nothing is sent, yet the name is still recorded as
        // reached.
        if (!message.empty()) frames.SendTo(*recipient);
        reached.push_back(name);
    }
    r.user.lastActivity = datetime::Now();
    ++r.user.sessionBroadcasts;
    FindGovorun(r.server, r.user);

    std::string names;
    // The names are joined as quoted, comma-separated text; reached {"ann", "bob"} gives "ann",
    // "bob" with each name in double quotes.
    for (const std::string& name : reached) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    r.server.protocol("User \"" + r.user.nickname + "\" send broadcast message to the following users: " + names);
    // The broadcast log gets only the reached names and the filtered text.
    r.server.log().BroadcastLog(r.user.nickname, reached, text);
}

}  // namespace

void RegisterMessagingHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(protocol::CodeByte(RequestCode::MSG), OnMsg);
    dispatcher.Register(protocol::CodeByte(RequestCode::SAY), OnSay);
    dispatcher.Register(protocol::CodeByte(RequestCode::PRIVAT), OnPrivat);
    dispatcher.Register(protocol::CodeByte(RequestCode::BROADCAST), OnBroadcast);
}

}  // namespace quorix::server
