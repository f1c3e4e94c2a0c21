#pragma once
// The client's state as models the windows observe: the shared record, the
// connection status, the server window's log and channel list, and the
// registries of channel and private conversations. Every change is
// announced with a signal; nothing here draws.

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/channel_conversation.h"
#include "client/core/channel_list.h"
#include "client/core/private_conversation.h"
#include "client/core/server_log.h"
#include "client/core/user_data.h"
#include "client/core/server_trust.h"
#include "protocol/server_messages.h"

namespace quorix::client {

inline constexpr int kMaxChannelWindows = 100;
inline constexpr int kMaxPrivateWindows = 100;
// Windows a server may open without the user (a channel joined that the user
// did not ask for, a private conversation someone else started) before the
// user has looked at them; further ones wait until the user has.
inline constexpr int kMaxUnaskedWindows = 8;

// Who opens a window: the user's own action, or a message from the server.
enum class Opener { User, Server };

// connectionStatus: 0 connected or trying, 255 after a disconnect, or the
// number of the last socket error (6..10).
inline constexpr std::uint8_t kStatusUp = 0;
inline constexpr std::uint8_t kStatusDown = 255;

enum class WindowKind { Server, Channel, Private };
enum class Phase { Offline, Connecting, Connected, LoggedIn };
// What part of a window changed.
enum class Change { Topic, Users, Header, Input, OperatorButtons, OwnNick, FileExchange, Notes };

class ClientState : public QObject {
    Q_OBJECT
public:
    userdata user;
    std::uint8_t connectionStatus = kStatusUp;
    bool kickedFlag = false;
    Phase phase = Phase::Offline;
    bool serverWindowOpen = false;
    std::string serverCaption;  // the host address
    // The connection in place; reset when it goes.
    struct Link {
        bool encrypted = false;
        std::string protocol;  // "TLS 1.3"; empty when plain
        std::string family;    // "IPv4" or "IPv6"
        // The server took Unicode text (LOGGEDIN said so): every text field
        // on the wire is UTF-8 from then on; until then, and with a server
        // that does not know it, Windows-1251.
        bool unicode = false;
    } link;

    ServerLog serverLog;
    ChannelList channelList;
    std::vector<protocol::ChanListEntry> channelTable;  // last channel list reply
    std::vector<protocol::FingerEntry> fingerTable;     // last user search reply
    std::vector<protocol::InBroadcast> broadcasts;      // short messages received

    // Registries in opening order (a 1-based window position is index + 1).
    const std::vector<std::unique_ptr<ChannelConversation>>& channels() const { return channels_; }
    const std::vector<std::unique_ptr<PrivateConversation>>& privates() const { return privates_; }
    ChannelConversation* FindChannel(std::string_view caption) const;
    PrivateConversation* FindPrivate(std::string_view nick) const;
    // nullptr when the registry is full.
    ChannelConversation* AddChannel(std::string caption, std::string topic, int serverIndex);
    PrivateConversation* AddPrivate(std::string nick, int avatar, int serverIndex);
    void RemoveChannel(std::string_view caption);
    void RemovePrivate(std::string_view nick);
    // Windows opened by the server that the user has not looked at yet.
    int UnaskedWindows() const;

    // Signal helpers, so that callers read as what happened.
    void AddLogRows(std::vector<LogRow> rows);
    void ClearLog();

signals:
    void serverLogRowAdded(const quorix::client::LogRow& row);
    void serverLogCleared();
    void channelListChanged();
    // `behind`: opened without taking the place (and the keyboard) of the
    // window in use.
    void windowOpened(quorix::client::WindowKind kind, const std::string& caption, bool behind);
    void windowClosed(quorix::client::WindowKind kind, const std::string& caption);
    void lineAdded(quorix::client::WindowKind kind, const std::string& caption,
                   const quorix::client::ChatLine& line);
    void windowChanged(quorix::client::WindowKind kind, const std::string& caption,
                       quorix::client::Change what);
    void windowBarChanged();
    void windowButtonPressed(const std::string& caption);
    void showWindowRequested(const std::string& caption);
    void activityNotified(const std::string& caption);
    void phaseChanged(quorix::client::Phase phase);
    // ClientCore::ConnectionBanner changed: the phase, or each second of a
    // reconnect count-down.
    void connectionBannerChanged();
    void nicknameChanged();
    void presenceChanged();
    void hideToTrayRequested();
    void restoreRequested();
    void quitRequested();
    // Server, port or nickname are not set; `atStart` when the deferred start found it.
    void connectionSettingsMissing(bool atStart);
    void broadcastReceived(const quorix::protocol::InBroadcast& message);
    void mobileProvidersReceived();
    void fingerListReceived(quorix::client::ListPurpose purpose);
    void channelTableReceived(quorix::client::ListPurpose purpose);
    // `files`: what the offer names; empty when the sender's client or the
    // server does not send them.
    void fileOfferReceived(const std::string& nick, int avatar, const std::vector<quorix::protocol::FileEntry>& files);
    void messageBoxRequested(const std::string& title, const std::string& text);
    // A server's certificate needs the user's word (ClientCore::AnswerTrust).
    void trustQuestionAsked(const quorix::client::TrustQuestion& question);
    // Another language or colour scheme is in force: open windows re-read it.
    void languageChanged();
    void schemeChanged();
    void hotKeyChanged();  // register the hot key of `hotkey` again

private:
    std::vector<std::unique_ptr<ChannelConversation>> channels_;
    std::vector<std::unique_ptr<PrivateConversation>> privates_;
};

}  // namespace quorix::client
