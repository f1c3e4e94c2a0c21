#pragma once
// A chat view's document as rich text format, for "Save as .rtf": text in
// code page 1251, bold and coloured runs kept, smiley pictures written back
// as their codes.

#include <QTextDocument>

#include <string>

namespace quorix::client {

std::string RtfFromDocument(const QTextDocument& document);

}  // namespace quorix::client
