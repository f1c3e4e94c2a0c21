/*
 * Drives Qt widgets at the event level for the UI tests. It provides one shared QApplication,
 * event-pumping waits, synthetic key and mouse input, and answers to modal windows and pop-up
 * menus. A modal window blocks inside its own event loop, so a test queues its answer with
 * OnNextModal before the triggering input. A 5 ms timer chain (Poll) then runs inside that nested
 * loop, matches the active modal window's object name against the front of the queue and runs its
 * action. The queue and the polling flag are file-level state shared by all callers, and
 * ClearModalActions empties the queue.
 */
#include "server_ui/ui_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <deque>

// Declares a Qt GUI-module function, not part of the public API, that sends a ShortcutOverride
// event. It returns true when a matching shortcut took the key, so no press or release should
// follow.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace quorix::testing {

// Builds the application on the first call only. argc and argv are static because QApplication
// keeps references to them for as long as it lives. The offscreen platform is used unless the
// environment already names one.
QApplication& UiApp() {
    static int argc = 1;
    static char name[] = "test_server_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Returns true as soon as `done` holds, or false once more than `ms` milliseconds have passed.
// Each turn processes events for at most 10 ms, then sleeps 1 ms so the loop does not spin.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The condition never holds, so this always pumps events for the full `ms`.
void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Short-cuts need their window to be the active one, as under a person's hands.
    if (target && !QApplication::activeModalWidget() && QApplication::activeWindow() != target->window()) {
        target->window()->activateWindow();
        PumpUntil([target] { return QApplication::activeWindow() == target->window(); }, 500);
    }
    // The key goes to the focus widget when that widget is `target` or inside it, and otherwise to
    // `target`. For example, if the focus sits in another window, the key still goes to `target`.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : target;
    if (target && !target->isAncestorOf(receiver) && receiver != target) receiver = target;
    if (qt_sendShortcutOverrideEvent(receiver, 0, key, modifiers, text, false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(receiver, &release);
}

// Qt's key codes for letters are the upper-case ones, so typing "a" sends Qt::Key_A with the text
// "a". Other characters use their own code.
void TypeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        KeyClick(target, key, Qt::NoModifier, QString(c));
    }
}

namespace {
// Sends one left-button event at `at` in `target`'s coordinates, with the matching global
// position. The button state is "left held" for every event except the release.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    QPointF local(at);
    QPointF global(target->mapToGlobal(at));
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}  // namespace

void MouseClick(QWidget* target, QPoint at) {
    // The default point (-1, -1) stands for the centre of the widget.
    if (at == QPoint(-1, -1)) at = target->rect().center();
    SendMouse(target, QEvent::MouseButtonPress, at);
    SendMouse(target, QEvent::MouseButtonRelease, at);
}

// Check boxes and radio buttons react on their mark and text only, which
// sit at the left of a stretched widget.
void Click(QAbstractButton* button) {
    // For check boxes and radio buttons the x position is min(8, width/2). A 200 px wide check box
    // is clicked at x 8, a 10 px one at x 5.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        MouseClick(button, QPoint(qMin(8, button->width() / 2), button->height() / 2));
    else
        MouseClick(button);
}

// Sends press, release, double-click, release: the sequence a real double click produces. The
// events go to the viewport, which is the widget that receives mouse input in an item view.
void DoubleClickItem(QAbstractItemView* view, const QModelIndex& index) {
    QPoint at = view->visualRect(index).center();
    QWidget* viewport = view->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
    SendMouse(viewport, QEvent::MouseButtonDblClick, at);
    SendMouse(viewport, QEvent::MouseButtonRelease, at);
}

namespace {
// One queued expectation: the object name of the modal window to wait for, and what to do with it.
struct Waiting {
    QString name;
    std::function<void(QWidget*)> action;
};
std::deque<Waiting> waiting;
// True while a Poll timer chain is running, so that OnNextModal never starts a second chain.
bool polling = false;
QElapsedTimer unexpected;  // how long a window nobody waits for has been open

// Runs every 5 ms while actions are queued, and stops the chain once the queue is empty.
void Poll() {
    if (waiting.empty()) {
        polling = false;
        return;
    }
    QTimer::singleShot(5, Poll);  // before the action: it may open a nested window
    QWidget* modal = QApplication::activeModalWidget();
    // No visible modal window yet: resets the mismatch timer and tries again on the next tick.
    if (!modal || !modal->isVisible()) {
        unexpected.invalidate();
        return;
    }
    if (modal->objectName() == waiting.front().name) {
        // Let the window become active first (focus checks need it).
        if (!modal->isActiveWindow()) {
            modal->activateWindow();
            // Gives activation up to 500 ms, then runs the action even if the window is still not
            // active.
            if (!unexpected.isValid()) unexpected.start();
            if (unexpected.elapsed() < 500) return;
        }
        unexpected.invalidate();
        // The action is taken out of the queue before it runs. Actions it queues, and the Poll
        // ticks inside any window it opens, then see the next entry.
        auto action = std::move(waiting.front().action);
        waiting.pop_front();
        action(modal);
        return;
    }
    // A window the test did not expect would wait for a person forever.
    if (!unexpected.isValid()) unexpected.start();
    // After 3 s with a mismatched window, records a failure and closes that window so the blocked
    // test can go on.
    if (unexpected.elapsed() > 3000) {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString()
                      << " while waiting for " << waiting.front().name.toStdString();
        unexpected.invalidate();
        modal->close();
    }
}
}  // namespace

// Appends to the queue, and starts the timer chain only if one is not already running.
void OnNextModal(const QString& objectName, std::function<void(QWidget* modal)> action) {
    waiting.push_back({objectName, std::move(action)});
    if (!polling) {
        polling = true;
        QTimer::singleShot(5, Poll);
    }
}

bool ModalActionsDone() { return waiting.empty(); }

void ClearModalActions() { waiting.clear(); }

}  // namespace quorix::testing

namespace quorix::testing {

namespace {

// Looks for the pop-up menu every few milliseconds; each try schedules a
// copy of itself, so nothing owns itself and nothing is left when it ends.
struct PopupPicker {
    // Exact text of the menu entry to choose.
    QString entry;

    // Each attempt reschedules a copy of itself until a pop-up exists. It then selects the entry
    // with that text and presses Return, or records a failure and closes the menu if no entry
    // matches.
    void operator()() const {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(5, *this);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                KeyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in the pop-up menu";
        menu->close();
    }
};

}  // namespace

// Starts the search 5 ms from now, so the call has to come before the input that opens the menu.
void PickFromNextPopup(const QString& entry) { QTimer::singleShot(5, PopupPicker{entry}); }

// Sends a mouse-type context-menu event to the viewport at the centre of the item, with the
// matching global position.
void ContextMenuAt(QAbstractItemView* view, const QModelIndex& index) {
    QPoint at = view->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

}  // namespace quorix::testing
