#pragma once
// Widgets show Unicode. The client holds names and its own texts in 1251 and
// what people write in UTF-8; files that were always 1251 keep a text in
// 1251 where 1251 holds it, else in UTF-8. Convert only here.

#include <QString>

#include <string>
#include <string_view>

#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

inline QString Qs(std::string_view cp1251) {
    return QString::fromStdString(text::Cp1251ToUtf8(cp1251));
}
inline std::string Cp(const QString& shown) { return text::Utf8ToCp1251(shown.toStdString()); }

// What people write.
inline QString Qu(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string Ut(const QString& shown) { return shown.toStdString(); }

// A text of a 1251 file: 1251 where it holds, else UTF-8.
inline QString QsKept(std::string_view kept) { return Qu(text::Utf8FromWhereItHolds(kept)); }
inline std::string Kept(const QString& shown) { return text::Cp1251WhereItHolds(shown.toStdString()); }

}  // namespace quorix::client
