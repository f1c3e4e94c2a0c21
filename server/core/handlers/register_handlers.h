#pragma once
// Each group of request handlers registers its codes with the dispatcher.

#include "server/core/dispatcher.h"

namespace quorix::server {

void RegisterSessionHandlers(Dispatcher& dispatcher);     // PING, USERPONG
void RegisterChannelHandlers(Dispatcher& dispatcher);     // JOIN, LEAVE, CLIST, SHORTCLIST, CHANINFO, TOPIC
void RegisterMessagingHandlers(Dispatcher& dispatcher);   // MSG, SAY, PRIVAT, BROADCAST
void RegisterModerationHandlers(Dispatcher& dispatcher);  // OP, DEOP, KICK
void RegisterUserInfoHandlers(Dispatcher& dispatcher);    // WHOIS ... file relay, SMS lists

}  // namespace quorix::server
