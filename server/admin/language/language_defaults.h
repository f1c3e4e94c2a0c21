#pragma once
// The built-in English texts of the server's windows: one entry per
// (section, key). Language files replace any of them.

#include <span>
#include <string_view>

namespace quorix::server {

struct LanguageDefault {
    std::string_view section;
    int key;
    std::string_view text;
};

// Every entry, grouped by section in the order the sections are listed, keys
// ascending within a section.
std::span<const LanguageDefault> LanguageDefaults();

// The window sections and the dialog-message section, in table order.
std::span<const std::string_view> LanguageSections();

}  // namespace quorix::server
