#include "client/settings/server_entry.h"

#include "client/settings/server_address.h"

namespace quorix::client {

namespace {

// A lone word that is an address: the entry's address, without a name.
bool LoneAddress(std::string_view text) {
    return !text.empty() && text.find(' ') == std::string_view::npos && ParseServerAddress(text).has_value();
}

}  // namespace

ServerEntry ParseServerEntry(std::string_view text) {
    ServerEntry entry;
    const auto space = text.find(' ');
    if (space == std::string_view::npos) {
        (LoneAddress(text) ? entry.address : entry.name) = std::string(text);
        return entry;
    }
    entry.address = std::string(text.substr(0, space));
    entry.name = std::string(text.substr(space + 1));
    // " 127.0.0.1": an address written after an empty one by older versions.
    if (entry.address.empty() && LoneAddress(entry.name)) std::swap(entry.address, entry.name);
    return entry;
}

std::string FormatServerEntry(const ServerEntry& entry) {
    if (entry.name.empty()) return entry.address;
    return entry.address + " " + entry.name;
}

bool SameServer(const ServerEntry& a, const ServerEntry& b) { return a.address == b.address && a.name == b.name; }

}  // namespace quorix::client
