// The add-task wizard: three steps in one window.

#include "client/ui/organizer/add_task_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/organizer/organizer_texts.h"
#include "client/ui/organizer/remind_choice_box.h"

namespace quorix::client {

namespace {

// The index of the remind page, which is the last step. ShowStep clamps every step to
// 0..kLastStep, and on this step "Next" accepts the dialog instead of moving on.
constexpr int kLastStep = 2;

// Stacks the widgets top to bottom on a new page and ends with a stretch, so they stay packed at
// the top when the window grows. The caller adds the page to pages_.
QWidget* Page(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return page;
}

// The label starts without text because Localize fills it in later. The buddy ties the label's
// mnemonic to the editor it names.
QLabel* Buddy(QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TAddTaskForm::TAddTaskForm(const LanguageTable& texts, QWidget* parent) : QDialog(parent), texts_(texts) {
    pages_ = new QStackedWidget(this);

    date_ = new QDateEdit(this);
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    dateLabel_ = Buddy(date_, this);
    timeLabel_ = Buddy(time_, this);
    // Pages are added in step order, so the stack index is the step: 0 is date and time, 1 is the
    // descriptions, 2 is the remind choice.
    pages_->addWidget(Page({dateLabel_, date_, timeLabel_, time_}, pages_));

    short_ = new QComboBox(this);
    short_->setEditable(true);
    short_->lineEdit()->setMaxLength(kUnboundedLine);
    full_ = new QPlainTextEdit(this);
    fullLabel_ = Buddy(full_, this);
    shortLabel_ = Buddy(short_, this);
    QWidget* second = Page({shortLabel_, short_, fullLabel_, full_}, pages_);
    // Gives the full-description editor a stretch factor, so it grows with the window and does not
    // leave all the spare height to the page's trailing stretch.
    static_cast<QVBoxLayout*>(second->layout())->setStretchFactor(full_, 1);
    pages_->addWidget(second);

    choices_ = new RemindChoiceBox(texts_, this);
    remindLabel_ = new QLabel(this);
    pages_->addWidget(Page({remindLabel_, choices_}, pages_));

    back_ = GradientButton(QString(), ButtonKind::Other, this);
    next_ = GradientButton(QString(), ButtonKind::Ok, this);
    cancel_ = GradientButton(QString(), ButtonKind::Cancel, this);
    // ShowStep clamps its argument, so going back from step 0 stays on step 0, where the button is
    // hidden anyway.
    connect(back_, &QPushButton::clicked, this, [this] { ShowStep(step() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] {
        // On the last step this button reads "&Ok". accept() closes the dialog, and the opener
        // then reads Result().
        if (step() == kLastStep) accept();
        else ShowStep(step() + 1);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(ButtonRow({back_, next_, cancel_}));
    resize(380, 300);
    // Texts come first and the defaults second. Both end in ShowStep, which sets Next's caption
    // for the step shown.
    Localize();
    Reset(QDateTime::currentDateTime());
}

void TAddTaskForm::Localize() {
    using namespace organizer_text;
    setWindowTitle(Text(texts_, kAddTask, kWizardTitle));
    dateLabel_->setText(Text(texts_, kAddTask, kDateOfTask));
    timeLabel_->setText(Text(texts_, kAddTask, kTimeOfTask));
    shortLabel_->setText(Text(texts_, kAddTask, kShortDescription));
    fullLabel_->setText(Text(texts_, kAddTask, kFullDescription));
    remindLabel_->setText(Text(texts_, kAddTask, kSelectRemind));
    back_->setText(Text(texts_, kAddTask, kBack));
    cancel_->setText(Text(texts_, kAddTask, kWizardCancel));
    choices_->Localize();
    // Runs ShowStep again on the current step so that Next's caption ("Next" or "Ok") follows the
    // new language.
    ShowStep(step());
}

void TAddTaskForm::Reset(const QDateTime& now) {
    date_->setDate(now.date());
    // Seconds are dropped to match the HH:mm display: 14:05:37 becomes 14:05.
    time_->setTime(QTime(now.time().hour(), now.time().minute()));
    short_->setEditText(organizer_text::Text(texts_, organizer_text::kAddTask, organizer_text::kNewTask));
    full_->clear();
    // A default RemindOffset; the box turns it into its held choice through OffsetForChoice.
    choices_->SetOffset(RemindOffset{});
    ShowStep(0);
}

void TAddTaskForm::Open(const QDateTime& now) {
    Reset(now);
    open();
}

Task TAddTaskForm::Result() const {
    // Reads the controls as they stand. short_ is editable, so currentText gives whatever was
    // typed, even text that is not in its list.
    return MakeTask(date_->date(), time_->time(), short_->currentText(), full_->toPlainText(), choices_->Offset());
}

void TAddTaskForm::ShowStep(int step) {
    // Out-of-range steps land on an end: ShowStep(3) shows step 2 and ShowStep(-1) shows step 0.
    // Back is visible only past the first step.
    step = std::clamp(step, 0, kLastStep);
    pages_->setCurrentIndex(step);
    back_->setVisible(step > 0);
    next_->setText(organizer_text::Text(texts_, organizer_text::kAddTask,
                                        step == kLastStep ? organizer_text::kWizardOk : organizer_text::kNext));
}

}  // namespace quorix::client
