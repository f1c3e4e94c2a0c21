/*
 * Filters one box's key presses by their converted bytes. Keys that type text call beforeKey_
 * (when set), then are dropped whole if allowed_ rejects any of their bytes. Every other key
 * passes through unchanged.
 */
#include "client/ui/dialogs/key_filter.h"

#include <QKeyEvent>

#include "client/ui/qt_text.h"

namespace quorix::client {

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Keys that type nothing (arrows, Enter, Escape) are not characters.
    if (typed.isEmpty() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
        key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab)
        return QObject::eventFilter(watched, event);
    // Called before the check, so a key that is then dropped is reported too.
    if (beforeKey_) beforeKey_();
    const std::string bytes = Cp(typed);
    for (char c : bytes)
        if (!allowed_(static_cast<unsigned char>(c))) return true;  // dropped
    return QObject::eventFilter(watched, event);
}

}  // namespace quorix::client
