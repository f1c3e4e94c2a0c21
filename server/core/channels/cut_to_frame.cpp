/*
 * Logs the first cut of each server message kind, using one 64-bit mask on the server to remember
 * which kinds have been logged.
 */
#include "server/core/channels/cut_to_frame.h"

#include "protocol/frame.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void LogCutOnce(ServerEngine& server, protocol::ServerCode code, std::string_view how) {
    // Only the low six bits of the code byte choose the bit; for example, code byte 0x45 uses bit
    // 5.
    const uint64_t bit = uint64_t{1} << (protocol::CodeByte(code) & 63);
    if (server.cutMessagesLogged & bit) return;
    server.cutMessagesLogged |= bit;
    server.protocol(std::string(protocol::ServerMessageName(protocol::CodeByte(code))) +
                    " longer than one frame (" + std::to_string(protocol::kMaxMessageSize) +
                    " bytes): " + std::string(how) + "; further cuts are not logged");
}

}  // namespace quorix::server
