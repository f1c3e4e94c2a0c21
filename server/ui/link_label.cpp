/*
 * Builds a clickable label that switches between blue and red underlined styles as the mouse
 * enters and leaves. On a left-button release it emits opened and then hands the target to
 * QDesktopServices.
 */
#include "server/ui/link_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace quorix::server {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    // This sets the resting blue style before the mouse first enters.
    Paint(false);
}

void LinkLabel::SetLink(const QString& text, const QString& target) {
    setText(text);
    target_ = target;
}

void LinkLabel::Paint(bool hovered) {
    setStyleSheet(hovered ? "QLabel { color: red; text-decoration: underline; }"
                          : "QLabel { color: blue; text-decoration: underline; }");
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    Paint(true);
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    Paint(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release on a label with a target does anything. opened is emitted before
    // the system handler is asked to open the URL.
    if (event->button() != Qt::LeftButton || target_.isEmpty()) return;
    emit opened(target_);
    QDesktopServices::openUrl(QUrl(target_));
}

}  // namespace quorix::server
