#pragma once
// The chat server engine: settings, logs, the user and channel tables, the
// socket engine and the service lifecycle. Windows, the headless console and
// telnet all drive this one object; none keeps its own copy of a table.

#include "server/core/server_log.h"
#include "server/core/server_settings.h"
#include "server/core/dashboard.h"
#include "server/core/auto_channels.h"
#include "server/core/dispatcher.h"
#include "server/core/messaging/bad_words.h"
#include "server/core/net/socket_engine.h"
#include "server/core/net/tls_server.h"
#include "server/core/server_state.h"
#include "server/core/server_statistics.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QTimer;

namespace quorix::server {

class Sessions;
class MemberLists;
class ChatServices;
class RequestPacer;
class HistoryService;
struct ChatServicesDeleter {
    void operator()(ChatServices* services) const;
};


class ServerEngine : public QObject, public net::SocketEvents {
    Q_OBJECT
public:
    using LogSink = std::function<void(const std::string& windowText)>;

    ServerEngine(std::filesystem::path programDir, LogSink sink, QObject* parent = nullptr);
    ~ServerEngine() override;

    // Program start-up after the windows exist: folders, banner, settings,
    // lists, "Application started"; then the deferred start (autostart).
    void Startup();
    // Program shutdown: statistics saved, service stopped, "Application closed".
    void Shutdown();

    std::string StartService();
    std::string StopService();
    std::string RestartService();
    bool serverRunning() const { return serverRunning_; }

    // --- sending: the only ways the server writes to a client --------------
    // Messages are held (names in 1251, what people write in UTF-8) and
    // converted here for the connection (wire_frames.h).
    void SendToConnection(net::ConnectionId id, std::string_view message);
    void SendToUser(const tuser& u, std::string_view message);
    void SendNotice(net::ConnectionId id, int number);
    void DropConnection(net::ConnectionId id);

    // --- logs ---------------------------------------------------------------
    void protocol(const std::string& message, bool stamp = true) { log_.protocol(message, stamp); }
    // A stamped entry the server built from several lines (a listing).
    void protocolLines(const std::string& text) { log_.protocol(text, true, true); }
    ServerLog& log() { return log_; }

