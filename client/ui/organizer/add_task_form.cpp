// The add-task wizard: three steps in one window.

#include "client/ui/organizer/add_task_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/organizer/remind_choice_box.h"

namespace quorix::client {

namespace {

constexpr int kLastStep = 2;
constexpr const char* kNewTaskText = "new task";

QWidget* Page(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return page;
}

QLabel* Buddy(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TAddTaskForm::TAddTaskForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add new task wizard"));
    pages_ = new QStackedWidget(this);

    date_ = new QDateEdit(this);
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    pages_->addWidget(Page({Buddy(QStringLiteral("&Date of task"), date_, this), date_,
                            Buddy(QStringLiteral("&Time of task"), time_, this), time_},
                           pages_));

    short_ = new QComboBox(this);
    short_->setEditable(true);
    short_->lineEdit()->setMaxLength(kUnboundedLine);
    full_ = new QPlainTextEdit(this);
    auto* fullLabel = Buddy(QStringLiteral("&Full task description"), full_, this);
    QWidget* second = Page({Buddy(QStringLiteral("&Short task description"), short_, this), short_, fullLabel, full_}, pages_);
    static_cast<QVBoxLayout*>(second->layout())->setStretchFactor(full_, 1);
    pages_->addWidget(second);

    choices_ = new RemindChoiceBox(this);
    pages_->addWidget(Page({new QLabel(QStringLiteral("Select remind time:"), this), choices_}, pages_));

    back_ = GradientButton(QStringLiteral("<< &Back"), ButtonKind::Other, this);
    next_ = GradientButton(QStringLiteral("&Next >>"), ButtonKind::Ok, this);
    cancel_ = GradientButton(QStringLiteral("&Cancel"), ButtonKind::Cancel, this);
    connect(back_, &QPushButton::clicked, this, [this] { ShowStep(step() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] {
        if (step() == kLastStep) accept();
        else ShowStep(step() + 1);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(ButtonRow({back_, next_, cancel_}));
    resize(380, 300);
    Reset(QDateTime::currentDateTime());
}

void TAddTaskForm::Reset(const QDateTime& now) {
    date_->setDate(now.date());
    time_->setTime(QTime(now.time().hour(), now.time().minute()));
    short_->setEditText(QString::fromLatin1(kNewTaskText));
    full_->clear();
    choices_->SetOffset(RemindOffset{});
    ShowStep(0);
}

void TAddTaskForm::Open(const QDateTime& now) {
    Reset(now);
    open();
}

Task TAddTaskForm::Result() const {
    return MakeTask(date_->date(), time_->time(), short_->currentText(), full_->toPlainText(), choices_->Offset());
}

void TAddTaskForm::ShowStep(int step) {
    step = std::clamp(step, 0, kLastStep);
    pages_->setCurrentIndex(step);
    back_->setVisible(step > 0);
    next_->setText(step == kLastStep ? QStringLiteral("&Ok") : QStringLiteral("&Next >>"));
}

}  // namespace quorix::client
