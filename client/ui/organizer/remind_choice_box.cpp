// The remind choices of the wizard and the task editor.

#include "client/ui/organizer/remind_choice_box.h"

#include <QGridLayout>
#include <QRadioButton>

#include "client/ui/organizer/organizer_texts.h"

namespace quorix::client {

RemindChoiceBox::RemindChoiceBox(const LanguageTable& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    group_ = new QButtonGroup(this);
    int row = 0;
    // Each choice's number becomes its button id in group_, so checkedId() and button(number)
    // convert between buttons and choice numbers. Rows follow the order of RemindChoices().
    for (const RemindChoice& choice : RemindChoices()) {
        auto* button = new QRadioButton(this);
        group_->addButton(button, choice.number);
        grid->addWidget(button, row++, 0);
    }
    days_ = new QSpinBox(this);
    days_->setRange(kCustomMinDays, kCustomMaxDays);
    days_->setValue(kCustomDefaultDays);
    daysLabel_ = new QLabel(this);
    // The spin box and its label share the last row, row - 1, beside the last choice's button.
    grid->addWidget(days_, row - 1, 1);
    grid->addWidget(daysLabel_, row - 1, 2);
    // An empty stretching fourth column keeps the buttons and the spin box to the left.
    grid->setColumnStretch(3, 1);
    connect(group_, &QButtonGroup::idToggled, this, [this] { ShowCustom(); });
    // Checks a button before anything reads the box, so checkedId() has a choice from here on.
    SetOffset(RemindOffset{});
    Localize();
}

void RemindChoiceBox::Localize() {
    using namespace organizer_text;
    for (const RemindChoice& choice : RemindChoices())
        group_->button(choice.number)->setText(Text(texts_, kAddTask, kFirstRemindText + choice.number - 1));
    daysLabel_->setText(Text(texts_, kAddTask, kDays));
}

void RemindChoiceBox::SetOffset(const RemindOffset& offset) {
    // OffsetForChoice normalizes the offset first, and its choice decides which button is checked.
    const RemindOffset held = OffsetForChoice(offset.choice, offset.days);
    group_->button(held.choice)->setChecked(true);
    // Days are kept only for the custom choice. Any other choice resets the spin box to the
    // default, so a later switch to custom starts from there.
    days_->setValue(held.choice == kCustomRemindChoice ? held.days : kCustomDefaultDays);
    ShowCustom();
}

RemindOffset RemindChoiceBox::Offset() const { return OffsetForChoice(group_->checkedId(), days_->value()); }

void RemindChoiceBox::ShowCustom() {
    // Runs on every toggle and after SetOffset, so the days controls show exactly while the custom
    // choice is checked.
    const bool custom = group_->checkedId() == kCustomRemindChoice;
    days_->setVisible(custom);
    daysLabel_->setVisible(custom);
}

}  // namespace quorix::client
