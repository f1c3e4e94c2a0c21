// Address rules and list-file handling of the servers list.

#include "client/tools/servers_list.h"
#include "client/settings/server_address.h"
#include "common/text_lines.h"

#include <algorithm>
#include <charconv>

namespace quorix::client {

// An address is valid exactly when ParseServerAddress yields a value, so this test and the
// normalising agree.
bool ValidServerAddress(std::string_view text) { return ParseServerAddress(text).has_value(); }

std::string NormalizeServerAddress(std::string_view text) {
    const auto address = ParseServerAddress(text);
    // Text that does not parse comes back unchanged.
    return address ? FormatServerAddress(*address) : std::string(text);
}

bool HasServer(const std::vector<ServerEntry>& list, const ServerEntry& entry) {
    return std::any_of(list.begin(), list.end(), [&](const ServerEntry& e) { return SameServer(e, entry); });
}

bool AppendServer(std::vector<ServerEntry>& list, ServerEntry entry) {
    // The size limit is checked first; either refusal leaves the list untouched.
    if (static_cast<int>(list.size()) >= kMaxServers || HasServer(list, entry)) return false;
    list.push_back(std::move(entry));
    return true;
}

bool EditServer(std::vector<ServerEntry>& list, int row, ServerColumn column, std::string_view text, bool secure) {
    if (row < 0 || row >= static_cast<int>(list.size())) return false;
    // Working on a copy means that any refusal below leaves the row as it was.
    ServerEntry edited = list[row];
    switch (column) {
        case ServerColumn::Address:
            if (!ValidServerAddress(text)) return false;
            edited.address = NormalizeServerAddress(text);
            break;
        case ServerColumn::Name: edited.name = std::string(text); break;
        case ServerColumn::Secure: {
            if (!secure) {
                edited.securePort = 0;
                break;
            }
            int port = kDefaultSecurePort;
            if (!text.empty()) {
                // from_chars must consume the whole text and give 1..65535: "8443" passes, while
                // "8443x", "0" and "70000" are refused; empty text keeps kDefaultSecurePort.
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
                if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535) return false;
            }
            edited.securePort = port;
            break;
        }
    }
    // The row itself is skipped, so an edit that keeps it the same server is accepted.
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (i != row && SameServer(list[i], edited)) return false;
    list[row] = std::move(edited);
    return true;
}

ImportedServers ImportServersList(std::string_view fileText) {
    ImportedServers result;
    int number = 0;
    // number counts blank lines too, so refused lines keep their line number in the file.
    for (std::string_view line : text::SplitLines(fileText)) {
        ++number;
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // The address is the text before the first space and the name is everything after it:
        // "host:6667 My server" gives "host:6667" and "My server". A leading space leaves the
        // address empty, so that line is refused.
        const std::size_t space = line.find(' ');
        const std::string_view address = line.substr(0, space);
        // Once kMaxServers entries are taken, every later non-blank line counts as skipped.
        if (!ValidServerAddress(address) || static_cast<int>(result.servers.size()) >= kMaxServers) {
            ++result.skipped;
            if (result.refused.size() < kListedRefusedLines)
                result.refused.push_back({number, std::string(line.substr(0, kShownRefusedLength))});
            continue;
        }
        const std::string_view name = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        result.servers.push_back({NormalizeServerAddress(address), std::string(name)});
    }
    return result;
}

std::string RefusedLinesText(const ImportedServers& imported) {
    std::string text;
    for (const RefusedLine& r : imported.refused) text += "line " + std::to_string(r.number) + ": " + r.text + "\n";
    // skipped also counts the lines whose text was not kept: with 13 skipped and 10 listed, the
    // text ends with "... and 3 more".
    const int more = imported.skipped - static_cast<int>(imported.refused.size());
    if (more > 0) text += "... and " + std::to_string(more) + " more\n";
    return text;
}

std::string ExportServersList(const std::vector<ServerEntry>& list) {
    std::string text;
    for (const ServerEntry& e : list) text += FormatServerEntry(e) + "\r\n";
    return text;
}

ListReplacement ReplaceServersList(const std::vector<ServerEntry>& current, int chosen,
                                   std::vector<ServerEntry> imported) {
    ListReplacement result{std::move(imported), -1};
    // An imported entry that SameServer matches in the current list takes that entry's securePort;
    // with several matches, the last one wins.
    for (ServerEntry& e : result.servers)
        for (const ServerEntry& old : current)
            if (SameServer(e, old)) e.securePort = old.securePort;
    // An out-of-range chosen, -1 included, returns the imported list with no choice.
    if (chosen < 0 || chosen >= static_cast<int>(current.size())) return result;
    const ServerEntry& kept = current[chosen];
    const auto found = std::find_if(result.servers.begin(), result.servers.end(),
                                    [&](const ServerEntry& e) { return SameServer(e, kept); });
    if (found != result.servers.end()) {
        result.chosen = static_cast<int>(found - result.servers.begin());
        return result;
    }
    // A full list gives its last place to the chosen server.
    if (static_cast<int>(result.servers.size()) >= kMaxServers) result.servers.resize(kMaxServers - 1);
    // kept is a copy of the current entry with its own securePort. After the trim of a list
    // holding kMaxServers or more, it lands at index kMaxServers - 1.
    result.servers.push_back(kept);
    result.chosen = static_cast<int>(result.servers.size()) - 1;
    return result;
}

