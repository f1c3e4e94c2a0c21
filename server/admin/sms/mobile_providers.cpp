/*
 * Keeps the provider list in memory and on disk as code|name|gate lines. LoadMobileProviders
 * parses each line with ParseProviderLine, SaveMobileProviders writes the records back, and Add
 * and Replace pass their fields through FileSafeField so each record stays on one line. Lookups by
 * code scan the vector in order.
 */
#include "server/admin/sms/mobile_providers.h"

#include "common/atomic_file.h"

namespace quorix::server {

namespace {

std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

// A field must stay on its line and inside its column: line breaks go and
// "|" becomes "/".
std::string FileSafeField(std::string_view text, std::size_t width) {
    std::string out;
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        out += c == '|' ? '/' : c;
    }
    return Cut(out, width);
}

MobileProviderRecord ParseProviderLine(std::string_view line) {
    MobileProviderRecord p;
    std::size_t first = line.find('|');
    // substr(0, npos) takes the whole line, so a line without "|" becomes a record with a code
    // only and an empty name and gate.
    p.code = Cut(line.substr(0, first), kProviderCodeWidth);
    if (first == std::string_view::npos) return p;
    std::string_view rest = line.substr(first + 1);
    std::size_t second = rest.find('|');
    p.name = Cut(rest.substr(0, second), kProviderNameWidth);
    // The gate is everything after the second "|", including any further "|".
    if (second != std::string_view::npos) p.gate = Cut(rest.substr(second + 1), kProviderGateWidth);
    return p;
}

}  // namespace

bool MobileProviderList::LoadMobileProviders(const std::filesystem::path& file) {
    auto content = ReadWholeFile(file);
    // On a failed read it returns before clear(), so the old records stay.
    if (!content) return false;  // an import that fails must not empty the list
    providers_.clear();
    std::string_view rest = *content;
    // Reading stops once kMaxProviders records are held. Blank lines are skipped and do not count.
    while (!rest.empty() && providers_.size() < kMaxProviders) {
        std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // Lines written by SaveMobileProviders end in CR LF, and the CR is removed here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        providers_.push_back(ParseProviderLine(line));
    }
    return true;
}

bool MobileProviderList::SaveMobileProviders(const std::filesystem::path& file) const {
    std::string content;
    // Every record ends with CR LF, the last one included.
    for (const MobileProviderRecord& p : providers_) content += p.code + "|" + p.name + "|" + p.gate + "\r\n";
    return WriteFileAtomically(file, content);
}

// With duplicate codes the first match wins. The pointer is valid only until the vector changes.
const MobileProviderRecord* MobileProviderList::Find(std::string_view code) const {
    for (const MobileProviderRecord& p : providers_)
        if (p.code == code) return &p;
    return nullptr;
}

std::string MobileProviderList::ProviderGate(std::string_view code) const {
    const MobileProviderRecord* p = Find(code);
    return p ? p->gate : std::string();
}

std::string MobileProviderList::ProviderName(std::string_view code) const {
    const MobileProviderRecord* p = Find(code);
    return p ? p->name : std::string();
}

bool MobileProviderList::Add(MobileProviderRecord provider) {
    // The full-list check comes before any field is cleaned. The code is cleaned as well, unlike
    // in Replace.
    if (providers_.size() >= kMaxProviders) return false;
    provider.code = FileSafeField(provider.code, kProviderCodeWidth);
    provider.name = FileSafeField(provider.name, kProviderNameWidth);
    provider.gate = FileSafeField(provider.gate, kProviderGateWidth);
    providers_.push_back(std::move(provider));
    return true;
}

bool MobileProviderList::Replace(std::size_t index, std::string name, std::string gate) {
    if (index >= providers_.size()) return false;
    providers_[index].name = FileSafeField(name, kProviderNameWidth);
    providers_[index].gate = FileSafeField(gate, kProviderGateWidth);
    return true;
}

bool MobileProviderList::Remove(std::size_t index) {
    if (index >= providers_.size()) return false;
    // Every later record moves down one index.
    providers_.erase(providers_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

}  // namespace quorix::server