    // --- state ----------------------------------------------------------------
    ServerState& state() { return state_; }
    ServerSettings& settings() { return settings_; }
    const std::filesystem::path& programDir() const { return programDir_; }
    std::filesystem::path iniFile() const { return programDir_ / "server.ini"; }
    std::filesystem::path DataFile(const std::string& name) const { return settings_.DataFile(programDir_, name); }
    const Dashboard& dashboard() const { return dashboard_; }
    Dashboard& mutableDashboard() { return dashboard_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    net::SocketEngine& sockets() { return *sockets_; }
    Sessions& sessions() { return *sessions_; }
    RequestPacer& pacer() { return *pacer_; }
    MemberLists& memberLists() { return *memberLists_; }
    HistoryService& history() { return *history_; }
    uint16_t listeningPort() const { return sockets_->ListeningPort(); }
    uint16_t tlsPort() const { return sockets_->ListeningPort(tls_.get()); }

    // --- encrypted connections ------------------------------------------------
    // The certificate both TLS ports use, loaded (and made when none is
    // configured) at the first need. False (and a log line) when there is none.
    bool PrepareTls();
    // Reads the certificate and key again (after a renewal): connections
    // already open stay as they are, new ones get the new certificate; on a
    // failure the one in use stays. The answer says what happened.
    std::string ReloadCertificate();
    // Where the certificate in use comes from and its fingerprint.
    std::string CertificateText() const;
    net::TlsServer& tls() { return *tls_; }

    // Server-wide figures of the running service.
    ServerStatistics stats;

    // Auto-created channels (channels.dat), made at every start.
    AutoChannelList autoChannels;
    // Bad words (badwords.dat), read at program start.
    BadWordList badWords;
    // One bit per server message code once logged as cut to fit a frame.
    uint64_t cutMessagesLogged = 0;

    // --- service steps kept by the chat core and the statistics ------------
    void LoadServerLists();         // program start: bad words, providers, channels.dat, history
    void LoadServiceData();         // each start: registered users, operators, request statistics
    void ReloadAccounts();          // registered users and operators again (restart)
    // Folds the session figures into the totals and writes commands.stat;
    // false when the figures were never read (the service never ran) or the
    // file could not be written (logged).
    bool SaveRequestStatistics();
    void SaveAllUserStatistics();   // users.stat for every user in the table
    void BeforeClose();             // main window asked to close
    void AfterClose();              // main window closed
    void RefreshChannels();
    void FindActiveAndPopularChannels();
    void OperatorCheck(tuser& u);
    void LoadUserStatistics(tuser& u);
    void SaveUserStatistics(tuser& u);
    void RemoveUser(tuser& u);                    // statistics written, entry removed
    void RecomputeTopTalker();
    std::string WelcomeMessage() const;
    void SendChannelListToAll();
    // Fan-out form: a frame built once for many recipients, each known, so
    // no lookup per delivery.
    void SendFrame(tuser& u, std::string_view frame);
    // The same for a frame queued by reference to many (net::SendQueue).
    void SendFrame(tuser& u, const net::SharedBytes& frame);
    // A place in the user's queue for a frame built later (SocketEngine::
    // Reserve), 0 when the connection is gone; FillPlace puts the frame in
    // (null: the place is left out) and counts it like every send.
    uint64_t ReservePlace(const tuser& u);
    void FillPlace(tuser& u, uint64_t place, const net::SharedBytes& frame);
    // Registered users, operator accounts, request and user statistics.
    ChatServices& services();
    // A handled request of a logged-in user, for the request statistics.
    void CountRequest(uint8_t code, std::size_t payloadLength);

    // Tells the windows that a dashboard figure or a table changed.
    void NotifyDashboard() { emit dashboardChanged(); }
    void NotifyTables() { emit tablesChanged(); }
    void SetUsersConnectedFigure();

signals:
    void dashboardChanged();
    void tablesChanged();   // user or channel table changed
    void hideToTrayRequested();
    void startupFinished();     // the deferred start has run
    void serverListsLoaded();   // program start: the lists of the data folder are read

private:
    void OnAccepted(net::ConnectionId id, const std::string& address, int port) override;
    void OnData(net::ConnectionId id, const char* data, std::size_t size) override;
    void OnClosed(net::ConnectionId id, net::CloseReason reason, int error) override;
    void OnAcceptFailed(int error) override;
    void OnAcceptResumed() override;
    void OnPassEnd() override;
    void ProcessReceiveBuffer(tuser& u);
    bool RefuseUnholdableName(tuser& u, uint8_t code);
    // The one sender: queues a frame (header and body back to back) and
    // counts it for the totals and for `user` when known.
    void Deliver(net::ConnectionId id, tuser* user, std::string_view header, std::string_view body);
    void CountSent(tuser* user, std::size_t frameBytes);
    void ResumeRequests(net::ConnectionId id);
    void OnDashboardTimer();
    void CreateAutoChannels();
    void RemoveStaleTemporaryFiles();
    void OpenTlsPort();
    // Loads the certificate the settings name; empty on success, else why not.
    std::string LoadCertificate();

    std::filesystem::path programDir_;
    ServerSettings settings_;
    ServerLog log_;
    ServerState state_;
    Dashboard dashboard_;
    Dispatcher dispatcher_;
    std::unique_ptr<net::TlsServer> tls_;  // before the sockets: their hooks come from it
    std::unique_ptr<net::SocketEngine> sockets_;
    std::unique_ptr<Sessions> sessions_;
    std::unique_ptr<MemberLists> memberLists_;
    std::unique_ptr<HistoryService> history_;
    std::unique_ptr<RequestPacer> pacer_;
    std::unique_ptr<ChatServices, ChatServicesDeleter> services_;
    QTimer* dashboardTimer_ = nullptr;
    bool serverRunning_ = false;
    bool stopping_ = false;
};

// Registers the handler of every request code the chat core answers.
void RegisterChatHandlers(Dispatcher& dispatcher);

}  // namespace quorix::server
