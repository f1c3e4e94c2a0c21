#pragma once
// Editing the list of known chat servers: the address rules of the add
// dialog and the import, duplicates, the list file (one "address name" a
// line), and what the connection wizard hands back to the settings.

#include <string>
#include <string_view>
#include <vector>

#include "client/settings/client_settings.h"
#include "client/settings/server_entry.h"

namespace quorix::client {

// Four decimal numbers joined by "."; the first three 0..254, the last
// 1..254 (255 names a broadcast, 0 a network).
bool ValidServerAddress(std::string_view text);
// Each number without leading zeros ("010.001.002.003" -> "10.1.2.3"); the
// text unchanged when it is not a valid address.
std::string NormalizeServerAddress(std::string_view text);

bool HasServer(const std::vector<ServerEntry>& list, const ServerEntry& entry);
// Appends unless the same address and name are listed or the list is full.
bool AppendServer(std::vector<ServerEntry>& list, ServerEntry entry);

struct ImportedServers {
    std::vector<ServerEntry> servers;
    int skipped = 0;  // lines with an invalid address, and lines past the limit
};
// Lines "address name" (CR LF or LF); an address that is not valid skips
// its line; blank lines are not entries and are passed over quietly.
ImportedServers ImportServersList(std::string_view fileText);
std::string ExportServersList(const std::vector<ServerEntry>& list);

// After the list was edited: the current server number stays while it is
// still inside the list, otherwise none is chosen.
int HostAfterListEdit(int hostIndex, int count);

// The connection wizard's fields.
struct WizardFields {
    int server = -1;  // 0-based row of the servers list; -1 none chosen
    std::string port, name, email, nickname;
};
bool WizardOkEnabled(const WizardFields& fields);
// Stores the wizard's choice: identity, port, Host and the current address.
void ApplyWizard(ClientSettings& settings, const WizardFields& fields);

}  // namespace quorix::client
