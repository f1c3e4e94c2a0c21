#pragma once
// The seven remind choices as radio buttons, with the number of days that
// shows only for "Custom". The wizard and the task editor share it.

#include <QButtonGroup>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include "client/settings/language_table.h"
#include "client/tools/organizer_tasks.h"

namespace quorix::client {

// One-line fields of the organizer take stored texts of any length: the
// default limit of a line edit would cut a long one when it is saved again.
inline constexpr int kUnboundedLine = 0x7FFFFFFF;

class RemindChoiceBox : public QWidget {
    Q_OBJECT
public:
    explicit RemindChoiceBox(const LanguageTable& texts, QWidget* parent = nullptr);
    void Localize();

    void SetOffset(const RemindOffset& offset);
    RemindOffset Offset() const;
    QSpinBox* customDays() const { return days_; }
    // The button of choice 1..7.
    QAbstractButton* Choice(int number) const { return group_->button(number); }

private:
    void ShowCustom();
    const LanguageTable& texts_;

    QButtonGroup* group_;
    QSpinBox* days_;
    QLabel* daysLabel_;
};

}  // namespace quorix::client
