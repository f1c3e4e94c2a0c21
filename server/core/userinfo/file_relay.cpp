/*
 * Handles file-exchange requests by forwarding each one to the user named in its payload, with the
 * sender's nickname placed first under a relayed server code. RegisterRelayHandlers ties each
 * request code to its handler. Every handler ends in RelayToUser, which drops the message when the
 * message is empty or the nickname is not found. The accept, refuse, end and break requests and
 * the offers also write a protocol log line.
 */
#include "server/core/userinfo/file_relay.h"

#include "protocol/payload.h"
#include "protocol/server_messages.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

using protocol::RequestCode;
using protocol::ServerCode;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Requests whose payload is the peer alone: the peer gets code + sender.
struct PeerOnlyRelay {
    RequestCode request;
    ServerCode relayed;
    // Log line from sender and peer; null for none.
    std::string (*logLine)(std::string_view sender, std::string_view peer);
};

constexpr PeerOnlyRelay kPeerOnly[] = {
    {RequestCode::SROK, ServerCode::INSROK,
     [](std::string_view s, std::string_view p) {
         return "Files exchange request between user " + Quoted(s) + " and user " + Quoted(p) + " accepted";
     }},
    {RequestCode::SRNO, ServerCode::INSRNO,
     [](std::string_view s, std::string_view p) {
         return "Files exchange request between user " + Quoted(s) + " and user " + Quoted(p) + " NOT accepted";
     }},
    {RequestCode::SREND, ServerCode::INSREND,
     [](std::string_view s, std::string_view p) {
         return "Files exchange between user " + Quoted(s) + " and user " + Quoted(p) + " finalized";
     }},
    {RequestCode::SRBREAK, ServerCode::INSRBREAK,
     [](std::string_view s, std::string_view) { return "Files exchange breaked by user " + Quoted(s); }},
};

// OnPeerOnly is registered only for the codes in kPeerOnly, so a match is found; a code not in the
// table would get the first entry.
const PeerOnlyRelay& PeerOnlyFor(uint8_t code) {
    for (const PeerOnlyRelay& k : kPeerOnly)
        if (protocol::CodeByte(k.request) == code) return k;
    return kPeerOnly[0];
}

void OnPeerOnly(Request& r) {
    const PeerOnlyRelay& kind = PeerOnlyFor(r.code);
    // Only the first field, the peer, is read; nothing else in the payload is relayed.
    const std::string_view peer = protocol::FieldReader(r.payload).Field();
    RelayToUser(r.server, peer, protocol::PayloadWriter(kind.relayed).Text(r.user.nickname).Take());
    r.server.protocol(kind.logLine(r.user.nickname, peer));
}

void OnSrReq(Request& r) {
    protocol::SrReqRequest offer = protocol::ParseSrReq(r.payload);
    // The files only for a client that asked for them: others get the offer
    // as the plain protocol has it.
    const tuser* peer = r.server.state().FindUserByNick(offer.recipient);
    // An unknown recipient also clears the files, and RelayToUser then finds no one and sends
    // nothing.
    if (!peer || !peer->fileOffers) offer.files.clear();
    RelayToUser(r.server, offer.recipient, protocol::BuildInSrReq({r.user.nickname, offer.avatar, std::move(offer.files)}));
    r.server.protocol("User " + Quoted(r.user.nickname) + " send request for files exchange to user " +
                      Quoted(offer.recipient));
}

// SRFILES and RFILE: the rest of the payload after the peer goes on as it is.
void OnRelayRest(Request& r) {
    protocol::FieldReader reader(r.payload);
    const std::string_view peer = reader.Field();
    // Only SRFILES and RFILE are registered for this handler; any code other than SRFILES gives
    // INRFILE.
    const ServerCode relayed =
        r.code == protocol::CodeByte(RequestCode::SRFILES) ? ServerCode::INSRFILES : ServerCode::INRFILE;
    RelayToUser(r.server, peer, protocol::BuildRelayed(relayed, r.user.nickname, reader.Rest()));
}

void OnSFile(Request& r) {
    std::string recipient;
    if (std::optional<std::string> message = BuildInSFileFrom(r.user.nickname, r.payload, recipient))
        RelayToUser(r.server, recipient, *message);
}

}  // namespace

void RelayToUser(ServerEngine& server, std::string_view nickname, std::string_view message) {
    if (message.empty()) return;  // too long to frame
    if (tuser* u = server.state().FindUserByNick(nickname)) server.SendToUser(*u, message);
}

// The payload holds a recipient field, a decimal byte count, that many raw bytes, then one more
// field. Example: a count of 3 takes exactly the next three bytes as data. recipient is set before
// any check, so it is filled even when nullopt is returned.
std::optional<std::string> BuildInSFileFrom(std::string_view sender, std::string_view payload,
                                            std::string& recipient) {
    protocol::FieldReader reader(payload);
    recipient = std::string(reader.Field());
    std::int64_t length = 0;
    // A count that is not a number or is negative gives nullopt, and so do fewer remaining bytes
    // than the count names.
    if (!protocol::ParseDecimal(reader.Field(), length) || length < 0) return std::nullopt;
    std::string_view data;
    if (!reader.Bytes(static_cast<std::size_t>(length), data)) return std::nullopt;
    const std::string_view chunk = reader.Field();
    // The second argument is only a capacity hint: the sizes of the three texts plus a fixed
    // margin.
    protocol::PayloadWriter writer(ServerCode::INSFILE, sender.size() + data.size() + chunk.size() + 24);
    writer.Field(sender).Decimal(length).Sep().Bytes(data).Field(chunk);
    std::string message = writer.Take();
    // An empty result means the message was too long to frame, so nothing is relayed.
    if (message.empty()) return std::nullopt;
    return message;
}

void RegisterRelayHandlers(Dispatcher& dispatcher) {
    // The four peer-only requests share OnPeerOnly, which picks the relayed code and the log line
    // by the request code.
    for (const PeerOnlyRelay& k : kPeerOnly) dispatcher.Register(protocol::CodeByte(k.request), OnPeerOnly);
    dispatcher.Register(protocol::CodeByte(RequestCode::SRREQ), OnSrReq);
    dispatcher.Register(protocol::CodeByte(RequestCode::SRFILES), OnRelayRest);
    dispatcher.Register(protocol::CodeByte(RequestCode::RFILE), OnRelayRest);
    dispatcher.Register(protocol::CodeByte(RequestCode::SFILE), OnSFile);
}

}  // namespace quorix::server
