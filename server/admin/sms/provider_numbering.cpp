/*
 * Moves the unicalnum setting, held as decimal text, up and down around the provider dialogs, and
 * checks dialog input. Each change reads the setting through LastCode, so an unreadable value
 * counts as 1.
 */
#include "server/admin/sms/provider_numbering.h"

#include "common/text.h"
#include "server/core/server_settings.h"

namespace quorix::server {

namespace {

// Not a number reads as the default 1.
long long LastCode(const ServerSettings& settings) {
    long long value = 1;
    if (!text::ParseInt(settings.unicalnum, value)) value = 1;
    return value;
}

}  // namespace

std::string BeginAddProvider(ServerSettings& settings) {
    // "7" becomes "8", which is returned as the new code; an unreadable "abc" becomes "2".
    settings.unicalnum = std::to_string(LastCode(settings) + 1);
    return settings.unicalnum;
}

// There is no lower bound: "1" goes to "0", and "0" goes to "-1".
void CancelAddProvider(ServerSettings& settings) { settings.unicalnum = std::to_string(LastCode(settings) - 1); }

void RaiseNumberingAfterImport(ServerSettings& settings, int providerCount) {
    // With a count of 12, "10" is raised to "12" and "15" stays. An equal count rewrites the same
    // value.
    if (providerCount >= LastCode(settings)) settings.unicalnum = std::to_string(providerCount);
}

bool ProviderDialogAcceptable(std::string_view name, std::string_view gate) {
    return !name.empty() && gate.find('?') != std::string_view::npos && gate.find('@') != std::string_view::npos;
}

// Capital letters are refused. '\b' and '\r' let the user edit and confirm the field.
bool GateKeyAccepted(char key) {
    return (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9') || key == '-' || key == '.' || key == '_' ||
           key == '?' || key == '@' || key == '\b' || key == '\r';
}

}  // namespace quorix::server
