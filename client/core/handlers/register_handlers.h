#pragma once
// Each group of server messages registers its handlers in the parser's table.

#include <initializer_list>
#include <string>
#include <string_view>

#include "client/core/parser.h"
#include "protocol/codes.h"

namespace quorix::client {

void RegisterChannelHandlers(HandlerTable& table);    // channel membership, topics, lines
void RegisterUserHandlers(HandlerTable& table);       // user changes, privates, WHOIS
void RegisterServerHandlers(HandlerTable& table);     // notices, login, pings, server texts
void RegisterListHandlers(HandlerTable& table);       // channel lists, user search, providers
void RegisterFileHandlers(HandlerTable& table);       // file exchange
void RegisterBroadcastHandlers(HandlerTable& table);  // short messages

inline void Register(HandlerTable& table, protocol::ServerCode code, MessageHandler handler) {
    table[protocol::CodeByte(code)] = handler;
}

// Fields joined by byte 0x08, as RenderChannelLine takes them.
std::string JoinFields(std::initializer_list<std::string_view> fields);

}  // namespace quorix::client
