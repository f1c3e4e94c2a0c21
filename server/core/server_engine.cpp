/*
 * Runs the chat service and routes every byte in and out of it. Startup reads settings and lists,
 * then defers StartService to the event loop. StartService reloads settings and data, opens the
 * ports and enters the server's own user through the ordinary login routine. Bytes from a
 * connection without a user go to Sessions; a logged-in user's bytes are cut into frames, gated by
 * the pacer, converted from the connection's wire form and handed to the dispatcher. Every
 * outgoing frame passes through Deliver, SendFrame or FillPlace so CountSent sees it, and
 * StopService sets stopping_ around closing the sockets so OnClosed skips session handling.
 */
#include "server/core/server_engine.h"

#include "common/atomic_file.h"
#include "common/date_time.h"
#include "common/text.h"
#include "protocol/frame.h"
#include "protocol/notices.h"
#include "protocol/wire_text.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/channels/member_lists.h"
#include "server/core/error_texts.h"
#include "server/core/flood/request_pacer.h"
#include "server/core/history/history_service.h"
#include "server/core/sessions.h"
#include "server/core/version.h"
#include "server/core/wire_frames.h"

#include <QTimer>

#include <array>
#include <cstring>

namespace quorix::server {

namespace {
// Said before the notice that refuses such a name.
constexpr std::string_view kUnholdableNameText =
    "Nicknames and channel names may hold only characters every client can show: "
    "Latin and Cyrillic letters, digits and common signs";
}  // namespace

namespace {

// The server's own user: what it shows in user information and lists, and
// the connection identity it has without a connection.
constexpr std::string_view kServerRealName = "Voror";
constexpr std::uint8_t kServerAvatar = 199;      // past the avatars clients offer
constexpr std::uint32_t kServerColour = 0x303030;  // the bytes "000"
constexpr std::string_view kServerAddress = "Quorix Server";
constexpr std::string_view kServerHostName = "Varid";
constexpr int kServerPort = 2004;

}  // namespace

// Members are built in declaration order. tls_ comes before sockets_, whose hooks come from it,
// and the pacer calls back ResumeRequests when a parked connection may continue.
ServerEngine::ServerEngine(std::filesystem::path programDir, LogSink sink, QObject* parent)
    : QObject(parent),
      programDir_(std::move(programDir)),
      log_(settings_, programDir_, std::move(sink)),
      tls_(std::make_unique<net::TlsServer>([this](const std::string& line) { protocol(line); })),
      sockets_(std::make_unique<net::SocketEngine>(*this, this)),
      sessions_(std::make_unique<Sessions>(*this)),
      memberLists_(std::make_unique<MemberLists>(*this)),
      history_(std::make_unique<HistoryService>(*this)),
      pacer_(std::make_unique<RequestPacer>(*sockets_, [this](net::ConnectionId id) { ResumeRequests(id); }, this)) {
    // The one-second tick only refreshes uptime and traffic figures; StartService starts it and
    // StopService stops it.
    dashboardTimer_ = new QTimer(this);
    dashboardTimer_->setInterval(1000);
    connect(dashboardTimer_, &QTimer::timeout, this, [this] { OnDashboardTimer(); });
    RegisterChatHandlers(dispatcher_);
}

ServerEngine::~ServerEngine() = default;

// The order matters: folders are fixed before server.ini is read, settings are read before the
// lists, and TLS is prepared only when a TLS port is configured.
void ServerEngine::Startup() {
    FixFirstRunFolders(programDir_, iniFile());
    // The banner goes out unstamped, unlike the later entries.
    protocol("Welcome to -=Quorix=- Server\r\n" + VersionLine() +
                 "\r\n\r\nfor help type \"HELP\" and hit <Enter>\r\nGood luck!\r\n",
             false);
    LoadServerSettings(iniFile(), settings_);
    RemoveStaleTemporaryFiles();
    LoadServerLists();
    emit serverListsLoaded();
    if (settings_.tlsport > 0 || settings_.tlsrport > 0) PrepareTls();
    protocol("Application started");
    serverRunning_ = false;
    // Runs once control is back in the event loop, so autostart and startupFinished both come
    // after Startup has returned.
    QTimer::singleShot(1, this, [this] {
        if (settings_.autostart) StartService();
        emit startupFinished();
    });
}

// Writes cut short by a kill leave their temporary files beside the data
// files; nothing will ever finish them.
void ServerEngine::RemoveStaleTemporaryFiles() {
    // The data folder is added only when it differs from the program folder, so one folder is
    // never scanned twice.
    std::vector<std::filesystem::path> folders{programDir_};
    const std::filesystem::path data = DataFile("users.dat").parent_path();
    if (data != programDir_) folders.push_back(data);
    for (const std::filesystem::path& folder : folders)
        if (int removed = quorix::RemoveStaleTemporaryFiles(folder))
            protocol("Removed " + std::to_string(removed) + " unfinished temporary file(s) from " + folder.string());
}

// StopService runs only when the service is running, so a shutdown of a stopped server logs no
// "already stopped" text.
void ServerEngine::Shutdown() {
    BeforeClose();
    if (serverRunning_) StopService();
    AfterClose();
    protocol("Application closed");
}

// Returns the text that was logged: an error, an empty string for port 0, or "Server STARTED".
std::string ServerEngine::StartService() {
    if (sockets_->Listening()) {
        std::string text = ErrorText(kErrorAlreadyStarted);
        protocol(text);
        return text;
    }
    // The tables are emptied and server.ini is read again on each start, so edits made while
    // stopped take effect.
    state_.ClearUsers();
    state_.ClearChannels();
    LoadServerSettings(iniFile(), settings_);
    LoadServiceData();
    // With port 0 the service data is loaded but nothing listens, and serverRunning_ stays false.
    if (settings_.port == 0) return std::string();

    std::string error;
    // The range is checked before the narrowing cast, so 70000 is refused rather than wrapping to
    // 4464. Listen runs only when the range is valid.
    if (settings_.port < 0 || settings_.port > 65535 ||
        !sockets_->Listen(static_cast<uint16_t>(settings_.port), error)) {
        protocol("Cannot open chat port " + std::to_string(settings_.port) + ": " + error);
        return "Cannot open chat port " + std::to_string(settings_.port) + ": " + error;
    }
    // The TLS port, history and flood rate are set only once the chat port is listening.
    OpenTlsPort();
    history_->Start();
    pacer_->SetRate(settings_.floodrate);
    stats.serverStartTime = datetime::Now();
    const std::string& note = sockets_->BackendNote();
    protocol(std::string("Socket backend: ") + sockets_->BackendName() + (note.empty() ? "" : " (" + note + ")"));
    protocol("Server STARTED");
    dashboard_.started = datetime::FormatDateTime(stats.serverStartTime);
    dashboard_.upTime = datetime::FormatUptime(0);
    dashboardTimer_->start();
    serverRunning_ = true;
    stats.topTalker = kNoValue;
    stats.topTalkerScore = 0;
    dashboard_.mostActiveUser = kNoValue;
    dashboard_.usersConnected = kNoValue;

    // The server's own user: the fields of a login, through the same routine.
    protocol::LoginRequest login;
    login.nickname = kServerNickname;
    login.realName = kServerRealName;
    login.email = settings_.email;
    login.web = settings_.url;
    login.avatar = kServerAvatar;
    login.colour = kServerColour;
    // kNoConnection gives the server's user a table entry that Deliver never writes to.
    tuser& self = sessions_->CreateUserEntry(protocol::LoginOf(login), std::string(kServerAddress),
                                             std::string(kServerHostName), kServerPort, net::kNoConnection);
    sessions_->FinishUserEntry(self);

    // Needs the server's user made just above, because CreateAutoChannels adds each channel to
    // that user's list.
    CreateAutoChannels();
    RefreshChannels();
    NotifyDashboard();
    NotifyTables();
    return "Server STARTED";
}

std::string ServerEngine::StopService() {
    if (!serverRunning_) {
        std::string text = ErrorText(kErrorAlreadyStopped);
        protocol(text);
        return text;
    }
    // Request statistics are saved first, while the session figures still exist.
    SaveRequestStatistics();
    serverRunning_ = false;
    stats.topTalker = kNoValue;
    stats.topTalkerScore = 0;
    for (std::string* field :
         {&dashboard_.mostActiveUser, &dashboard_.inputTraffic, &dashboard_.outputTraffic,
          &dashboard_.usersConnected, &dashboard_.mostActiveChannel, &dashboard_.mostPopularChannel,
          &dashboard_.channelsCreated, &dashboard_.sms, &dashboard_.privates, &dashboard_.messages,
          &dashboard_.broadcasts, &dashboard_.maxUsers})
        *field = kNoValue;

    if (sockets_->Listening()) {
        // While stopping_ is set, OnClosed only tells the pacer, so the tables are not torn down
        // one close at a time.
        stopping_ = true;
        sockets_->CloseAll();  // no disconnect handling while the tables go
        stopping_ = false;
        sessions_->ForgetPending();
        memberLists_->Clear();
        history_->Stop();
        pacer_->ForgetAll();
        // Saved before ClearUsers so every user still in the table gets its statistics written.
        SaveAllUserStatistics();
        state_.ClearUsers();
        state_.ClearChannels();
        protocol("Server STOPPED");
        dashboard_.started = kNoValue;
        dashboard_.upTime = kNoValue;
        dashboardTimer_->stop();
    }
    // The totals are reset even when nothing was listening, as after a start on port 0.
    stats.bytesReceivedTotal = 0;
    stats.bytesSentTotal = 0;
    stats.maxUsers = 0;
    stats.mostActiveChannel.clear();
    stats.mostPopularChannel.clear();
    NotifyDashboard();
    NotifyTables();
    return "Server STOPPED";
}

std::string ServerEngine::RestartService() {
    // When the service is not running, this logs the "already stopped" text and goes on. Accounts
    // are reloaded whether or not autostart starts the service again.
    StopService();
    LoadServerSettings(iniFile(), settings_);
    if (settings_.autostart) StartService();
    ReloadAccounts();
    return "Server RESTARTED";
}

void ServerEngine::OnDashboardTimer() {
    dashboard_.upTime = datetime::FormatUptime(datetime::Now() - stats.serverStartTime);
    dashboard_.inputTraffic = std::to_string(stats.bytesReceivedTotal);
    dashboard_.outputTraffic = std::to_string(stats.bytesSentTotal);
    NotifyDashboard();
}

void ServerEngine::SetUsersConnectedFigure() {
    dashboard_.usersConnected = std::to_string(state_.userCount());
    NotifyDashboard();
}

void ServerEngine::CreateAutoChannels() {
    tuser* self = state_.FindUserByNick(kServerNickname);
    for (const AutoChannel& ac : autoChannels) {
        // Channels beyond kMaxChannels are skipped, and a name that already exists is left as it
        // is.
        if (state_.channelCount() >= kMaxChannels) break;
        if (state_.ChannelExists(ac.name)) continue;
        // channels.dat is 1251; a topic is held in UTF-8.
        tchannel& c = state_.AddChannel(ac.name, text::Cp1251ToUtf8(ac.topic), ac.key, std::string(), datetime::Now());
        if (self) {
            state_.AddUserChannel(*self, c.name, c.prefix());
            OperatorCheck(*self);
        }
    }
}

// --- sending ----------------------------------------------------------------

// L + 1 for a message of L bytes: the frame less its marker and length.
void ServerEngine::CountSent(tuser* user, std::size_t frameBytes) {
    // A frame shorter than its header counts nothing, which also covers the 0 that FillPlace
    // passes for a null frame. A 12-byte frame counts 10.
    if (frameBytes < protocol::kFrameHeaderSize) return;
    const int64_t counted = static_cast<int64_t>(frameBytes) - 2;
    stats.bytesSentTotal += counted;
    if (user) user->bytesSent += counted;
}

void ServerEngine::Deliver(net::ConnectionId id, tuser* user, std::string_view header, std::string_view body) {
    // Bytes are counted only when the socket engine accepted the send.
    if (id == net::kNoConnection || !sockets_->Send(id, header, body)) return;
    CountSent(user, header.size() + body.size());
}

void ServerEngine::SendToConnection(net::ConnectionId id, std::string_view message) {
    // An empty message is dropped, as is any message to kNoConnection.
    if (id == net::kNoConnection || message.empty()) return;
    tuser* user = state_.FindUserByConnection(id);
    if (protocol::IsAscii(message) && message.size() <= protocol::kMaxMessageSize) {
        // The same bytes on every connection. The header goes into the
        // queue right before the message: no temporary frame to allocate
        // and copy on this, the busiest path.
        const std::array<char, protocol::kFrameHeaderSize> header = protocol::FrameHeader(message.size());
        Deliver(id, user, std::string_view(header.data(), header.size()), message);
        return;
    }
    // The slow path is for non-ASCII or oversized text. A message whose frame cannot be built is
    // dropped without a log line.
    if (!user) {
        // Not logged in: nothing agreed yet, so the connection speaks 1251.
        const std::string wire = protocol::ServerMessageToWireOne(message, protocol::TextWire::Cp1251);
        std::string frame;
        if (protocol::AppendFrame(frame, wire)) Deliver(id, nullptr, frame, {});
        return;
    }
    // A logged-in user gets the message in the wire form agreed at login.
    WireFrames(*this, message).SendTo(*user);
}

void ServerEngine::SendFrame(tuser& u, std::string_view frame) { Deliver(u.connection, &u, frame, {}); }

void ServerEngine::SendFrame(tuser& u, const net::SharedBytes& frame) {
    // A null frame, a closed connection or a refused send leaves the counters unchanged.
    if (u.connection == net::kNoConnection || !frame || !sockets_->SendShared(u.connection, frame)) return;
    CountSent(&u, frame->size());
}

uint64_t ServerEngine::ReservePlace(const tuser& u) {
    // 0 means there is no place, as for the server's own user.
    return u.connection == net::kNoConnection ? 0 : sockets_->Reserve(u.connection);
}

void ServerEngine::FillPlace(tuser& u, uint64_t place, const net::SharedBytes& frame) {
    // A place whose connection has closed is neither filled nor counted.
    if (!sockets_->IsOpen(u.connection)) return;
    sockets_->FillShared(u.connection, place, frame);
    CountSent(&u, frame ? frame->size() : 0);
}

void ServerEngine::SendToUser(const tuser& u, std::string_view message) {
    SendToConnection(u.connection, message);
}

void ServerEngine::SendNotice(net::ConnectionId id, int number) {
    SendToConnection(id, protocol::BuildNotice(number));
}

void ServerEngine::DropConnection(net::ConnectionId id) {
    sockets_->Close(id);
}

// --- socket events ----------------------------------------------------------

void ServerEngine::OnAccepted(net::ConnectionId id, const std::string& address, int port) {
    sessions_->OnAccepted(id, address, port);
}

void ServerEngine::OnData(net::ConnectionId id, const char* data, std::size_t size) {
    tuser* u = state_.FindUserByConnection(id);
    // Bytes before login go to Sessions and are not added to the traffic totals.
    if (!u) {
        sessions_->OnLoginData(id, std::string_view(data, size));
        return;
    }
    stats.bytesReceivedTotal += static_cast<int64_t>(size);
    u->bytesReceived += static_cast<int64_t>(size);
    u->receiveBuffer.Append(data, size);
    ProcessReceiveBuffer(*u);
}

void ServerEngine::ProcessReceiveBuffer(tuser& u) {
    const net::ConnectionId id = u.connection;
    std::string_view message;
    // handled counts the frames taken in this call, so the pacer can weigh this burst against its
    // rate.
    for (int handled = 0;; ++handled) {
        switch (pacer_->Admit(id, u.receiveBuffer, handled)) {
            case RequestPacer::Admission::Take: break;
            // Later leaves the remaining frames in the buffer; ResumeRequests picks them up once
            // the pacer allows.
            case RequestPacer::Admission::Later: return;
            case RequestPacer::Admission::Throttled:
                protocol("User \"" + u.nickname + "\" with IP " + u.address +
                         " sends requests faster than they are taken; they are delayed");
                return;
            case RequestPacer::Admission::Flood:
                protocol("User \"" + u.nickname + "\" with IP " + u.address +
                         " flooded the server with requests; connection closed");
                // The buffer is emptied before closing, so no frame of a flooding client is
                // handled afterwards.
                u.receiveBuffer.Clear();
                DropConnection(id);
                return;
        }
        auto status = u.receiveBuffer.Next(message);
        if (status == protocol::FrameReader::Status::NeedMore) return;
        if (status == protocol::FrameReader::Status::Unparseable) {
            // A stream that can never be cut into frames again: nothing more
            // from it can be understood, so end it rather than buffer forever.
            protocol("User \"" + u.nickname + "\" with IP " + u.address +
                     " sent data that is not a frame; connection closed");
            u.receiveBuffer.Clear();
            DropConnection(id);
            return;
        }
        // The first byte is the request code. The statistics count the payload without it, and
        // only for codes the dispatcher handles.
        const uint8_t code = static_cast<uint8_t>(message[0]);
        if (dispatcher_.Handles(code)) CountRequest(code, message.size() - 1);
        // Held from here on: names in 1251, what people write in UTF-8. An
        // ASCII request (most of them) is the same in every form: no copy.
        std::string converted;
        std::string_view held = message;
        if (!protocol::IsAscii(message)) {
            protocol::WireOutcome outcome;
            converted = protocol::RequestFromWire(message, WireOf(u), &outcome);
            // A refused name skips this frame only; the loop goes on with the next one.
            if (outcome.unholdableName && RefuseUnholdableName(u, code)) continue;
            held = converted;
        }
        Request request{*this, u, code, held.substr(1)};
        dispatcher_.Dispatch(request);
        // id was read before the loop, so a connection closed by the handler is noticed and no
        // further frames of it are handled.
        if (!sockets_->IsOpen(id)) return;  // the handler ended the session
    }
}

// A new name must reach every client: one 1251 cannot hold is refused with
// the notice for a bad name, after a text that says why. Other requests
// that name a user or channel go on: no name taken holds the mark.
bool ServerEngine::RefuseUnholdableName(tuser& u, uint8_t code) {
    // Only JOIN and NICK create a name. JOIN is refused with the invalid-channel notice and NICK
    // with the duplicate-nick notice; any other code returns false and is dispatched in converted
    // form.
    int notice = 0;
    if (code == protocol::CodeByte(protocol::RequestCode::JOIN)) notice = protocol::kNoticeInvalidChannel;
    else if (code == protocol::CodeByte(protocol::RequestCode::NICK)) notice = protocol::kNoticeNickDuplicate;
    if (notice == 0) return false;
    SendToUser(u, protocol::BuildServerText(kUnholdableNameText));
    SendNotice(u.connection, notice);
    return true;
}

// A connection the pacer parked may go on with the requests it holds.
void ServerEngine::ResumeRequests(net::ConnectionId id) {
    // Nothing is done for a closed connection or one with no logged-in user.
    if (!sockets_->IsOpen(id)) return;
    if (tuser* u = state_.FindUserByConnection(id)) ProcessReceiveBuffer(*u);
}

void ServerEngine::OnAcceptFailed(int error) {
    protocol("Cannot accept new connections: " + std::string(std::strerror(error)) +
             "; they are closed until the server has descriptors again");
}

void ServerEngine::OnAcceptResumed() { protocol("New connections are accepted again"); }

void ServerEngine::OnPassEnd() {
    // Member-list changes and history are sent out at the end of each pass of the socket engine,
    // not once per request.
    memberLists_->SendDue();
    history_->EndOfPass();
}

void ServerEngine::OnClosed(net::ConnectionId id, net::CloseReason reason, int error) {
    // The pacer forgets the connection even while stopping, so no parked state outlives its
    // socket.
    pacer_->Forget(id);
    if (stopping_) return;
    sessions_->OnClosed(id, reason, error);
}

}  // namespace quorix::server
