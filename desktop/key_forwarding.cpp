// Loop-proof forwarding of typed keys to a window's input line.

#include "desktop/key_forwarding.h"

#include <QApplication>
#include <QKeyEvent>

namespace quorix {

// Keys with empty text, such as arrows and function keys, do not type. Neither do keys whose text
// is a control character, such as Backspace, Tab or Enter.
bool TypesText(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key.text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

// An empty Deliver falls back to SendCopy, so deliver_ can always be called.
KeyForwarder::KeyForwarder(QWidget* line, QObject* parent, Deliver deliver)
    : QObject(parent), line_(line), deliver_(deliver ? std::move(deliver) : Deliver(&KeyForwarder::SendCopy)) {}

KeyForwarder::~KeyForwarder() {
    if (window_ && qApp) qApp->removeEventFilter(this);
}

void KeyForwarder::Watch(QWidget* source) { source->installEventFilter(this); }

// An application-wide filter sees each key press before its target does; Takes then keeps only
// widgets whose top-level window is this one.
void KeyForwarder::WatchWindow(QWidget* window) {
    window_ = window;
    qApp->installEventFilter(this);
}

// The copy is sent synchronously, so delivering_ is still set while the line, and the parents it
// passes the key to, handle it.
void KeyForwarder::SendCopy(QWidget* line, const QKeyEvent& key) {
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                   static_cast<ushort>(key.count()));
    QApplication::sendEvent(line, &copy);
}

bool KeyForwarder::Takes(QObject* watched, const QKeyEvent& key) const {
    if (delivering_ || !line_ || !watched->isWidgetType() || !TypesText(key)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The line's parents see what the line leaves: taking it there would loop.
    if (widget == line_ || widget->isAncestorOf(line_)) return false;
    if (window_ && widget->window() != window_) return false;
    return line_->isVisible() && line_->isEnabled();
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (!Takes(watched, key)) return false;
    // Focus moves first so later keys go straight to the line. delivering_ stops the copy from
    // being taken again, and returning true drops the original press.
    delivering_ = true;
    line_->setFocus();
    deliver_(line_, key);
    delivering_ = false;
    return true;
}

}  // namespace quorix
