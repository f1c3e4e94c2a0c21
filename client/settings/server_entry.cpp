#include "client/settings/server_entry.h"

namespace quorix::client {

ServerEntry ParseServerEntry(std::string_view text) {
    ServerEntry entry;
    const auto space = text.find(' ');
    if (space == std::string_view::npos) {
        entry.name = std::string(text);
    } else {
        entry.address = std::string(text.substr(0, space));
        entry.name = std::string(text.substr(space + 1));
    }
    return entry;
}

std::string FormatServerEntry(const ServerEntry& entry) {
    return entry.address + " " + entry.name;
}

bool SameServer(const ServerEntry& a, const ServerEntry& b) { return a.address == b.address && a.name == b.name; }

}  // namespace quorix::client
