#pragma once
// The client without its windows: start-up and shutdown, the server
// connection (login, keep-alive, idle, reconnect, errors), the message
// parser and typed commands, and the main window's registry operations and
// notifications. Windows observe state() and call the public operations.

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/channel_line.h"
#include "client/core/client_folders.h"
#include "client/core/client_state.h"
#include "client/core/command_history.h"
#include "client/core/lossy_send.h"
#include "client/core/server_connection.h"
#include "client/core/server_trust.h"
#include "client/settings/server_address.h"
#include "client/core/sound_player.h"
#include "client/core/stamp.h"
#include "client/settings/color_scheme.h"
#include "client/settings/language_table.h"
#include "common/secrets.h"
#include "protocol/wire_text.h"

namespace quorix::client {

class Parser;
class CommandInterpreter;

inline constexpr int kMaxNickExchanges = 2;  // nickname -> alternate -> nickname, then stop

struct CoreOptions {
    std::filesystem::path programDir;
    std::filesystem::path keyFile;  // secrets key; empty: the per-user default
    int minuteMs = 60000;           // the keep-alive and idle minute
    int reconnectMs = 15000;
    int connectTimeoutMs = 30000;
    // A running file exchange that hears nothing for this long is broken:
    // the peer left (the server drops relays to a missing user silently).
    int exchangeStallSeconds = 30;
    SoundPlayer* sounds = nullptr;  // null: silent
    NowFunction now;                // null: the local clock
    // Sets the system clock (universal time); false when the system refuses.
    // Null: the client never changes the clock.
    std::function<bool(datetime::DateTime utc)> setSystemClock;
};

class ClientCore : public QObject {
    Q_OBJECT
public:
    explicit ClientCore(CoreOptions options, QObject* parent = nullptr);
    ~ClientCore() override;

    ClientState& state() { return state_; }
    userdata& user() { return state_.user; }
    const LanguageTable& texts() const { return texts_; }
    // The colour scheme in force and the schemes and languages offered.
    tchatcolors& scheme() { return scheme_; }
    const std::vector<SchemeEntry>& schemes() const { return schemes_; }
    const std::vector<LanguageEntry>& languages() const { return languages_; }
    void ListSchemes();
    void ListLanguages();
    // The folders of the settings in force again (after the options changed
    // them), with the language and scheme lists they hold.
    void ResolveFolders();
    // `Language` becomes `fileName`, the table is reloaded (from `folder`, by
    // default the languages folder in force) and every open window localizes
    // itself (client.ini is written by the next apply).
    void SwitchLanguage(const std::string& fileName, const std::filesystem::path& folder = {});
    // Every open window takes the colours of scheme() (ColorizeAll).
    void ColorizeAll() { emit state_.schemeChanged(); }
    const ClientFolders& folders() const { return folders_; }
    CommandHistory& history() { return history_; }
    ServerConnection& connection() { return connection_; }
    secrets::Protector& protector() { return protector_; }
    datetime::DateTime Now() const;

    // Start-up: settings, language, bad words, history, "Application started.".
    void Start();
    // The deferred start: asks for missing connection settings, else
    // connects when AutoConnect is on.
    void DeferredStart();
    // Closes every window, saves the history, "Application closed.".
    void Shutdown();
    // Ends the client (the windows close it, or the program quits).
    void Quit();

    // Server window.
    void Connect();  // the Connect command
    void OpenServerWindow();
    void CloseServerWindow();
    void client_connect();
    void CloseConnection();
    bool SocketOpen() const { return connection_.IsOpen(); }
    // `message` in the held form (names 1251, what people write UTF-8).
    bool SendCommand(std::string_view message);
    // How text fields go on the wire of the connection in place.
    protocol::TextWire TextWire() const;
    // LOGGEDIN's feature bits: what the server took for this connection.
    void TakeFeatures(std::uint32_t features);
    void Protocol(std::string_view text, bool stamped, int icon);
    void LogError(int number);  // "Error #" + text, stamped, error icon
    void SendPing();            // keep-alive ping (also "/ping")
    void UpdateChannels();      // "Update channels information from server"
    void ResetNickExchanges() { nickExchanges_ = 0; }
    // Joins sent and not answered yet remember the key they carried, so the
    // channel window knows it once JOINED arrives, and that the user asked
    // for them (the window is the user's, not one the server opened).
    void RememberJoinKey(const std::string& caption, std::string key);
    void AdoptJoinKey(ChannelConversation& channel);
    // Whether the user asked to join `caption` (and the answer is awaited);
    // the question is answered once.
    bool TakeAskedJoin(const std::string& caption);
    // The connection dropped and will be made again: channel and private
    // windows stay with their lines; channel users are unknown until the
    // channels are joined again.
    void KeepConversationsForReconnect();
    // After login: JOIN (with its key) for every channel window still open.
    void RejoinChannels();

    // Typed command line of the server window.
    void RunCommandLine(std::string_view line);
    void JoinChannel(std::string_view commandLine);

