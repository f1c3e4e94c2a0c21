#pragma once
// One entry of the servers list: "address name" in client.ini.

#include <string>
#include <string_view>

namespace quorix::client {

struct ServerEntry {
    std::string address;  // dotted IPv4 or host name
    std::string name;     // free text, may hold spaces
    bool operator==(const ServerEntry&) const = default;
};

// The address is the text before the first space, the name everything after
// it; without a space the whole text is the name and the address is empty.
ServerEntry ParseServerEntry(std::string_view text);
std::string FormatServerEntry(const ServerEntry& entry);

}  // namespace quorix::client
