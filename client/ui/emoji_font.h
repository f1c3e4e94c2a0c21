#pragma once
// Emoji in colour. Qt 6.4 takes a glyph from the widget's own font before it
// asks any other, and DejaVu Sans, the usual text font here, has monochrome
// faces and hearts; so the emoji runs of a text (EmojiRuns) are given the
// colour font by name, and text outside them keeps the font it had.

#include <QFont>
#include <QString>

class QTextDocument;

namespace quorix::client {

// Debian's fonts-noto-color-emoji; without it Qt falls back as before.
inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

// Keeps the emoji of `document` in the colour font as its text changes.
void ShowEmojiInColour(QTextDocument* document);
// `base` for a widget that shows only emoji (the picker's grid and button).
QFont EmojiOnlyFont(QFont base);

}  // namespace quorix::client
