#pragma once
// Requests of the SMS gateway: GETMOBPROV (30) and SMS (31).

#include "server/core/dispatcher.h"

#include <cstdint>

namespace quorix::server {

class ServerEngine;

void RegisterSmsHandlers(Dispatcher& dispatcher);

// GETMOBPROV: the provider list (codes and names, no gates).
void OnGetMobProv(Request& r);
// SMS: the mail to the provider's gate, sent off the event-loop thread.
void user_sendsms2mobile(Request& r);

// Program start: mobile_providers.dat from the data folder.
void LoadMobileProvidersAtStart(ServerEngine& server);

}  // namespace quorix::server
