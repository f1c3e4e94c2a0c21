// Incoming short messages (broadcasts): kept for the short-message window,
// logged and announced.

#include "client/core/client_core.h"
#include "client/core/handlers/register_handlers.h"
#include "common/atomic_file.h"
#include "protocol/server_messages.h"

namespace quorix::client {

namespace {

// The cap on kept broadcasts: once the list passes it, the oldest entry at the front is dropped,
// so at most 100 are kept, with the newest last.
inline constexpr std::size_t kMaxKeptBroadcasts = 100;

void OnInBroadcast(ClientCore& core, std::string_view payload) {
    const protocol::InBroadcast m = protocol::ParseInBroadcast(payload);
    ClientState& s = core.state();
    s.broadcasts.push_back(m);
    if (s.broadcasts.size() > kMaxKeptBroadcasts) s.broadcasts.erase(s.broadcasts.begin());
    if (core.user().logbroadcast) {
        // Each logged broadcast takes four lines: a header with time, sender and real name, an
        // empty line, the text, and an 80-dash rule.
        const auto file = core.folders().logs / "(broadcast)_in.log";
        const std::string now = datetime::FormatDateTime(core.Now());
        AppendLine(file, "[" + now + "] " + m.sender + " (" + m.realName + ") > ");
        AppendLine(file, "");
        AppendLine(file, m.text);
        AppendLine(file, std::string(80, '-'));
    }
    // A restore is requested only when popupOnBroadcast is set, but the sound and the
    // broadcastReceived signal follow for every broadcast.
    if (core.user().popupOnBroadcast) emit s.restoreRequested();
    core.PlaySound(SoundEvent::NewMsg);
    emit s.broadcastReceived(m);
}

}  // namespace

void RegisterBroadcastHandlers(HandlerTable& table) {
    Register(table, protocol::ServerCode::INBROADCAST, OnInBroadcast);
}

}  // namespace quorix::client