    // Channel and private windows.
    // nullptr when the registry is full, or when the server opens it and
    // already holds kMaxUnaskedWindows windows the user has not looked at.
    ChannelConversation* OpenChannelWindow(const std::string& caption, const std::string& topic,
                                           Opener opener = Opener::User);
    void CloseChannelWindow(std::string caption);  // a copy: the registry entry goes
    // `behind`: the window opens without taking the keyboard from the one in use.
    PrivateConversation* OpenPrivateWindow(const std::string& nick, int avatar, Opener opener = Opener::User,
                                           bool behind = false);
    void ClosePrivateWindow(std::string nick);
    void CloseAllConversations();  // private windows, then channel windows
    // False when nothing was sent: without a session, or when a server that
    // speaks 1251 would get "?" for some of it (the first Enter only), the
    // text is kept by the caller (the input line) and the window says why.
    // `text` is UTF-8.
    bool SendChannelText(const std::string& caption, std::string_view text);
    bool SendPrivateText(const std::string& nick, std::string_view text);
    // What channel and private windows show above their lines while there is
    // no session ("Disconnected, reconnecting in 12 s"); empty while logged in.
    std::string ConnectionBanner() const;
    void AnswerFileOffer(const std::string& nick, int avatar, bool accept);
    void StartExchangeClock() { exchangeTimer_.start(); }  // 1-second ticks while exchanges run
    // Ends the exchange with `nick`: SRBREAK when `tellPeer`, open files
    // closed, "Files exchange breaked". False when none runs.
    bool BreakExchange(const std::string& nick, bool tellPeer);

    // Drawing.
    void RenderChannelLine(const ChannelLine& line);
    // `text` UTF-8, as people write.
    void RenderPrivateLine(PrivateConversation& conversation, std::string_view sender,
                           std::string_view text, bool incoming);
    // Notices are the client's own words and names: 1251.
    void AppendPrivateNotice(PrivateConversation& conversation, std::string_view text,
                             std::uint32_t colour);
    void AppendChannelNotice(ChannelConversation& channel, std::string_view text, std::uint32_t colour);
    std::string Stamp() const;

    // Main-window operations.
    void NotifyActivity(const std::string& caption);
    void ShowWindow(const std::string& caption);
    void PressWindowButton(const std::string& caption);
    void UserSaySomething();
    void SetPresence(std::uint8_t presence);
    void PlaySound(SoundEvent event);
    // One sound file now, whatever the switches say (the options' Play).
    void PlaySoundFile(const std::string& file);
    bool SaveSettings();
    void UpdateMemberCounts();
    void SetMainWindowActive(bool active) { mainActive_ = active; }
    void SetHiddenAfterLogin(bool hidden) { hiddenAfterLogin_ = hidden; }
    bool hiddenAfterLogin() const { return hiddenAfterLogin_; }
    bool SetSystemClock(datetime::DateTime utc);

    // Hands one server message (code byte + payload, as the wire carries it)
    // to the parser, as the receive loop does.
    void HandleMessage(std::string_view message);

    // Called by the NOTICE handler for "0004".
    void OnNickTaken();

    // Certificates the system does not vouch for. Questions are asked only
    // once a window that can show them says so; otherwise such a connection
    // is refused and logged.
    void EnableTrustQuestions(bool on) { trustQuestions_ = on; }
    ServerTrust trust() const { return ServerTrust(folders_.trustFile()); }
    // The user's word on a question: yes stores the certificate and connects
    // again; no leaves the client offline.
    void AnswerTrust(const TrustQuestion& question, bool accept);

private:
    void OnConnected();
    void OnDisconnected();
    void OnSocketError(int code, const QString& text);
    void OnIdleTick();
    void OnReconnectTick();
    bool OnUnvouchedCertificate(const std::string& fingerprint);
    void SetPhase(Phase phase);
    void WireConnection();
    // The lines a window shows when the text to `target` is held back
    // (LossySendGuard); empty when it may go.
    std::vector<std::string> HoldBackLossy(const std::string& target, std::string_view text);

    CoreOptions options_;
    ClientState state_;
    ClientFolders folders_;
    LanguageTable texts_;
    tchatcolors scheme_;
    std::vector<SchemeEntry> schemes_;
    std::vector<LanguageEntry> languages_;
    CommandHistory history_;
    ServerConnection connection_;
    secrets::Protector protector_;
    SilentSoundPlayer silent_;
    SoundPlayer* sounds_;
    std::unique_ptr<Parser> parser_;
    std::unique_ptr<CommandInterpreter> commands_;
    QTimer reconnectTimer_;
    QTimer bannerTimer_;  // 1-second ticks of the banner's count-down while there is no session
    QTimer exchangeTimer_;
    int nickExchanges_ = 0;
    LossySendGuard lossySend_;
    bool stoppedByUser_ = false;  // the user closed the connection ("/stop")
    std::map<std::string, std::string> pendingJoinKeys_;  // caption -> key
    std::set<std::string> askedJoins_;                    // captions the user joined
    bool mainActive_ = false;
    bool hiddenAfterLogin_ = false;
    bool shutDown_ = false;
    ConnectTarget target_;       // of the last connect
    bool trustQuestions_ = false;
    bool trustHold_ = false;     // refused for its certificate: no reconnects until asked again
    bool portHintShown_ = false;  // "this port may expect TLS", once until a login succeeds
};

}  // namespace quorix::client
