// The task editor.

#include "client/ui/organizer/show_task_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/tools/task_list_model.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/organizer/remind_choice_box.h"

namespace quorix::client {

TShowTaskForm::TShowTaskForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("View & Modify task"));
    date_ = new QDateEdit(this);
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    short_ = new QLineEdit(this);
    short_->setMaxLength(kUnboundedLine);
    full_ = new QPlainTextEdit(this);
    stateLabel_ = new QLabel(this);
    stateLabel_->setAlignment(Qt::AlignCenter);
    stateLabel_->setAutoFillBackground(true);
    stateLabel_->setMinimumWidth(110);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date:"), date_);
    form->addRow(QStringLiteral("Time:"), time_);
    form->addRow(QStringLiteral("Short description:"), short_);
    form->addRow(QStringLiteral("Full description:"), full_);

    auto* remind = new QGroupBox(QStringLiteral("Remind"), this);
    choices_ = new RemindChoiceBox(remind);
    (new QVBoxLayout(remind))->addWidget(choices_);

    enable_ = GradientButton(QStringLiteral("&Enable task"), ButtonKind::Other, this);
    disable_ = GradientButton(QStringLiteral("&Disable task"), ButtonKind::Other, this);
    complete_ = GradientButton(QStringLiteral("Complete &task"), ButtonKind::Other, this);
    connect(enable_, &QPushButton::clicked, this, [this] { ShowState(kTaskEnabled); });
    connect(disable_, &QPushButton::clicked, this, [this] { ShowState(kTaskDisabled); });
    connect(complete_, &QPushButton::clicked, this, [this] { ShowState(kTaskCompleted); });
    auto* stateColumn = new QVBoxLayout;
    stateColumn->addWidget(stateLabel_);
    stateColumn->addWidget(enable_);
    stateColumn->addWidget(disable_);
    stateColumn->addWidget(complete_);
    stateColumn->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(stateColumn);

    ok_ = GradientButton(QStringLiteral("&Ok"), ButtonKind::Ok, this);
    auto* cancel = GradientButton(QStringLiteral("&Cancel"), ButtonKind::Cancel, this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(remind);
    layout->addLayout(ButtonRow({ok_, cancel}));
    resize(480, 460);
}

void TShowTaskForm::Load(const Task& task) {
    n_ = task.n;
    date_->setDate(task.date);
    time_->setTime(task.time);
    short_->setText(task.shortdesc);
    full_->setPlainText(task.message);
    choices_->SetOffset(task.offset);
    ShowState(task.completed);
}

void TShowTaskForm::Open(const Task& task) {
    Load(task);
    open();
}

Task TShowTaskForm::Result() const {
    Task task = MakeTask(date_->date(), time_->time(), short_->text(), full_->toPlainText(), choices_->Offset());
    task.n = n_;
    task.completed = state_;
    return task;
}

void TShowTaskForm::ShowState(int state) {
    state_ = state;
    const char* text = state == kTaskEnabled ? "Enabled" : state == kTaskDisabled ? "Disabled" : state == kTaskCompleted ? "Completed" : "";
    const std::uint32_t colour = state == kTaskEnabled    ? kEnabledLabelColour
                                 : state == kTaskDisabled ? kDisabledLabelColour
                                                          : kCompletedLabelColour;
    stateLabel_->setText(QString::fromLatin1(text));
    stateLabel_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; padding: 4px; }")
                                   .arg(WindowsRgb(colour).name()));
}

}  // namespace quorix::client
