#pragma once
// Each group of request handlers registers its codes with the dispatcher.
// The SMS requests (GETMOBPROV, SMS) register with the SMS gateway.

#include "server/core/dispatcher.h"

namespace quorix::server {

void RegisterSessionHandlers(Dispatcher& dispatcher);     // PING, USERPONG
void RegisterChannelHandlers(Dispatcher& dispatcher);     // JOIN, LEAVE, CLIST, SHORTCLIST, CHANINFO, TOPIC
void RegisterMessagingHandlers(Dispatcher& dispatcher);   // MSG, SAY, PRIVAT, BROADCAST
void RegisterModerationHandlers(Dispatcher& dispatcher);  // OP, DEOP, KICK
void RegisterUserInfoHandlers(Dispatcher& dispatcher);    // WHOIS ... GETSERVVER, file relay

}  // namespace quorix::server
