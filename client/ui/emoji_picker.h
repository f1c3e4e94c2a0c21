#pragma once
// The emoji picker of the message editor: a popup with a search line over a
// grid of the emoji set. It only shows what FindEmoji finds and hands the
// chosen emoji to its owner; the set and the search are in client/core.

#include <QFrame>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace quorix::client {

class LanguageTable;

class EmojiPicker : public QFrame {
    Q_OBJECT
public:
    EmojiPicker(const LanguageTable& texts, QWidget* parent);
    // Shows the whole set with an empty search line, the popup's bottom-left
    // corner at `anchor` (global) as far as the screen allows.
    void Open(const QPoint& anchor);

signals:
    void chosen(const QString& emoji);  // the popup is already closed
    void dismissed();                   // closed with Escape

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Filter(const QString& query);
    void Choose(const QListWidgetItem* item);
    void Dismiss();
    bool InTopRow() const;
    QLineEdit* search_;
    QListWidget* grid_;
};

}  // namespace quorix::client
