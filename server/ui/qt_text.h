#pragma once
// The server keeps text as Windows-1251 bytes; widgets show QString. These
// are the only places where the two meet.

#include <QString>

#include <string>
#include <string_view>

namespace quorix::server {

QString ToQt(std::string_view cp1251);
std::string FromQt(const QString& text);  // unmappable characters become '?'

// A group-box caption: one blank before and one after the text.
QString WithBlanks(const QString& text);

}  // namespace quorix::server
