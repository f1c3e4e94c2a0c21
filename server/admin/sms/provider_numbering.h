#pragma once
// Codes of new mobile providers and the rules of the provider dialogs. The
// setting `unicalnum` holds the last code handed out.

#include <string>
#include <string_view>

namespace quorix::server {

struct ServerSettings;

// The add dialog opens: `unicalnum` goes up by one and is the new code.
std::string BeginAddProvider(ServerSettings& settings);
// The add dialog is cancelled: `unicalnum` goes back down by one.
void CancelAddProvider(ServerSettings& settings);
// After an import of `providerCount` providers: `unicalnum` is raised to
// the count when the list has at least that many entries.
void RaiseNumberingAfterImport(ServerSettings& settings, int providerCount);

// Ok of both dialogs: a name, and a gate holding both "?" and "@".
bool ProviderDialogAcceptable(std::string_view name, std::string_view gate);
// The gate field takes only a-z, digits, "-", ".", "_", "?", "@",
// backspace and Enter.
bool GateKeyAccepted(char key);

}  // namespace quorix::server
