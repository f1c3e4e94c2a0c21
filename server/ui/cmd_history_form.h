#pragma once
// "Commands history": the console history to pick a line from.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix::server {

class CommandHistory;
class ServerUi;

class TCmdHistoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TCmdHistoryForm(ServerUi& ui, QWidget* parent);
    void Localize();

    // Shows the history with its last entry selected. Ok puts the selected
    // entry into `commandLine`; Ok after "Clear history" with nothing
    // selected empties the history itself.
    void ShowHistory(CommandHistory& history, QLineEdit* commandLine);

    QListWidget* list() const { return list_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* okButton() const { return ok_; }

private:
    ServerUi& ui_;
    QListWidget* list_;
    QPushButton* clear_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace quorix::server
