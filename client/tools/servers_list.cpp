// Address rules and list-file handling of the servers list.

#include "client/tools/servers_list.h"
#include "common/text_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace quorix::client {

namespace {

constexpr int kAddressParts = 4;
constexpr int kHighestHostNumber = 254;
constexpr std::size_t kMaxNumberDigits = 8;  // longer runs of digits are not addresses

std::optional<std::array<int, kAddressParts>> AddressNumbers(std::string_view text) {
    std::array<int, kAddressParts> numbers{};
    int part = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (part >= kAddressParts || piece.empty() || piece.size() > kMaxNumberDigits) return std::nullopt;
        if (!std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        std::from_chars(piece.data(), piece.data() + piece.size(), numbers[part]);
        ++part;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (part != kAddressParts) return std::nullopt;
    return numbers;
}


}  // namespace

bool ValidServerAddress(std::string_view text) {
    const auto numbers = AddressNumbers(text);
    if (!numbers) return false;
    for (int i = 0; i < kAddressParts - 1; ++i)
        if ((*numbers)[i] > kHighestHostNumber) return false;
    return (*numbers)[3] >= 1 && (*numbers)[3] <= kHighestHostNumber;
}

std::string NormalizeServerAddress(std::string_view text) {
    if (!ValidServerAddress(text)) return std::string(text);
    const auto numbers = *AddressNumbers(text);
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]) + "." +
           std::to_string(numbers[3]);
}

bool HasServer(const std::vector<ServerEntry>& list, const ServerEntry& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

bool AppendServer(std::vector<ServerEntry>& list, ServerEntry entry) {
    if (static_cast<int>(list.size()) >= kMaxServers || HasServer(list, entry)) return false;
    list.push_back(std::move(entry));
    return true;
}

ImportedServers ImportServersList(std::string_view fileText) {
    ImportedServers result;
    for (std::string_view line : text::SplitLines(fileText)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::size_t space = line.find(' ');
        const std::string_view address = line.substr(0, space);
        if (!ValidServerAddress(address) || static_cast<int>(result.servers.size()) >= kMaxServers) {
            ++result.skipped;
            continue;
        }
        const std::string_view name = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        result.servers.push_back({NormalizeServerAddress(address), std::string(name)});
    }
    return result;
}

std::string ExportServersList(const std::vector<ServerEntry>& list) {
    std::string text;
    for (const ServerEntry& e : list) text += FormatServerEntry(e) + "\r\n";
    return text;
}

int HostAfterListEdit(int hostIndex, int count) { return hostIndex > count ? 0 : hostIndex; }

bool WizardOkEnabled(const WizardFields& f) {
    return f.server >= 0 && !f.port.empty() && !f.name.empty() && !f.nickname.empty();
}

void ApplyWizard(ClientSettings& s, const WizardFields& f) {
    s.nickname = f.nickname;
    s.name = f.name;
    s.email = f.email;
    int port = 0;
    std::from_chars(f.port.data(), f.port.data() + f.port.size(), port);
    s.port = port;
    s.hostIndex = f.server + 1;
    s.host = CurrentServerAddress(s);
}

}  // namespace quorix::client
