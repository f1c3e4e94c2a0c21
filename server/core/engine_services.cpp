// Service steps of the engine that the chat core builds on: the welcome
// text, channel refresh and the figures shown on the dashboard.

#include "common/date_time.h"
#include "protocol/server_messages.h"
#include "server/core/server_engine.h"
#include "server/core/sessions.h"

namespace quorix::server {

std::string ServerEngine::WelcomeMessage() const {
    // An empty channel field: the client shows the text in its server window.
    std::string m = settings_.info;
    m += "Server name - " + settings_.name + ", started at " + datetime::FormatDateTime(stats.serverStartTime) + "\r\n";
    m += "Administrator - " + settings_.admin + "\r\n";
    m += "E-Mail: " + settings_.email + " WWW: " + settings_.url + "\r\n";
    m += std::string(43, '=') + "\r\n";
    m += "Connected users - " + std::to_string(state_.userCount()) + ", channels - " +
         std::to_string(state_.channelCount()) + "\r\n\r\nGood luck!";
    return protocol::BuildServerText(m);
}

void ServerEngine::RemoveUser(tuser& u) {
    SaveUserStatistics(u);
    state_.RemoveUser(u);
    SetUsersConnectedFigure();
    NotifyTables();
}

void ServerEngine::RefreshChannels() {
    bool removed = true;
    while (removed) {
        removed = false;
        for (int i = 1; i <= state_.channelCount(); ++i) {
            tchannel& c = *state_.channel(i);
            c.memberCount = static_cast<int>(c.members.size());
            if (c.memberCount > 0) continue;
            protocol("Channel \"" + c.prefixedName() + "\" deleted");
            state_.RemoveChannel(c);
            dashboard_.channelsCreated = std::to_string(state_.channelCount());
            FindActiveAndPopularChannels();
            SendChannelListToAll();
            removed = true;
            break;
        }
    }
    dashboard_.channelsCreated = std::to_string(state_.channelCount());
    NotifyDashboard();
    NotifyTables();
}

void ServerEngine::FindActiveAndPopularChannels() {
    const tchannel* active = nullptr;
    const tchannel* popular = nullptr;
    for (auto& c : state_.channels()) {
        if (c->messageCount > 0 && (!active || c->messageCount > active->messageCount)) active = c.get();
        if (c->memberCount > 0 && (!popular || c->memberCount > popular->memberCount)) popular = c.get();
    }
    // "&" doubled so that a label showing the text keeps one "&".
    auto shown = [](const tchannel* c) -> std::string {
        if (!c) return kNoValue;
        return c->key.empty() ? "#" + c->name : "&&" + c->name;
    };
    // Runs after every channel message: the windows hear only of a change.
    std::string activeText = shown(active);
    std::string popularText = shown(popular);
    if (activeText == stats.mostActiveChannel && popularText == stats.mostPopularChannel &&
        dashboard_.mostActiveChannel == activeText && dashboard_.mostPopularChannel == popularText)
        return;
    stats.mostActiveChannel = std::move(activeText);
    stats.mostPopularChannel = std::move(popularText);
    dashboard_.mostActiveChannel = stats.mostActiveChannel;
    dashboard_.mostPopularChannel = stats.mostPopularChannel;
    NotifyDashboard();
}

}  // namespace quorix::server
