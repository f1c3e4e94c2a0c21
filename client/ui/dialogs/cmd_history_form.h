#pragma once
// "Commands history": the typed-command history, oldest first; the result
// is the 1-based position of the chosen entry, or -1.

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace quorix::client {

class CommandHistory;
class LanguageTable;

class TCmdHistoryForm : public QDialog {
    Q_OBJECT
public:
    TCmdHistoryForm(const LanguageTable& texts, CommandHistory& history, QWidget* parent = nullptr);
    int Run();
    void Open();
    int result() const { return result_; }
    QListWidget* list() const { return list_; }
    QPushButton* clearButton() const { return clear_; }
    void Confirm();
    void reject() override;

private:
    CommandHistory& history_;
    QListWidget* list_;
    QPushButton* clear_;
    int result_ = -1;
};

}  // namespace quorix::client
