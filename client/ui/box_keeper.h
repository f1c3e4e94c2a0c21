#pragma once
// Keeps the boxes the client raises on its own (messages, questions,
// reminders) where the user can click them. A box under a modal dialog of
// another window (the connection wizard, the task wizard) gets no input, and
// one that belongs to a window hidden behind that dialog is half covered: so
// a box belongs to the topmost modal dialog when it opens, and moves onto a
// modal dialog that opens while the box is still shown.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorix::client {

class BoxKeeper : public QObject {
    Q_OBJECT
public:
    // `owner` takes the boxes while no modal dialog is open. The keeper is
    // not its child: it goes before the owner's dialogs, so their last
    // hiding finds it gone.
    explicit BoxKeeper(QWidget* owner);
    ~BoxKeeper() override;

    // The window a box opened now belongs to.
    QWidget* BoxParent() const;
    // Parents `box` to BoxParent() and follows it from then on (until it is destroyed).
    void Keep(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveOnto(QWidget* box, QWidget* parent);

    QWidget* owner_;
    QList<QPointer<QWidget>> boxes_;
};

}  // namespace quorix::client
