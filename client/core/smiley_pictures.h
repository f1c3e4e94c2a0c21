#pragma once
// The 35 smiley pictures, 19 x 19 pixels, drawn by the client itself in the
// order of the smiley table. Views register them as image resources under
// the names the renderer writes ("smiley:N").

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quorix::client {

// Picture of smiley n (1-based); a null image for another number.
QImage SmileyPicture(int number);
// The same picture as PNG bytes.
QByteArray SmileyPng(int number);
// "smiley:N", the resource name used in rendered lines.
QString SmileyResourceName(int number);

}  // namespace quorix::client
