/*
 * Shows the about dialog: a picture painted once at build time, with a link label laid over its
 * top-right corner that changes colour under the mouse and opens the maker's web address on
 * release. Any key, or a mouse press on the dialog or the picture, accepts and closes it; the
 * event filter watches both labels to make this work.
 */
#include "client/ui/dialogs/about_box.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include "client/tools/pictures.h"

namespace quorix::client {

namespace {

// Paints a 360 by 200 image to match the dialog's fixed size: a vertical gradient, five large
// avatars 50 pixels apart near the bottom, a bold title and a smaller line under it.
QPixmap AboutPicture() {
    QImage image(360, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(110, 160, 220));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 5; ++i)
        p.drawImage(QPoint(20 + i * 50, 120), AvatarPicture(i * 37 % 199, AvatarSize::Large));
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPixelSize(34);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 40, 320, 44), Qt::AlignLeft, QStringLiteral("Quorix client"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(13);
    p.setFont(small);
    p.drawText(QRect(22, 86, 320, 20), Qt::AlignLeft, QStringLiteral("Version 2.1.0.0 from 16.01.2006"));
    return QPixmap::fromImage(image);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    auto* picture = new QLabel(this);
    picture->setPixmap(AboutPicture());
    picture->installEventFilter(this);
    setFixedSize(360, 200);
    link_ = new QLabel(QString::fromLatin1(kMakerWebSite), this);
    link_->setStyleSheet(QStringLiteral("QLabel { color: blue; font-family: Arial; font-weight: bold; }"));
    link_->setCursor(Qt::PointingHandCursor);
    link_->adjustSize();
    // adjustSize first gives the label its real width, so the label sits 8 pixels in from the
    // right edge and 6 from the top.
    link_->move(360 - link_->width() - 8, 6);
    link_->installEventFilter(this);
}

// Only sets the title; showing the dialog is left to the caller.
void TAboutBox::Open(const QString& caption) { setWindowTitle(caption); }

void TAboutBox::mousePressEvent(QMouseEvent*) { accept(); }
void TAboutBox::keyPressEvent(QKeyEvent*) { accept(); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == link_) {
        // Hover only recolours the label; returning false lets the label handle these events
        // normally.
        if (event->type() == QEvent::Enter) link_->setStyleSheet(QStringLiteral("QLabel { color: red; font-family: Arial; font-weight: bold; }"));
        if (event->type() == QEvent::Leave) link_->setStyleSheet(QStringLiteral("QLabel { color: blue; font-family: Arial; font-weight: bold; }"));
        if (event->type() == QEvent::MouseButtonRelease) {
            // Release rather than press opens the address, and returning true consumes the event.
            QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebSite)));
            return true;
        }
        return false;
    }
    // The only other watched object is the picture, so a press on it closes the dialog.
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorix::client
