#pragma once
// The mobile operators the SMS gateway knows: code, name and the e-mail
// gate template whose first "?" stands for the phone number. Kept in
// mobile_providers.dat as code|name|gate lines.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::server {

struct MobileProviderRecord {
    std::string code;  // decimal number handed out by the server
    std::string name;
    std::string gate;
    bool operator==(const MobileProviderRecord&) const = default;
};

inline constexpr std::size_t kMaxProviders = 100;
inline constexpr std::size_t kProviderCodeWidth = 8;
inline constexpr std::size_t kProviderNameWidth = 128;
inline constexpr std::size_t kProviderGateWidth = 128;

class MobileProviderList {
public:
    const std::vector<MobileProviderRecord>& providers() const { return providers_; }
    int count() const { return static_cast<int>(providers_.size()); }

    // Replaces the list by the file's lines: code before the first "|", name
    // up to the second, gate the rest; each cut to its width. Lines beyond
    // the hundredth are left out. A file that is missing or cannot be read
    // leaves the list as it was (false); at program start that is empty.
    bool LoadMobileProviders(const std::filesystem::path& file);
    // Writes the list atomically, CR LF line ends. False when it cannot.
    bool SaveMobileProviders(const std::filesystem::path& file) const;

    // Of the first provider whose code equals `code` exactly; empty if none.
    std::string ProviderGate(std::string_view code) const;
    std::string ProviderName(std::string_view code) const;

    // Fields are cut to their widths; line breaks are removed and "|"
    // becomes "/" so the file keeps one provider per line.
    // False when the list is full.
    bool Add(MobileProviderRecord provider);
    // Index 0-based; the code stays.
    bool Replace(std::size_t index, std::string name, std::string gate);
    bool Remove(std::size_t index);

private:
    const MobileProviderRecord* Find(std::string_view code) const;
    std::vector<MobileProviderRecord> providers_;
};

}  // namespace quorix::server
