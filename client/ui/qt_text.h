#pragma once
// Widgets show Unicode; the client keeps 1251 bytes. Convert only here.

#include <QString>

#include <string>
#include <string_view>

#include "common/text.h"

namespace quorix::client {

inline QString Qs(std::string_view cp1251) {
    return QString::fromStdString(text::Cp1251ToUtf8(cp1251));
}
inline std::string Cp(const QString& shown) { return text::Utf8ToCp1251(shown.toStdString()); }

}  // namespace quorix::client
