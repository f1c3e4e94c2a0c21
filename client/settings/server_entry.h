#pragma once
// One entry of the servers list: "address name" in client.ini, and the
// port of its encrypted connection when it has one (a key of its own beside
// the entry, so that files without it read as before).

#include <string>
#include <string_view>

namespace quorix::client {

struct ServerEntry {
    std::string address;  // dotted IPv4, IPv6 literal or host name, maybe with ":port"
    std::string name;     // free text, may hold spaces
    int securePort = 0;   // 0: a plain connection; otherwise the encrypted one on this port
    bool operator==(const ServerEntry&) const = default;
};

// The address is the text before the first space, the name everything after
// it. Text without a space is the address when it is one ("127.0.0.1",
// "chat.example.org"), otherwise a name without an address; an empty address
// before a lone address (" 127.0.0.1") reads as that address. An entry
// without a name is written as its address alone.
ServerEntry ParseServerEntry(std::string_view text);
std::string FormatServerEntry(const ServerEntry& entry);
// The same server: address and name (a list never holds two of them).
bool SameServer(const ServerEntry& a, const ServerEntry& b);

}  // namespace quorix::client
