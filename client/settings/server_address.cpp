// Parsing and writing servers-list addresses of all three kinds.

#include "client/settings/server_address.h"

#include <QHostAddress>

#include <algorithm>
#include <array>
#include <charconv>

#include "client/settings/client_settings.h"

namespace quorix::client {

namespace {

constexpr int kAddressParts = 4;
constexpr int kHighestHostNumber = 254;
constexpr std::size_t kMaxNumberDigits = 8;  // longer runs of digits are not addresses
constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;
constexpr int kHighestPort = 65535;

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::optional<std::string> DottedIPv4(std::string_view text) {
    std::array<int, kAddressParts> numbers{};
    int part = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // The part count is checked before numbers[part] is written, so a fifth piece is refused
        // before it could index past the array.
        if (part >= kAddressParts || piece.size() > kMaxNumberDigits || !AllDigits(piece)) return std::nullopt;
        // At most eight digits always fit an int, so from_chars cannot fail here.
        std::from_chars(piece.data(), piece.data() + piece.size(), numbers[part]);
        ++part;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (part != kAddressParts) return std::nullopt;
    for (int i = 0; i < kAddressParts - 1; ++i)
        if (numbers[i] > kHighestHostNumber) return std::nullopt;
    if (numbers[3] < 1 || numbers[3] > kHighestHostNumber) return std::nullopt;
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]) + "." +
           std::to_string(numbers[3]);
}

std::optional<std::string> IPv6Literal(std::string_view text) {
    // A cheap filter before Qt parses: a colon, at most 45 characters, and only hex digits, colons
    // and dots.
    if (text.find(':') == std::string_view::npos || text.size() > 45) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        }))
        return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))) ||
        address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    // The address is returned as QHostAddress prints it, not as typed.
    return address.toString().toStdString();
}

// Letters, digits and hyphens in dot-separated labels; a label neither
// starts nor ends with a hyphen; the last label is not all digits, nor are
// the first three of four (those are mistyped IPv4 addresses). One label
// alone is only "localhost": a single word in a list file is a broken
// line, not a server.
bool ValidHostName(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostName) return false;
    if (text.find('.') == std::string_view::npos && text != "localhost") return false;
    std::size_t start = 0;
    std::string_view last;
    int labels = 0, numeric = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view label = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), IsLabelChar)) return false;
        last = label;
        ++labels;
        // Counts all-digit labels for the mistyped-IPv4 test below.
        numeric += AllDigits(label);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // "1.2.3.0x4": an IPv4 address with a bad number, not a name.
    if (labels == kAddressParts && numeric == kAddressParts - 1) return false;
    // A name ending in a number, such as "example.123", is refused.
    return !AllDigits(last);
}

std::optional<int> PortNumber(std::string_view text) {
    // Five digits at most, so from_chars cannot overflow. "0" and "70000" fail the range check,
    // while "08080" gives 8080.
    if (!AllDigits(text) || text.size() > 5) return std::nullopt;
    int port = 0;
    std::from_chars(text.data(), text.data() + text.size(), port);
    if (port < 1 || port > kHighestPort) return std::nullopt;
    return port;
}

// Port 0 here means no port was given.
std::optional<ServerAddress> HostWithoutPort(std::string_view text) {
    if (auto v4 = DottedIPv4(text)) return ServerAddress{AddressKind::IPv4, *v4, 0};
    if (auto v6 = IPv6Literal(text)) return ServerAddress{AddressKind::IPv6, *v6, 0};
    // All-digit labels are IPv4 or nothing.
    if (text.find_first_not_of("0123456789.") == std::string_view::npos) return std::nullopt;
    if (ValidHostName(text)) return ServerAddress{AddressKind::HostName, std::string(text), 0};
    return std::nullopt;
}

}  // namespace

// "[::1]:5000" gives IPv6 "::1" with port 5000, and "[::1]" gives no port. Anything after ']'
// other than ":port" is refused.
std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        auto v6 = IPv6Literal(text.substr(1, close - 1));
        if (!v6) return std::nullopt;
        ServerAddress address{AddressKind::IPv6, *v6, 0};
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return address;
        if (!rest.starts_with(':')) return std::nullopt;
        const auto port = PortNumber(rest.substr(1));
        if (!port) return std::nullopt;
        address.port = *port;
        return address;
    }
    const std::size_t colon = text.find(':');
    // Two colons or more: a bare IPv6 literal, which cannot carry a port.
    if (colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos) {
        auto address = HostWithoutPort(text.substr(0, colon));
        const auto port = PortNumber(text.substr(colon + 1));
        if (!address || !port || address->kind == AddressKind::IPv6) return std::nullopt;
        address->port = *port;
        return address;
    }
    // Text with no colon, or with several, is parsed whole, with no port.
    return HostWithoutPort(text);
}

std::string FormatServerAddress(const ServerAddress& a) {
    if (a.port == 0) return a.host;
    // An IPv6 host is bracketed so the port's colon can be told apart: ("::1", 5000) gives
    // "[::1]:5000", which ParseServerAddress reads back.
    const std::string host = a.kind == AddressKind::IPv6 ? "[" + a.host + "]" : a.host;
    return host + ":" + std::to_string(a.port);
}

// Starts from the settings' host and port, unencrypted. A host text that parses gives its bare
// host, plus its port when it carries one. The selected servers entry can then switch the target
// to its secure port.
ConnectTarget CurrentTarget(const ClientSettings& s) {
    ConnectTarget target{s.host, s.port, false};
    // hostIndex is 1-based, and 0 or any index past the list selects no entry.
    const ServerEntry* entry =
        s.hostIndex >= 1 && s.hostIndex <= static_cast<int>(s.servers.size()) ? &s.servers[s.hostIndex - 1] : nullptr;
    if (const auto address = ParseServerAddress(s.host)) {
        target.host = address->host;
        if (address->port > 0) target.port = address->port;
    }
    // The raw host text must equal the entry's address, and the secure port then wins over every
    // other port.
    if (entry && entry->address == s.host && entry->securePort > 0) {
        target.secure = true;
        target.port = entry->securePort;
    }
    return target;
}

}  // namespace quorix::client
