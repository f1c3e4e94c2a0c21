/*
 * Converts between the server's Windows-1251 byte strings and QString by way of UTF-8, and pads
 * captions with a blank on each side.
 */
#include "server/ui/qt_text.h"

#include "common/text.h"

namespace quorix::server {

QString ToQt(std::string_view cp1251) {
    std::string utf8 = text::Cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString& text) {
    return text::Utf8ToCp1251(text.toStdString());
}

QString WithBlanks(const QString& text) { return QLatin1Char(' ') + text + QLatin1Char(' '); }

}  // namespace quorix::server
