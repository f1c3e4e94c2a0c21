#pragma once
// What a servers-list address may be and where it leads: an IPv4 address in
// dotted form, an IPv6 literal (bare, or in brackets so that a port can
// follow), or a host name, each optionally followed by ":port". The
// connection takes its host, port and whether it is encrypted from here.

#include <optional>
#include <string>
#include <string_view>

namespace quorix::client {

struct ClientSettings;
struct ServerEntry;

enum class AddressKind { IPv4, IPv6, HostName };

struct ServerAddress {
    AddressKind kind = AddressKind::IPv4;
    std::string host;  // without brackets
    int port = 0;      // 0: none given, the settings' port applies
};

// Nullopt for anything that is none of the forms above. IPv4 keeps the
// list's rules: the first three numbers 0..254, the last 1..254.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);
// The form the list stores: IPv4 numbers without leading zeros, IPv6 in its
// short form (in brackets when a port follows), host names as typed.
std::string FormatServerAddress(const ServerAddress& address);

inline constexpr int kDefaultSecurePort = 2006;

// Where the client connects for the current server.
struct ConnectTarget {
    std::string host;  // for the socket: no brackets
    int port = 0;
    bool secure = false;
};
// The current entry's host; its secure port when it is marked secure,
// otherwise the port written in its address, otherwise `Port`.
ConnectTarget CurrentTarget(const ClientSettings& settings);

}  // namespace quorix::client
