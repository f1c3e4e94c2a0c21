#pragma once
// Each group of server messages registers its handlers in the parser's table.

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

}  // namespace quorix::client
