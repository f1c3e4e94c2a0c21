#pragma once
// The words the windows show about encrypted connections: the question
// about a certificate the system does not vouch for (or one that changed),
// and the status-bar text of the connection in place.

#include <string>

#include "client/core/client_state.h"
#include "client/core/server_trust.h"
#include "client/settings/language_table.h"

namespace quorix::client {

struct TrustPromptText {
    std::string caption;
    std::string prompt;
    bool changed = false;  // a changed certificate: "No" is the default answer
};
TrustPromptText TrustPrompt(const LanguageTable& texts, const TrustQuestion& question);

// "Encrypted (TLS 1.3)" or "Not encrypted" while connected; empty otherwise.
std::string LinkStatusText(const LanguageTable& texts, const ClientState& state);

}  // namespace quorix::client
