#pragma once
// Editing the list of known chat servers: the address rules of the add
// dialog and the import, duplicates, the list file (one "address name" a
// line), and what the connection wizard hands back to the settings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/settings/client_settings.h"
#include "client/settings/server_entry.h"

namespace quorix::client {

// An address ParseServerAddress takes: dotted IPv4 (the first three numbers
// 0..254, the last 1..254: 255 names a broadcast, 0 a network), an IPv6
// literal or a host name, each maybe with ":port".
bool ValidServerAddress(std::string_view text);
// The stored form ("010.001.002.003" -> "10.1.2.3", "[0:0::1]" -> "::1");
// the text unchanged when it is not a valid address.
std::string NormalizeServerAddress(std::string_view text);

bool HasServer(const std::vector<ServerEntry>& list, const ServerEntry& entry);
// Appends unless the same address and name are listed or the list is full.
bool AppendServer(std::vector<ServerEntry>& list, ServerEntry entry);

// An edit of one grid cell of row `row`: the address (normalised; refused
// when not valid), the name, or the encrypted port (`secure` off: plain;
// on with empty text: the default port). Refused when it would make the
// row the same server as another one. True when the list took it.
enum class ServerColumn { Address = 0, Name = 1, Secure = 2 };
bool EditServer(std::vector<ServerEntry>& list, int row, ServerColumn column, std::string_view text, bool secure);

struct RefusedLine {
    int number = 0;    // 1-based line of the file
    std::string text;  // as read, cut to kShownRefusedLength
};
inline constexpr std::size_t kShownRefusedLength = 60;
inline constexpr std::size_t kListedRefusedLines = 10;  // the rest are only counted

struct ImportedServers {
    std::vector<ServerEntry> servers;
    int skipped = 0;  // lines with an invalid address, and lines past the limit
    std::vector<RefusedLine> refused;  // the first kListedRefusedLines of them
};
// Lines "address name" (CR LF or LF); an address that is not valid skips
// its line; blank lines are not entries and are passed over quietly.
ImportedServers ImportServersList(std::string_view fileText);
std::string ExportServersList(const std::vector<ServerEntry>& list);

// The lines naming the refused lines of an import, one per line
// ("line 3: bad line"), and "... and N more" past the listed ones.
std::string RefusedLinesText(const ImportedServers& imported);

// An imported list replacing `current`: the server chosen there (0-based
// `chosen`, -1 none) stays in the list (added at the end when the file does
// not name it) and stays chosen; entries the file names again keep their
// encrypted port.
struct ListReplacement {
    std::vector<ServerEntry> servers;
    int chosen = -1;
};
ListReplacement ReplaceServersList(const std::vector<ServerEntry>& current, int chosen,
                                   std::vector<ServerEntry> imported);

// After the list was edited: `Host` follows its server to its new place;
// when the server is gone, the number stays while it is still inside the
// list, otherwise none is chosen.
int HostAfterListEdit(const std::vector<ServerEntry>& before, int hostIndex, const std::vector<ServerEntry>& after);

// The connection wizard's fields.
struct WizardFields {
    int server = -1;  // 0-based row of the servers list; -1 none chosen
    std::string port, name, email, nickname;
    std::string typedServer;  // "address name" typed into the server box instead of choosing
    bool secure = false;
    std::string securePort;
};
// The server the fields name: the chosen row, or the typed text when it
// names no listed server; nullopt when the text is not a valid address.
std::optional<ServerEntry> WizardServer(const std::vector<ServerEntry>& list, const WizardFields& fields);
bool WizardOkEnabled(const std::vector<ServerEntry>& list, const WizardFields& fields);
// What keeps Ok disabled, in the order of the fields: each a WizardField.
enum class WizardField { Server, Port, Name, Nickname, SecurePort };
std::vector<WizardField> WizardMissing(const std::vector<ServerEntry>& list, const WizardFields& fields);
// Stores the wizard's choice: identity, port, Host and the current address
// (a typed server is added to the list, or found there).
void ApplyWizard(ClientSettings& settings, const WizardFields& fields);

}  // namespace quorix::client
