#pragma once
// The find bar under a conversation's chat view (Ctrl+F): a line to type
// in, previous and next, "3 of 12" and close. It highlights every match in
// the view and selects and scrolls to the current one; what matches where
// is TextFinder's work. Enter and F3 go to the next match, Shift with them
// to the previous one, Escape closes the bar (closed() then hands the focus
// back to the input line).

#include <QWidget>

#include "client/core/text_finder.h"

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace quorix::client {

class ChatView;
class LanguageTable;

class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(ChatView* view, const LanguageTable& texts, QWidget* parent);

    // Shows the bar with its line focused and its text selected, searching again.
    void Open();
    void Close();
    void Next() { Step(true); }
    void Previous() { Step(false); }
    // Shows `text` in the line and finds it.
    void Find(const QString& text);

    const TextFinder& finder() const { return finder_; }
    QString countText() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search(bool moveToCurrent);
    void Step(bool forward);
    void ShowMatches(bool moveToCurrent);

    ChatView* view_;
    const LanguageTable& texts_;
    QLineEdit* line_;
    QLabel* count_;
    QToolButton* previous_;
    QToolButton* next_;
    QTimer* refresh_;  // lines arriving while the bar is open, counted again once they settle
    TextFinder finder_;
};

}  // namespace quorix::client
