// Notices, login, keep-alive, server texts, date and time, channel details
// and the server's OFF command.

#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "client/core/server_time.h"
#include "common/text.h"
#include "protocol/notices.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::client {

namespace {

using protocol::ServerCode;

// A number from 1 to kLastNotice is logged as that error. Any other number shows the generic error
// text plus the first four bytes of the payload. Every notice brings the server window forward and
// plays the error sound, and a taken nickname also calls OnNickTaken.
void OnNotice(ClientCore& core, std::string_view payload) {
    const int number = protocol::ParseNotice(payload);
    if (number >= 1 && number <= protocol::kLastNotice) core.LogError(number);
    else core.Protocol(core.texts().Text("errors", "0") + std::string(payload.substr(0, 4)), true, kIconError);
    if (number == protocol::kNoticeNickExists) core.OnNickTaken();
    core.ShowWindow(core.state().serverCaption);
    core.PlaySound(SoundEvent::Error);
}

void OnLoggedIn(ClientCore& core, std::string_view payload) {
    // Before anything is sent: the requests below go in the agreed form.
    core.TakeFeatures(protocol::ParseLoggedIn(payload));
    core.ResetNickExchanges();
    userdata& me = core.user();
    // The phase is set and announced before the optional hide, time sync and rejoin.
    core.state().phase = Phase::LoggedIn;
    emit core.state().phaseChanged(Phase::LoggedIn);
    if (me.HideAfterSuccess) {
        core.SetHiddenAfterLogin(true);
        emit core.state().hideToTrayRequested();
    }
    if (me.SyncDateTimeAtStart) core.SendCommand(protocol::BuildSyncDateTime());
    core.RejoinChannels();  // windows kept over a reconnect
    // Favorites load after the rejoin. A favorite is skipped when a channel window with its
    // caption is already open, and each join command is converted from 1251 to UTF-8.
    me.favorites.Load(core.folders().favoritesFile(), &core.protector());
    for (const FavoriteChannel& f : me.favorites.entries())
        if (!core.state().FindChannel(FavoriteCaption(f))) core.JoinChannel(text::Cp1251ToUtf8(FavoriteJoinCommand(f)));
}

// PONG is shown only when both msgpingpong and showmsg are set; otherwise it passes silently.
void OnPong(ClientCore& core, std::string_view) {
    if (core.user().msgpingpong && core.user().showmsg) core.Protocol("PONG!", true, kIconInfo);
}

// A server ping is always answered with a user pong, after two lines in the server window.
void OnServerPing(ClientCore& core, std::string_view) {
    core.Protocol("Server PING!", true, kIconInfo);
    core.Protocol("Answer PONG!", true, kIconOwn);
    core.SendCommand(protocol::BuildUserPong());
}

void OnServerVersion(ClientCore& core, std::string_view payload) {
    core.Protocol(protocol::ParseServerVersion(payload), true, kIconInfo);
}

// The date is shown formatted when ParseServerDateTime reads it, and as the raw text otherwise.
// The server window's button is pressed after that.
void OnDateTime(ClientCore& core, std::string_view payload) {
    const std::string text = protocol::ParseDateTime(payload);
    const auto t = ParseServerDateTime(text);
    core.Protocol(core.texts().Message(msg::kServerDateTime) + " " + (t ? FormatServerClock(*t) : text),
                  true, kIconInfo);
    core.PressWindowButton(core.state().serverCaption);
}


void OnSyncTime(ClientCore& core, std::string_view payload) {
    // The server sends its local time; the clock takes universal time,
    // three hours earlier. An hour below 3 is refused like the system would.
    bool set = false;
    if (const auto t = ParseServerDateTime(protocol::ParseSyncTime(payload)); t && t->hour >= 3) {
        ServerDateTime utc = *t;
        // Example: a server time of 14:20 becomes 11:20. Only the hour field changes, so the date
        // stays as received.
        utc.hour -= 3;
        set = core.SetSystemClock(ToDateTime(utc));
    }
    if (set) core.Protocol(core.texts().Message(msg::kSyncDone), true, kIconInfo);
    // The clock was left as it was (an unreadable time, an hour the shift
    // cannot take, or a system that refused): never "completed" then.
    else core.Protocol(core.texts().Own(client_text::kSyncNotDone), true, kIconError);
}

// The message is written first, and then the client quits.
void OnOff(ClientCore& core, std::string_view) {
    core.Protocol(core.texts().Message(msg::kOffCommand), true, kIconInfo);
    core.Quit();
}

void OnChanDetails(ClientCore& core, std::string_view payload) {
    const protocol::ChanDetails m = protocol::ParseChanDetails(payload);
    const LanguageTable& t = core.texts();
    // When ParseDayNumber cannot read the creation date, the raw text is shown instead.
    const auto created = ParseDayNumber(m.created);
    core.Protocol(FillTemplate(t.Message(msg::kChannelInfo), m.channel), true, kIconInfo);
    core.Protocol(FillTemplate(t.Message(msg::kCreated),
                               created ? datetime::FormatDateTime(*created) : m.created),
                  false, kNoIcon);
    core.Protocol(FillTemplate(t.Message(msg::kChannelCreator), m.creator), false, kNoIcon);
    core.Protocol(FillTemplate(t.Message(msg::kConnectedUsers), std::to_string(m.members.size())),
                  false, kNoIcon);
    core.Protocol(t.Message(msg::kUsersList), false, kNoIcon);
    // Six names to a line; the last line ends with ".".
    std::string line;
    // Example with 8 members: the line after the 6th name ends with ",", and names 7 and 8 form
    // the last line, ending with ".". With no members, no name line is printed.
    for (std::size_t i = 0; i < m.members.size(); ++i) {
        if (!line.empty()) line += ", ";
        line += m.members[i];
        const bool last = i + 1 == m.members.size();
        if (last) {
            core.Protocol(line + ".", false, kNoIcon);
        } else if ((i + 1) % 6 == 0) {
            core.Protocol(line + ",", false, kNoIcon);
            line.clear();
        }
    }
}

}  // namespace

void RegisterServerHandlers(HandlerTable& table) {
    Register(table, ServerCode::NOTICE, OnNotice);
    Register(table, ServerCode::LOGGEDIN, OnLoggedIn);
    Register(table, ServerCode::PONG, OnPong);
    Register(table, ServerCode::SERVERPING, OnServerPing);
    Register(table, ServerCode::SERVERVERSION, OnServerVersion);
    Register(table, ServerCode::DATETIME, OnDateTime);
    Register(table, ServerCode::SYNCTIME, OnSyncTime);
    Register(table, ServerCode::OFF, OnOff);
    Register(table, ServerCode::CHANDETAILS, OnChanDetails);
}

}  // namespace quorix::client
