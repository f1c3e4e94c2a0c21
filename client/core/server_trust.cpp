// The trusted-certificates file: "host port fingerprint" lines, replaced
// whole on every change.

#include "client/core/server_trust.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/atomic_file.h"
#include "common/text_lines.h"

namespace quorix::client {

namespace {

constexpr std::size_t kDigestBytes = 32;
// 32 digest bytes as two hex digits each, plus 31 colons between the pairs: 95 characters.
constexpr std::size_t kFingerprintLength = kDigestBytes * 3 - 1;
// A file larger than this is not ours: it is neither used nor replaced.
constexpr std::size_t kMaxFileBytes = 1 << 20;

struct Entry {
    std::string host;
    int port = 0;
    std::string fingerprint;
};

// The host ends at the first space and the port at the second; everything after that is the
// fingerprint, so a line with more spaces fails ValidFingerprint. At most five port digits cannot
// overflow int.
std::optional<Entry> ParseLine(std::string_view line) {
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    Entry e{std::string(line.substr(0, first)), 0, std::string(line.substr(second + 1))};
    const std::string_view port = line.substr(first + 1, second - first - 1);
    if (e.host.empty() || port.empty() || port.size() > 5 || !ValidFingerprint(e.fingerprint)) return std::nullopt;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        e.port = e.port * 10 + (c - '0');
    }
    return e;
}

// nullopt: the file is there but cannot be used.
std::optional<std::string> ReadTrustFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A file that does not exist reads as empty text, so no entries and FirstUse; an error while
    // checking whether it exists makes it unusable.
    if (!std::filesystem::exists(file, ec)) return ec ? std::nullopt : std::optional<std::string>(std::string());
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    return ReadWholeFile(file);
}

bool SameServer(const Entry& e, std::string_view host, int port) { return e.port == port && e.host == host; }

}  // namespace

// Each byte becomes two upper-case hex digits, with a colon before every pair but the first: bytes
// 0xAB 0x01 give "AB:01", and empty input gives empty text.
std::string FingerprintText(std::string_view sha256) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : sha256) {
        if (!text.empty()) text += ':';
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

bool ValidFingerprint(std::string_view text) {
    if (text.size() != kFingerprintLength) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // Positions 2, 5, 8 and so on must be colons, all others upper-case hex digits; lower-case
        // hex is rejected.
        if (i % 3 == 2 ? c != ':' : !hex) return false;
    }
    return true;
}

ServerTrust::Lookup ServerTrust::Check(std::string_view host, int port, std::string_view fingerprint) const {
    const auto content = ReadTrustFile(file_);
    if (!content) return {Verdict::Unreadable, {}};
    Lookup result;
    // The file is read again on every call. An exact match returns at once even when another line
    // for the same server differs; otherwise the last differing line is reported, and with no line
    // for the server the result stays FirstUse.
    for (std::string_view line : text::SplitLines(*content)) {
        const auto entry = ParseLine(line);
        if (!entry || !SameServer(*entry, host, port)) continue;
        if (entry->fingerprint == fingerprint) return {Verdict::Trusted, {}};
        result = {Verdict::Changed, entry->fingerprint};
    }
    return result;
}

bool ServerTrust::Accept(std::string_view host, int port, std::string_view fingerprint) {
    // A space, CR or LF in the host would break the line format that ParseLine reads back.
    if (!ValidFingerprint(fingerprint) || host.empty() || host.find_first_of(" \r\n") != std::string_view::npos)
        return false;
    const auto content = ReadTrustFile(file_);
    if (!content) return false;
    std::string kept;
    for (std::string_view line : text::SplitLines(*content)) {
        if (line.empty()) continue;
        const auto entry = ParseLine(line);
        // Empty lines and earlier lines for this server are dropped; lines that do not parse are
        // kept as they are, and the new entry goes last.
        if (entry && SameServer(*entry, host, port)) continue;
        kept.append(line);
        kept += "\n";
    }
    kept += std::string(host) + " " + std::to_string(port) + " " + std::string(fingerprint) + "\n";
    return WriteFileAtomically(file_, kept);
}

}  // namespace quorix::client
