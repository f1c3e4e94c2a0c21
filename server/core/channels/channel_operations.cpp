/*
 * Carries out the console's channel commands. Each command splits its argument at the first space
 * and resolves the typed channel name through TypedChannelName. It then calls the same routines a
 * client request reaches: SetChannelTopic, JoinChannel, DeliverChannelMessage, KickUser and the
 * history service. Errors come back as ErrorText strings, and Logged writes them to the log as
 * well.
 */
#include "server/core/channels/channel_operations.h"

#include "common/date_time.h"
#include "common/text.h"
#include "server/core/channels/channel_join.h"
#include "server/core/channels/channel_topic.h"
#include "server/core/channels/typed_channel.h"
#include "server/core/error_texts.h"
#include "server/core/history/history_service.h"
#include "server/core/messaging/channel_delivery.h"
#include "server/core/moderation.h"
#include "server/core/server_engine.h"

#include <utility>
#include <vector>

namespace quorix::server {

namespace {

// The text before the first space and the text after it.
std::pair<std::string_view, std::string_view> FirstField(std::string_view argument) {
    // Only the first space splits. For example, "chat hello world" gives "chat" and "hello world",
    // and "chat" alone gives "chat" and an empty rest.
    const std::size_t space = argument.find(' ');
    if (space == std::string_view::npos) return {argument, std::string_view()};
    return {argument.substr(0, space), argument.substr(space + 1)};
}

// Writes the answer to the log and returns it, so the text reaches both the log and the caller.
std::string Logged(ServerEngine& server, std::string answer) {
    server.protocol(answer);
    return answer;
}

constexpr int kNicksPerInfoLine = 6;

}  // namespace

// The console's commands take 1251 (telnet, and the terminal's UTF-8 made
// 1251 by the console); a topic or message is held in UTF-8.
std::string server_topic(ServerEngine& server, std::string_view argument) {
    auto [name, topic] = FirstField(argument);
    tchannel* channel = server.state().FindChannel(TypedChannelName(server.state(), name));
    if (!channel) return Logged(server, ErrorText(kErrorUnknownChannel));
    const std::string prefixed = channel->prefixedName();
    // An empty actor marks the server as the one changing the topic. The log line below shows the
    // topic as typed, before conversion.
    SetChannelTopic(server, *channel, std::string_view(), text::Cp1251ToUtf8(topic));
    return Logged(server, "Changed \"" + prefixed + "\" channel topic to: \"" + std::string(topic) + "\"");
}

std::string server_join(ServerEngine& server, std::string_view argument) {
    auto [nick, typed] = FirstField(argument);
    const std::string_view name = TypedChannelName(server.state(), typed);
    tuser* user = server.state().FindUserByNick(nick);
    if (!user) return Logged(server, ErrorText(kErrorUnknownUser));
    // The membership check runs only for an existing channel, so naming an unknown channel creates
    // it through JoinChannel.
    if (server.state().ChannelExists(name) && ServerState::UserInChannel(*user, name))
        return Logged(server, ErrorText(kErrorAlreadyInChannel));
    // The request carries the channel's own key, so it passes JoinChannel's key check; the topic
    // is left empty.
    protocol::JoinRequest request{std::string(name), std::string(), server.state().ChannelKey(name)};
    JoinChannel(server, *user, request);
    // This answer is returned without being written to the log, unlike the error answers above.
    return "User \"" + std::string(nick) + "\" joined to \"" + server.state().PrefixedName(name) + "\" channel";
}

std::string server_info(ServerEngine& server, std::string_view argument) {
    const tchannel* channel = server.state().FindChannel(TypedChannelName(server.state(), argument));
    if (!channel) return Logged(server, ErrorText(kErrorUnknownChannel));
    std::string text = "Information about \"" + channel->prefixedName() + "\" channel:\r\n" +
                       "Created " + datetime::FormatDateTime(channel->created) + " by \"" +
                       ShownSafely(channel->creator) + "\"\r\n" +
                       "Number of connected users: " + std::to_string(channel->memberCount) + "\r\n" +
                       "Users list:\r\n";
    const auto& members = channel->members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += members[i]->nickname;
        // No separator follows the last nickname. With 7 members, a line break follows the comma
        // after the sixth name, and the seventh name ends the text.
        if (i + 1 == members.size()) break;
        text += ", ";
        if ((i + 1) % kNicksPerInfoLine == 0) text += "\r\n";
    }
    // The multi-line text is written to the log through protocolLines.
    server.protocolLines(text);
    return text;
}

std::string server_say(ServerEngine& server, std::string_view argument) {
    auto [name, message] = FirstField(argument);
    tchannel* channel = server.state().FindChannel(TypedChannelName(server.state(), name));
    if (!channel) return Logged(server, ErrorText(kErrorUnknownChannel));
    // A channel name with nothing after it is refused before any delivery.
    if (message.empty()) return Logged(server, ErrorText(kErrorMessageExpected));
    DeliverChannelMessage(server, "SERVER", *channel, text::Cp1251ToUtf8(message));
    return Logged(server, "Message delivered to \"" + channel->prefixedName() + "\" channel");
}

std::string server_delchannel(ServerEngine& server, std::string_view argument) {
    const tchannel* channel = server.state().FindChannel(TypedChannelName(server.state(), argument));
    if (!channel) return Logged(server, ErrorText(kErrorUnknownChannel));
    const std::string prefixed = channel->prefixedName();
    // Kicks change the member list and the last one removes the channel.
    std::vector<std::string> nicks;
    // The nicknames are copied first because each kick changes the member list being walked.
    for (const tuser* member : channel->members) nicks.push_back(member->nickname);
    std::string answer;
    server.history().Clear(channel->name);  // before the last kick removes the channel
    // Each kick passes the argument as typed for the channel, and every kick's answer gets its own
    // line in the result.
    for (const std::string& nick : nicks) answer += KickUser(server, nick, argument, "Channel close") + "\r\n";
    return answer + "Channel \"" + prefixed + "\" deleted";
}

}  // namespace quorix::server

namespace quorix::server {

std::string server_history(ServerEngine& server, std::string_view argument) {
    // The word is compared in upper case, so "clear" also works; a missing channel name is
    // refused.
    auto [word, rest] = FirstField(argument);
    if (text::ToUpper1251(std::string(word)) != "CLEAR" || rest.empty())
        return Logged(server, "HISTORY CLEAR <channel> expected");
    const std::string name(TypedChannelName(server.state(), rest));
    // The history is cleared by bare name with no check that the channel exists, so the answer is
    // the same for any name.
    server.history().Clear(name);
    return Logged(server, "History of \"" + std::string(rest) + "\" channel cleared");
}

}  // namespace quorix::server
