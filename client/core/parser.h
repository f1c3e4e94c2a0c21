#pragma once
// Parser: hands each server message to the handler of its code. Codes
// without a handler are ignored; handlers never fail on short payloads.

#include <array>
#include <cstdint>
#include <string_view>

namespace quorix::client {

class ClientCore;

using MessageHandler = void (*)(ClientCore& core, std::string_view payload);
using HandlerTable = std::array<MessageHandler, 256>;

class Parser {
public:
    explicit Parser(ClientCore& core);
    // `message` is the code byte followed by the payload.
    void Parse(std::string_view message);
    bool Handles(std::uint8_t code) const { return table_[code] != nullptr; }

private:
    ClientCore& core_;
    HandlerTable table_{};
};

}  // namespace quorix::client
