#pragma once
// Drives real widgets the way a person does: key presses (short-cuts
// included), mouse clicks and answers to modal windows, and runs the event
// loop while waiting. One QApplication (offscreen unless told otherwise)
// serves every test of the program.

#include <QApplication>
#include <QPoint>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAbstractButton;
class QModelIndex;
class QWidget;

namespace quorix::testing {

QApplication& UiApp();

bool PumpUntil(const std::function<bool()>& done, int ms = 3000);
void PumpFor(int ms);

// A key as the keyboard gives it: a matching short-cut first, else the
// focus widget (or `target`) receives press and release.
void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
// Types the characters of `text` one key each.
void TypeText(QWidget* target, const QString& text);
void MouseClick(QWidget* target, QPoint at = QPoint(-1, -1));
void Click(QAbstractButton* button);
void DoubleClickItem(QAbstractItemView* view, const QModelIndex& index);

// Runs `action` on the next modal window named `objectName` that shows up
// (from inside that window's own event loop). The action usually closes it;
// it may open further modal windows, whose queued actions then run.
void OnNextModal(const QString& objectName, std::function<void(QWidget* modal)> action);
// True when no queued modal action is still waiting.
bool ModalActionsDone();
// Picks the entry with this text from the next pop-up menu that opens.
void PickFromNextPopup(const QString& entry);
// Opens `view`'s context menu over the item at `index`.
void ContextMenuAt(QAbstractItemView* view, const QModelIndex& index);
void ClearModalActions();

}  // namespace quorix::testing
