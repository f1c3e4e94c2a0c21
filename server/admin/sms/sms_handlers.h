#pragma once
// Requests of the SMS gateway: GETMOBPROV (30) and SMS (31).

#include "server/core/dispatcher.h"

#include <cstdint>

namespace quorix::server {

class ServerEngine;

// Registers GETMOBPROV and SMS with the engine and has the provider list
// read at program start. The administration calls it when it is made, before
// ServerEngine::Startup.
void InstallSmsGateway(ServerEngine& server);

// GETMOBPROV: the provider list (codes and names, no gates).
void OnGetMobProv(Request& r);
// SMS: the mail to the provider's gate, sent off the event-loop thread.
void user_sendsms2mobile(Request& r);

}  // namespace quorix::server
