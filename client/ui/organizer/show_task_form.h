#pragma once
// "View & Modify task": a task's date, time, descriptions, remind choice
// and state; the state buttons change the label, "&Ok" accepts and the
// opener writes Result() back to the same row.

#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "client/settings/language_table.h"
#include "client/tools/organizer_tasks.h"

namespace quorix::client {

class RemindChoiceBox;

class TShowTaskForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowTaskForm(const LanguageTable& texts, QWidget* parent = nullptr);
    void Localize();

    void Load(const Task& task);
    void Open(const Task& task);  // window-modal, returns at once
    // The edited task: same `n`, new values and reminder moment.
    Task Result() const;

    int state() const { return state_; }
    QLabel* stateLabel() const { return stateLabel_; }
    QPushButton* enableButton() const { return enable_; }
    QPushButton* disableButton() const { return disable_; }
    QPushButton* completeButton() const { return complete_; }
    QPushButton* okButton() const { return ok_; }
    QDateEdit* dateEdit() const { return date_; }
    QTimeEdit* timeEdit() const { return time_; }
    QLineEdit* shortEdit() const { return short_; }
    QPlainTextEdit* fullEdit() const { return full_; }
    RemindChoiceBox* choices() const { return choices_; }

private:
    void ShowState(int state);
    const LanguageTable& texts_;
    QLabel* labels_[4];  // date, time, short and full description
    QGroupBox* remind_;
    QPushButton* cancel_;

    std::int64_t n_ = 0;
    int state_ = kTaskEnabled;
    QDateEdit* date_;
    QTimeEdit* time_;
    QLineEdit* short_;
    QPlainTextEdit* full_;
    RemindChoiceBox* choices_;
    QLabel* stateLabel_;
    QPushButton* enable_;
    QPushButton* disable_;
    QPushButton* complete_;
    QPushButton* ok_;
};

}  // namespace quorix::client
