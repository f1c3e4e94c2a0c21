#pragma once
// Request dispatch: one handler per request code. A code without a handler
// has its payload discarded and nothing else happens.

#include "server/core/records.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quorix::server {

class ServerEngine;

struct Request {
    ServerEngine& server;
    tuser& user;
    uint8_t code;
    std::string_view payload;  // valid during the handler only
};

using RequestHandler = void (*)(Request&);

class Dispatcher {
public:
    void Register(uint8_t code, RequestHandler handler) { handlers_[code] = handler; }
    bool Handles(uint8_t code) const { return handlers_[code] != nullptr; }
    void Dispatch(Request& request) const {
        if (RequestHandler h = handlers_[request.code]) h(request);
    }

private:
    std::array<RequestHandler, 256> handlers_{};
};

}  // namespace quorix::server
