#pragma once
// A server message the server holds (names in 1251, what people write in
// UTF-8) framed for each kind of connection that receives it: built at the
// first recipient of a kind and shared by every later one, so a channel of
// old and Unicode clients costs at most two conversions per message, never
// one per recipient. A message that outgrows a frame in one form is cut in
// that form only (the first cut of each kind is logged).

#include "protocol/wire_text.h"
#include "server/core/net/send_queue.h"
#include "server/core/records.h"

#include <array>
#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

class WireFrames {
public:
    WireFrames(ServerEngine& server, std::string_view held) : server_(server), held_(held) {}
    // Fields appended for clients that asked for history (a channel
    // message's id and time); the text is cut to leave them room.
    void SetHistoryTail(std::string tail) { historyTail_ = std::move(tail); }

    // The frame (or frames, back to back) for this user's connection; null
    // when the message fits no frame.
    const net::SharedBytes& For(const tuser& u);
    // Queues them to the user (a small frame is copied, a big one shared).
    void SendTo(tuser& u);

private:
    ServerEngine& server_;
    std::string held_;
    std::string historyTail_;
    // By wire (1251, UTF-8), whether member lists go on in MEMBERSMORE and
    // whether the history tail goes with it.
    std::array<net::SharedBytes, 8> frames_{};
    std::array<bool, 8> built_{};
};

// The wire kind of a user's connection.
inline protocol::TextWire WireOf(const tuser& u) {
    return u.unicode ? protocol::TextWire::Utf8 : protocol::TextWire::Cp1251;
}

}  // namespace quorix::server
