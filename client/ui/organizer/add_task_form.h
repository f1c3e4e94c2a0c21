#pragma once
// "Add new task wizard": date and time, then the descriptions, then the
// remind choice; "&Ok" on the last step accepts. The opener reads the task
// from Result() when the dialog is accepted.

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>

#include "client/settings/language_table.h"
#include "client/tools/organizer_tasks.h"

namespace quorix::client {

class RemindChoiceBox;

class TAddTaskForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddTaskForm(const LanguageTable& texts, QWidget* parent = nullptr);
    void Localize();

    // Back to the first step with `now` as date and time (window-modal, returns at once).
    void Open(const QDateTime& now);
    void Reset(const QDateTime& now);
    Task Result() const;

    int step() const { return pages_->currentIndex(); }  // 0..2
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* cancelButton() const { return cancel_; }
    QDateEdit* dateEdit() const { return date_; }
    QTimeEdit* timeEdit() const { return time_; }
    QComboBox* shortEdit() const { return short_; }
    QPlainTextEdit* fullEdit() const { return full_; }
    RemindChoiceBox* choices() const { return choices_; }

private:
    void ShowStep(int step);
    const LanguageTable& texts_;
    QLabel* dateLabel_;
    QLabel* timeLabel_;
    QLabel* shortLabel_;
    QLabel* fullLabel_;
    QLabel* remindLabel_;

    QStackedWidget* pages_;
    QDateEdit* date_;
    QTimeEdit* time_;
    QComboBox* short_;
    QPlainTextEdit* full_;
    RemindChoiceBox* choices_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* cancel_;
};

}  // namespace quorix::client
