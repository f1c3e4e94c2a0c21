/*
 * Converts a QTextDocument to an RTF string: each block and fragment is appended to a body with
 * its text escaped, while the colours used are collected into a table as they are met. The header
 * with the font and colour tables is written only afterwards, because the table is complete only
 * at the end. Every text run becomes its own brace group, so bold and colour never carry into the
 * next run. Smiley images turn back into their text codes; other images are left out.
 */
#include "client/tools/rtf_text.h"

#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "client/core/smileys.h"
#include "common/text.h"

namespace quorix::client {

namespace {

// Backslash and braces are escaped, tab and line separators become control words, other characters
// below 0x20 are dropped, and non-ASCII goes through code page 1251.
void AppendEscaped(std::string& out, const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            out += "\\line ";
        } else if (u >= 0x80) {
            const std::string byte = text::Utf8ToCp1251(QString(ch).toStdString());
            char hex[16];
            if (byte.size() == 1 && byte[0] != '?') {
                std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(byte[0]));
            } else {
                // Not in 1251: the Unicode form, '?' for readers without it.
                std::snprintf(hex, sizeof hex, "\\u%d?", static_cast<int>(static_cast<std::int16_t>(u)));
            }
            out += hex;
        }
    }
}

// Indexes are 1-based because the table written in RtfFromDocument starts with an empty entry: red
// then blue give 1 and 2, and red again gives 1.
int ColourIndex(std::vector<QColor>& table, const QColor& colour) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == colour) return static_cast<int>(i) + 1;
    table.push_back(colour);
    return static_cast<int>(table.size());
}

}  // namespace

std::string RtfFromDocument(const QTextDocument& document) {
    std::vector<QColor> colours;
    std::string body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \par separates blocks; the last block gets its \par after the body.
        if (block != document.begin()) body += "\\par\n";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QUrl name(format.toImageFormat().name());
                if (name.scheme() == QLatin1String("smiley"))
                    AppendEscaped(body, QString::fromStdString(text::Cp1251ToUtf8(SmileyCode(name.path().toInt()))));
                continue;
            }
            const bool bold = format.fontWeight() >= QFont::Bold;
            const bool coloured = format.hasProperty(QTextFormat::ForegroundBrush);
            body += '{';
            if (coloured) body += "\\cf" + std::to_string(ColourIndex(colours, format.foreground().color()));
            if (bold) body += "\\b";
            // The space ends the control word, so text starting with a letter or digit is not read
            // as part of it.
            if (coloured || bold) body += ' ';
            AppendEscaped(body, fragment.text());
            body += '}';
        }
    }
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}}\n{\\colortbl ;";
    for (const QColor& c : colours)
        rtf += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
               std::to_string(c.blue()) + ";";
    // \fs counts half-points, so 20 sets a 10-point size.
    rtf += "}\n\\f0\\fs20 " + body + "\\par\n}";
    return rtf;
}

}  // namespace quorix::client
