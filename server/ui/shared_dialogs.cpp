/*
 * The shared dialogs are built here: TDialogBoxForm lays out the picture and text, and TInputForm,
 * TQuestionForm and TMessageForm add a body widget and a row of buttons. A caller uses Prepare to
 * set the title, text and picture, then exec. Accept or reject is the answer, and an input
 * dialog's text is read afterwards. Each dialog localizes its buttons once at construction and
 * again on every languageChanged signal.
 */
#include "server/ui/shared_dialogs.h"

#include "server/ui/pictures.h"
#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorix::server {

// The parent is whatever main window ServerUi holds at construction time; a later SetMainWindow
// does not reparent the dialog.
TDialogBoxForm::TDialogBoxForm(ServerUi& ui) : QDialog(ui.mainWindow()), ui_(ui) {
    setModal(true);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignTop);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setMinimumWidth(300);
    auto* top = new QHBoxLayout;
    top->addWidget(picture_);
    top->addSpacing(8);
    // body_ is kept so that subclasses can add widgets under the text, and outer_ so that the
    // button row goes below everything.
    body_ = new QVBoxLayout;
    body_->addWidget(text_);
    top->addLayout(body_, 1);
    outer_ = new QVBoxLayout(this);
    outer_->addLayout(top);
}

// Only the title, text and picture change, and buttons and field keep their state; callers set the
// field afterwards.
void TDialogBoxForm::Prepare(const QString& title, const QString& text, int picture) {
    setWindowTitle(title);
    text_->setText(text);
    picture_->setPixmap(DialogPicture(picture));
}

void TDialogBoxForm::AddBody(QWidget* widget) { body_->addWidget(widget); }

void TDialogBoxForm::AddButtonRow(QWidget* row) { outer_->addWidget(row); }

namespace {

// The stretch comes first, so the buttons sit at the right. The 8-pixel top margin separates them
// from the body.
QWidget* ButtonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addStretch();
    for (QPushButton* button : buttons) layout->addWidget(button);
    return row;
}

}  // namespace

// --- input ------------------------------------------------------------------

TInputForm::TInputForm(ServerUi& ui) : TDialogBoxForm(ui) {
    setObjectName("InputForm");
    field_ = new QLineEdit(this);
    AddBody(field_);
    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // With auto-default off on both buttons, OK stays the default even while Cancel has focus, so
    // Enter presses OK whenever OK is enabled.
    ok_->setDefault(true);
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    AddButtonRow(ButtonRow(this, {ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Each edit re-checks whether OK may be enabled.
    connect(field_, &QLineEdit::textChanged, this, &TInputForm::UpdateOk);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TInputForm::Localize);
}

void TInputForm::Localize() {
    ok_->setText(ui_.T("InputForm", 1));
    cancel_->setText(ui_.T("InputForm", 2));
}

void TInputForm::SetText(const QString& text) {
    field_->setText(text);
    UpdateOk();
}

QString TInputForm::text() const { return field_->text(); }

// Only blanks around the text count as empty; the text goes back untrimmed.
void TInputForm::UpdateOk() {
    // Example: "   " disables OK, while " a " enables it and is returned with its spaces. Only the
    // space character counts as blank.
    const QString& t = field_->text();
    bool blank = true;
    for (QChar c : t)
        if (c != QLatin1Char(' ')) blank = false;
    ok_->setEnabled(!blank);
}

void TInputForm::showEvent(QShowEvent* event) {
    TDialogBoxForm::showEvent(event);
    // Focus goes to the field on every showing, so the operator can type at once.
    field_->setFocus();
}

// --- question ---------------------------------------------------------------

TQuestionForm::TQuestionForm(ServerUi& ui) : TDialogBoxForm(ui) {
    setObjectName("QuestionForm");
    yes_ = new QPushButton(this);
    no_ = new QPushButton(this);
    AddButtonRow(ButtonRow(this, {yes_, no_}));
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TQuestionForm::Localize);
}

void TQuestionForm::Localize() {
    yes_->setText(ui_.T("Messages", 1));
    no_->setText(ui_.T("Messages", 2));
}

void TQuestionForm::showEvent(QShowEvent* event) {
    TDialogBoxForm::showEvent(event);
    // Focus on No makes Enter answer No unless the operator moves focus.
    no_->setFocus();
}

// --- message ----------------------------------------------------------------

TMessageForm::TMessageForm(ServerUi& ui) : TDialogBoxForm(ui) {
    setObjectName("MessageForm");
    ok_ = new QPushButton(this);
    ok_->setDefault(true);
    AddButtonRow(ButtonRow(this, {ok_}));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TMessageForm::Localize);
}

// The OK caption comes from the Messages section, not from a section of its own.
void TMessageForm::Localize() { ok_->setText(ui_.T("Messages", 7)); }

}  // namespace quorix::server
