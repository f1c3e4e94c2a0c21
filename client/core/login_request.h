#pragma once
// The LOGIN request built from the own user's settings.

#include <string>

#include "client/settings/client_settings.h"

namespace quorix::client {

std::string BuildLoginRequest(const ClientSettings& user);

}  // namespace quorix::client
