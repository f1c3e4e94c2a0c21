// The file exchange messages, acting on the private conversation's
// exchange state.

#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "client/core/renderer.h"
#include "protocol/server_messages.h"

namespace quorix::client {

namespace {

using protocol::ServerCode;

// Every handler below that changes an exchange ends with this signal, so the private window
// redraws its exchange state.
void Changed(ClientCore& core, const PrivateConversation& pc) {
    emit core.state().windowChanged(WindowKind::Private, pc.caption(), Change::FileExchange);
}

// An offer without a sender is dropped. Otherwise the main window is restored and the sender,
// avatar and file list go out with fileOfferReceived.
void OnOffer(ClientCore& core, std::string_view payload) {
    const protocol::InSrReq m = protocol::ParseInSrReq(payload);
    if (m.sender.empty()) return;
    emit core.state().restoreRequested();
    emit core.state().fileOfferReceived(m.sender, m.avatar, m.files);
}

// The peer took our offer. Nothing starts unless a private window for the peer exists and has
// outgoing files. If Start returns an empty request, nothing is sent, but the clock still starts.
void OnAccepted(ClientCore& core, std::string_view payload) {
    const std::string peer = protocol::ParseInSrOk(payload);
    emit core.state().restoreRequested();
    PrivateConversation* pc = core.state().FindPrivate(peer);
    if (!pc || pc->exchange().outgoing().empty()) return;
    const std::string request = pc->exchange().Start(peer);
    if (!request.empty()) core.SendCommand(request);
    core.StartExchangeClock();
    Changed(core, *pc);
}

// A refusal only shows a message box that names the peer. The private conversation's exchange
// state is not touched.
void OnRefused(ClientCore& core, std::string_view payload) {
    const std::string peer = protocol::ParseInSrNo(payload);
    emit core.state().restoreRequested();
    emit core.state().messageBoxRequested(
        core.texts().Message(57), FillTemplate(core.texts().Exchange(exchange_text::kRefused), peer));
}

// The peer's file list opens a private window when none exists, with avatar 0 and opened by the
// server. OnFileList's answer is passed to SendCommand without the empty check the other handlers
// make.
void OnFileList(ClientCore& core, std::string_view payload) {
    const protocol::InSrFiles m = protocol::ParseInSrFiles(payload);
    PrivateConversation* pc = core.state().FindPrivate(m.sender);
    if (!pc) pc = core.OpenPrivateWindow(m.sender, 0, Opener::Server);
    if (!pc) return;
    core.SendCommand(pc->exchange().OnFileList(m.sender, m.files));
    core.StartExchangeClock();
    Changed(core, *pc);
}

// The peer asks us for a chunk. The request is ignored when there is no window or the exchange is
// idle. reply.finished marks the last chunk, and a green notice reports that everything was sent.
void OnChunkWanted(ClientCore& core, std::string_view payload) {
    const protocol::InRFile m = protocol::ParseInRFile(payload);
    PrivateConversation* pc = core.state().FindPrivate(m.sender);
    if (!pc || pc->exchange().idle()) return;
    const FileExchange::ChunkReply reply = pc->exchange().OnChunkRequested(m.sender, m.chunk);
    if (!reply.message.empty()) core.SendCommand(reply.message);
    if (reply.finished) core.AppendPrivateNotice(*pc, core.texts().Exchange(exchange_text::kAllSent), kGreen);
    Changed(core, *pc);
}

// A payload that ParseInSFile cannot read is dropped. A receive error from OnChunk is shown in red
// first, and any reply message is sent after it.
void OnChunk(ClientCore& core, std::string_view payload) {
    const std::optional<protocol::InSFile> m = protocol::ParseInSFile(payload);
    if (!m) return;
    PrivateConversation* pc = core.state().FindPrivate(m->sender);
    if (!pc) return;
    const FileExchange::ReceiveReply reply =
        pc->exchange().OnChunk(m->sender, m->data, m->chunk, core.folders().files);
    if (!reply.error.empty()) core.AppendPrivateNotice(*pc, reply.error, kRed);
    if (!reply.message.empty()) core.SendCommand(reply.message);
    Changed(core, *pc);
}

// The peer has sent all its files. The exchange records this, and a green notice follows.
void OnAllSent(ClientCore& core, std::string_view payload) {
    PrivateConversation* pc = core.state().FindPrivate(protocol::ParseInSrEnd(payload));
    if (!pc) return;
    pc->exchange().OnAllReceived();
    core.AppendPrivateNotice(*pc, core.texts().Exchange(exchange_text::kAllReceived), kGreen);
    Changed(core, *pc);
}

// The peer broke off. Break is called on the exchange, and a red notice is appended.
void OnBroken(ClientCore& core, std::string_view payload) {
    PrivateConversation* pc = core.state().FindPrivate(protocol::ParseInSrBreak(payload));
    if (!pc) return;
    pc->exchange().Break();
    core.AppendPrivateNotice(*pc, core.texts().Exchange(exchange_text::kBroken), kRed);
    Changed(core, *pc);
}

}  // namespace

// The table is indexed by the code's byte, so each code holds one handler, and a later Register of
// the same code would replace it.
void RegisterFileHandlers(HandlerTable& table) {
    Register(table, ServerCode::INSRREQ, OnOffer);
    Register(table, ServerCode::INSROK, OnAccepted);
    Register(table, ServerCode::INSRNO, OnRefused);
    Register(table, ServerCode::INSRFILES, OnFileList);
    Register(table, ServerCode::INRFILE, OnChunkWanted);
    Register(table, ServerCode::INSFILE, OnChunk);
    Register(table, ServerCode::INSREND, OnAllSent);
    Register(table, ServerCode::INSRBREAK, OnBroken);
}

}  // namespace quorix::client
