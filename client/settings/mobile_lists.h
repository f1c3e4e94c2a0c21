#pragma once
// The three lists behind the SMS window, each a text file in Temp: mobile
// providers ("code|name"), the phone book ("name|code|number") and message
// templates (one a line). Loaded whole, saved whole by atomic replace.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/server_messages.h"

namespace quorix::client {

inline constexpr int kMaxProviders = 100;
inline constexpr int kMaxPhones = 500;
inline constexpr int kMaxTemplates = 100;
inline constexpr std::size_t kProviderCodeLength = 8;
inline constexpr std::size_t kProviderNameLength = 128;
inline constexpr std::size_t kPhoneNameLength = 128;
inline constexpr std::size_t kPhoneNumberLength = 16;
// A template is inserted into one SMS; longer lines are cut when read.
inline constexpr std::size_t kTemplateLength = 255;

inline constexpr const char* kProvidersFile = "mobile_providers.tmp";
inline constexpr const char* kPhoneBookFile = "mobile_peoples.tmp";
inline constexpr const char* kTemplatesFile = "mobile_templates.tmp";

using MobileProvider = protocol::MobileProvider;

struct PhoneEntry {
    std::string name, provider, number;  // provider: the provider's code
    bool operator==(const PhoneEntry&) const = default;
};

// Values as stored in a list: "|" (the field separator) becomes "/", line
// breaks go, and the text is cut to `limit`.
std::string ListValue(std::string_view text, std::size_t limit);

// Parsing one line of each file.
MobileProvider ParseProviderLine(std::string_view line);
PhoneEntry ParsePhoneLine(std::string_view line);

// A missing file gives an empty list; blank lines of the provider and
// phone-book files are no entries; an empty template line is an empty
// template. Lines past a list's limit are not read.
std::vector<MobileProvider> LoadProviders(const std::filesystem::path& file);
std::vector<PhoneEntry> LoadPhoneBook(const std::filesystem::path& file);
std::vector<std::string> LoadTemplates(const std::filesystem::path& file);
bool SaveProviders(const std::filesystem::path& file, const std::vector<MobileProvider>& providers);
bool SavePhoneBook(const std::filesystem::path& file, const std::vector<PhoneEntry>& book);
bool SaveTemplates(const std::filesystem::path& file, const std::vector<std::string>& templates);

// First provider with that code (name) / name (code); empty when none.
std::string ProviderName(const std::vector<MobileProvider>& providers, std::string_view code);
std::string ProviderCode(const std::vector<MobileProvider>& providers, std::string_view name);
// 1-based number of the first provider with that code, 0 when none.
int ProviderIndex(const std::vector<MobileProvider>& providers, std::string_view code);
// Appends unless an entry with the same three values exists or the book is
// full; the values are cut to their limits first.
bool AddPhone(std::vector<PhoneEntry>& book, std::string_view name, std::string_view provider,
              std::string_view number);
// The providers list from the server, held to the list's limits.
std::vector<MobileProvider> KeepProviders(std::vector<MobileProvider> providers);

}  // namespace quorix::client
