#pragma once
// The built-in English texts of every client window, menu, hint, box and
// log line: one entry per (section, key). Language files replace any of
// them. Keys are text: "01" and "1" are different keys.

#include <span>
#include <string_view>

namespace quorix::client {

struct LanguageDefault {
    std::string_view section;
    std::string_view key;
    std::string_view text;
};

// Every entry, grouped by section in table order, keys in table order.
std::span<const LanguageDefault> LanguageDefaults();

}  // namespace quorix::client