int HostAfterListEdit(const std::vector<ServerEntry>& before, int hostIndex, const std::vector<ServerEntry>& after) {
    // hostIndex is 1-based with 0 for none, unlike the 0-based rows elsewhere here.
    if (hostIndex >= 1 && hostIndex <= static_cast<int>(before.size())) {
        const ServerEntry& chosen = before[hostIndex - 1];
        // Example: before holds A, B, C with hostIndex 2 (B); after holds B, C, so B is found at 0
        // and 1 is returned.
        for (std::size_t i = 0; i < after.size(); ++i)
            if (SameServer(after[i], chosen)) return static_cast<int>(i) + 1;
    }
    // When the server is not found, hostIndex 3 with two entries after gives 0, while hostIndex 2
    // stays 2 and now names whatever sits there.
    return hostIndex > static_cast<int>(after.size()) ? 0 : hostIndex;
}

namespace {

std::optional<int> SecurePortNumber(const WizardFields& f) {
    int port = 0;
    // Empty text, trailing characters and numbers outside 1..65535 all give nullopt; unlike
    // EditServer, empty text does not mean the default port.
    const auto [end, error] = std::from_chars(f.securePort.data(), f.securePort.data() + f.securePort.size(), port);
    if (error != std::errc{} || end != f.securePort.data() + f.securePort.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

}  // namespace

std::optional<ServerEntry> WizardServer(const std::vector<ServerEntry>& list, const WizardFields& f) {
    std::optional<ServerEntry> entry;
    if (!f.typedServer.empty()) {
        // The box shows a listed entry as "address name": that is a choice.
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&](const ServerEntry& e) { return FormatServerEntry(e) == f.typedServer; });
        if (same != list.end()) {
            entry = *same;
        } else {
            ServerEntry typed = ParseServerEntry(f.typedServer);
            // A bare address: ParseServerEntry takes text without a space as a name.
            if (typed.address.empty()) std::swap(typed.address, typed.name);
            if (!ValidServerAddress(typed.address)) return std::nullopt;
            typed.address = NormalizeServerAddress(typed.address);
            // An address typed without a name is a listed server when one
            // has that address: a second pass through the wizard adds none.
            const auto listed = std::find_if(list.begin(), list.end(), [&](const ServerEntry& e) {
                // The check on typed.name sits inside the predicate, so when a name was typed no
                // row matches and the typed entry is used.
                return typed.name.empty() && e.address == typed.address;
            });
            entry = listed != list.end() ? *listed : typed;
        }
    } else if (f.server >= 0 && f.server < static_cast<int>(list.size())) {
        entry = list[f.server];
    }
    // The port is set on the returned copy, never in the list. A secure choice with a bad port
    // gives 0 here, which WizardMissing reports as SecurePort.
    if (entry) entry->securePort = f.secure ? SecurePortNumber(f).value_or(0) : 0;
    return entry;
}

std::vector<WizardField> WizardMissing(const std::vector<ServerEntry>& list, const WizardFields& f) {
    std::vector<WizardField> missing;
    if (!WizardServer(list, f)) missing.push_back(WizardField::Server);
    if (f.port.empty()) missing.push_back(WizardField::Port);
    if (f.name.empty()) missing.push_back(WizardField::Name);
    if (f.nickname.empty()) missing.push_back(WizardField::Nickname);
    if (f.secure && !SecurePortNumber(f)) missing.push_back(WizardField::SecurePort);
    return missing;
}

bool WizardOkEnabled(const std::vector<ServerEntry>& list, const WizardFields& f) { return WizardMissing(list, f).empty(); }

void ApplyWizard(ClientSettings& s, const WizardFields& f) {
    const auto server = WizardServer(s.servers, f);
    s.nickname = f.nickname;
    s.name = f.name;
    s.email = f.email;
    int port = 0;
    // The result of from_chars is not checked: text that does not start with digits leaves port 0,
    // and digits followed by other characters store the leading number.
    std::from_chars(f.port.data(), f.port.data() + f.port.size(), port);
    s.port = port;
    if (!server) return;
    const auto listed = std::find_if(s.servers.begin(), s.servers.end(),
                                     [&](const ServerEntry& e) { return SameServer(e, *server); });
    // A listed server keeps its place; only its securePort is replaced by the wizard's, and
    // hostIndex becomes its 1-based row.
    if (listed != s.servers.end()) {
        listed->securePort = server->securePort;
        s.hostIndex = static_cast<int>(listed - s.servers.begin()) + 1;
    } else if (AppendServer(s.servers, *server)) {
        s.hostIndex = static_cast<int>(s.servers.size());
    }
    s.host = CurrentServerAddress(s);
}

}  // namespace quorix::client
