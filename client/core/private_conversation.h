#pragma once
// What a private window shows: the peer's header, the conversation, the
// notes pad, the input box's visibility and the file exchange.

#include <cstdint>
#include <string>

#include "client/core/chat_line.h"
#include "client/core/file_exchange.h"

namespace quorix::client {

class PrivateConversation {
public:
    PrivateConversation(std::string peer, int peerAvatar, int serverIndex)
        : avatar(peerAvatar), caption_(std::move(peer)), serverIndex_(serverIndex) {}

    const std::string& caption() const { return caption_; }  // the peer's nickname
    int serverIndex() const { return serverIndex_; }

    ChatLines& lines() { return lines_; }
    const ChatLines& lines() const { return lines_; }
    FileExchange& exchange() { return exchange_; }
    const FileExchange& exchange() const { return exchange_; }

    int avatar = 0;
    std::string fullName, email;  // filled by the WHOIS reply
    std::uint8_t sex = 0;
    bool inputVisible = true;     // hidden while the peer is off the server
    bool unread = false;
    bool unasked = false;  // opened by the server, not looked at by the user yet
    std::string notes;

private:
    std::string caption_;
    int serverIndex_ = 1;
    ChatLines lines_;
    FileExchange exchange_;
};

}  // namespace quorix::client
