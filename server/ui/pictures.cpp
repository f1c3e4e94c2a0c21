/*
 * Supplies the icons and dialog pictures for the server's windows. ThemeIcon loads PNG files from
 * the installed Adwaita theme and falls back to a letter badge drawn by DrawnIcon when neither
 * size is found. The start-service icon and the program icon are always painted at several sizes
 * into one QIcon, so Qt can pick the closest size. DialogPicture maps a number from 0 to 3 to a
 * theme name and renders it at 48 pixels.
 */
#include "server/ui/pictures.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace quorix::server {

namespace {

const char* const kThemeFolder = "/usr/share/icons/Adwaita";

// The hue comes from the name's hash modulo 360, so a given name gets the same colour on every
// call; saturation 150 and value 190 are fixed.
QPixmap DrawnIcon(const char* name, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    uint hash = qHash(QByteArray(name));
    QColor colour = QColor::fromHsv(static_cast<int>(hash % 360), 150, 190);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The rectangle is inset by 1.5 so that the pen stays inside the pixmap. For example, size 24
    // gives a 21 by 21 rectangle with a corner radius of 4.8.
    painter.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 5.0, size / 5.0);
    QFont font;
    font.setBold(true);
    // The letter takes three fifths of the height, so size 24 gives a 14-pixel font.
    font.setPixelSize(size * 3 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QLatin1Char(name[0])).toUpper());
    return pixmap;
}

}  // namespace

QIcon ThemeIcon(const char* name) {
    QIcon icon;
    // Every size whose file exists is added, so an icon with only the 48x48 file keeps just that
    // one and does not fall back.
    for (const char* size : {"24x24", "48x48"}) {
        QString file = QStringLiteral("%1/%2/legacy/%3.png").arg(kThemeFolder, size, name);
        if (QFile::exists(file)) icon.addFile(file);
    }
    // The drawn fallback is used only when neither theme file was found.
    if (icon.isNull()) {
        icon.addPixmap(DrawnIcon(name, 24));
        icon.addPixmap(DrawnIcon(name, 48));
    }
    return icon;
}

QIcon StartServiceIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal s = size;
        QPainterPath play;
        play.moveTo(s * 0.22, s * 0.12);
        play.lineTo(s * 0.88, s * 0.5);
        play.lineTo(s * 0.22, s * 0.88);
        play.closeSubpath();
        QLinearGradient gradient(0, 0, 0, s);
        gradient.setColorAt(0, QColor(110, 200, 90));
        gradient.setColorAt(1, QColor(40, 140, 40));
        painter.setBrush(gradient);
        // The pen width grows with the size but never falls below 1: 16 gives 1 and 48 gives 2.
        painter.setPen(QPen(QColor(30, 100, 30), qMax(1.0, s / 24), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(play);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal s = size;
        // A speech bubble with a tail, and a "Q" in it.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.7), s * 0.2, s * 0.2);
        QPainterPath tail;
        tail.moveTo(s * 0.25, s * 0.7);
        tail.lineTo(s * 0.2, s * 0.95);
        tail.lineTo(s * 0.5, s * 0.7);
        tail.closeSubpath();
        // The tail is joined to the bubble so that the outline is drawn as one path, with no seam
        // where they meet.
        bubble = bubble.united(tail);
        QLinearGradient gradient(0, 0, 0, s);
        gradient.setColorAt(0, QColor(70, 150, 230));
        gradient.setColorAt(1, QColor(25, 85, 170));
        painter.setBrush(gradient);
        painter.setPen(QPen(QColor(20, 60, 120), qMax(1.0, s / 24)));
        painter.drawPath(bubble);
        QFont font;
        font.setBold(true);
        // At size 64 this gives qRound(35.2), a 35-pixel font.
        font.setPixelSize(qRound(s * 0.55));
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The text rectangle covers only the body of the bubble, down to 0.76 of the height, so
        // the letter is centred above the tail.
        painter.drawText(QRectF(0, s * 0.02, s, s * 0.74), Qt::AlignCenter, QStringLiteral("Q"));
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap DialogPicture(int number) {
    static const char* const kNames[] = {"dialog-question", "dialog-information", "dialog-warning",
                                         "dialog-error"};
    // A number out of range falls back to 1; for example, -1 and 7 both give "dialog-information".
    if (number < 0 || number > 3) number = 1;
    return ThemeIcon(kNames[number]).pixmap(48, 48);
}

}  // namespace quorix::server
