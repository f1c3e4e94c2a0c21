// The task editor.

#include "client/ui/organizer/show_task_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/tools/task_list_model.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/organizer/organizer_texts.h"
#include "client/ui/organizer/remind_choice_box.h"

namespace quorix::client {

// A dialog that edits one task. Load copies a task's fields, its `n` and its state into the
// widgets. The enable, disable and complete buttons change only `state_` and the coloured label
// through ShowState. "Ok" and "Cancel" accept or reject. Result then builds a new Task from the
// widgets, the loaded `n` and the current state. The constructor creates every widget before
// calling Localize, because Localize sets text on all of them.
TShowTaskForm::TShowTaskForm(const LanguageTable& texts, QWidget* parent) : QDialog(parent), texts_(texts) {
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
    QWidget* const fields[] = {date_, time_, short_, full_};
    // The label order matches `fields`: date, time, short and full description. Localize relies on
    // this order when it reads key `kDateLabel + i` for label `i`.
    for (int i = 0; i < 4; ++i) form->addRow(labels_[i] = new QLabel(this), fields[i]);

    auto* remind = remind_ = new QGroupBox(this);
    choices_ = new RemindChoiceBox(texts_, remind);
    (new QVBoxLayout(remind))->addWidget(choices_);

    enable_ = GradientButton(QString(), ButtonKind::Other, this);
    disable_ = GradientButton(QString(), ButtonKind::Other, this);
    complete_ = GradientButton(QString(), ButtonKind::Other, this);
    // A state button never touches the task itself. The chosen state reaches the caller only when
    // Result is read after "Ok".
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

    ok_ = GradientButton(QString(), ButtonKind::Ok, this);
    auto* cancel = cancel_ = GradientButton(QString(), ButtonKind::Cancel, this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(remind);
    layout->addLayout(ButtonRow({ok_, cancel}));
    resize(480, 460);
    // Every widget exists by this point, so Localize can set each text. Its call to ShowState also
    // draws the label for the initial `kTaskEnabled`.
    Localize();
}

void TShowTaskForm::Localize() {
    using namespace organizer_text;
    setWindowTitle(Text(texts_, kShowTask, kEditorTitle));
    for (int i = 0; i < 4; ++i) labels_[i]->setText(Text(texts_, kShowTask, kDateLabel + i));
    remind_->setTitle(Text(texts_, kShowTask, kRemindGroup));
    enable_->setText(Text(texts_, kShowTask, kEnableButton));
    disable_->setText(Text(texts_, kShowTask, kDisableButton));
    complete_->setText(Text(texts_, kShowTask, kCompleteButton));
    ok_->setText(Text(texts_, kShowTask, kEditorOk));
    cancel_->setText(Text(texts_, kShowTask, kEditorCancel));
    choices_->Localize();
    // Redraws the state label so its text follows the new language. `state_` keeps its value.
    ShowState(state_);
}

void TShowTaskForm::Load(const Task& task) {
    // Result hands this same `n` back, so the edited task replaces the one that was loaded.
    n_ = task.n;
    date_->setDate(task.date);
    time_->setTime(task.time);
    short_->setText(task.shortdesc);
    full_->setPlainText(task.message);
    choices_->SetOffset(task.offset);
    // The task's `completed` value is used directly as the editor state.
    ShowState(task.completed);
}

void TShowTaskForm::Open(const Task& task) {
    // `open()` shows the dialog window-modal and returns at once. The opener learns the outcome
    // from the dialog's accepted or finished signals.
    Load(task);
    open();
}

Task TShowTaskForm::Result() const {
    // MakeTask receives only the field values. `n` and the state are set on the result afterwards.
    Task task = MakeTask(date_->date(), time_->time(), short_->text(), full_->toPlainText(), choices_->Offset());
    task.n = n_;
    task.completed = state_;
    return task;
}

void TShowTaskForm::ShowState(int state) {
    state_ = state;
    using namespace organizer_text;
    const QString text = state == kTaskEnabled     ? Text(texts_, kShowTask, kEnabledState)
                         : state == kTaskDisabled  ? Text(texts_, kShowTask, kDisabledState)
                         : state == kTaskCompleted ? Text(texts_, kShowTask, kCompletedState)
                                                   : QString();
    // Any state that is neither enabled nor disabled gets the completed colour, while its text
    // above stays empty.
    const std::uint32_t colour = state == kTaskEnabled    ? kEnabledLabelColour
                                 : state == kTaskDisabled ? kDisabledLabelColour
                                                          : kCompletedLabelColour;
    stateLabel_->setText(text);
    stateLabel_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; padding: 4px; }")
                                   .arg(WindowsRgb(colour).name()));
}

}  // namespace quorix::client
