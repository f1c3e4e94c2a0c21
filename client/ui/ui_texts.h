#pragma once
// A window text from the language table, or the built-in caption when the
// table has none for that key.

#include <QString>

#include <string_view>

#include "client/settings/language_table.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

inline QString Tx(const LanguageTable& table, std::string_view section, std::string_view key,
                  const char* builtIn) {
    const std::string& text = table.Text(section, key);
    return text.empty() ? QString::fromUtf8(builtIn) : Qs(text);
}

}  // namespace quorix::client
