#include "client/ui/box_keeper.h"

#include <QApplication>
#include <QEvent>

#include <utility>

namespace quorix::client {

BoxKeeper::BoxKeeper(QWidget* owner) : owner_(owner) { qApp->installEventFilter(this); }

BoxKeeper::~BoxKeeper() { qApp->removeEventFilter(this); }

QWidget* BoxKeeper::BoxParent() const {
    QWidget* modal = QApplication::activeModalWidget();
    // A box of our own that is modal itself stays where it is.
    return modal && !boxes_.contains(modal) ? modal : owner_;
}

void BoxKeeper::Keep(QWidget* box) {
    boxes_.removeAll(nullptr);
    if (!boxes_.contains(box)) boxes_.append(box);
    QWidget* parent = BoxParent();
    if (box->parentWidget() != parent) box->setParent(parent, box->windowFlags());
}

void BoxKeeper::MoveOnto(QWidget* box, QWidget* parent) {
    if (box->parentWidget() == parent || box == parent || box->isAncestorOf(parent)) return;
    const bool shown = !box->isHidden();  // also when only its old parent hid it
    const QPoint at = box->pos();
    box->setParent(parent, box->windowFlags());  // hides it
    box->move(at);
    if (shown) {
        box->show();
        box->raise();
        box->activateWindow();
    }
}

bool BoxKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || boxes_.contains(window)) return false;
    if (type == QEvent::Show && !window->isModal()) return false;
    boxes_.removeAll(nullptr);
    // A modal dialog came up: the open boxes go onto it. One went away: its
    // boxes go back to whatever is on top now.
    // A closed box goes back too: the dialog may be deleted with its children.
    for (const QPointer<QWidget>& box : std::as_const(boxes_)) {
        if (!box) continue;
        if (type == QEvent::Show && !box->isHidden()) MoveOnto(box, window);
        else if (type == QEvent::Hide && box->parentWidget() == window) MoveOnto(box, BoxParent());
    }
    return false;
}

}  // namespace quorix::client
