/*
 * Builds the shared small dialogs. PromptDialog holds a picture and a word-wrapped prompt in a
 * vertical layout, and each subclass appends its own widgets and button row to that layout. Every
 * use calls Prepare through Open, which sets caption, prompt and picture, then resets the dialog's
 * own state. Each Ask then runs the dialog modally and turns the outcome into a result. The result
 * is the typed text or nullopt, or a yes/no bool. TFormAskPsw stands alone with its own layout and
 * a masked box.
 */
#include "client/ui/dialogs/general_dialogs.h"

#include "client/ui/looks.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "client/tools/dialog_rules.h"
#include "client/tools/pictures.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

PromptDialog::PromptDialog(QWidget* parent) : QDialog(parent) {
    picture_ = new QLabel(this);
    picture_->setFixedSize(34, 35);
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    prompt_->setMinimumWidth(220);
    // The top row gives the prompt the spare width (stretch 1) and keeps the fixed-size picture at
    // the top edge beside wrapped text.
    auto* top = new QHBoxLayout;
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addWidget(prompt_, 1);
    // Subclasses reach this layout through layout() and cast it to QVBoxLayout; that cast holds
    // only because this constructor installs a QVBoxLayout first.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
}

void PromptDialog::Prepare(const QString& caption, const QString& prompt, int picture) {
    setWindowTitle(caption);
    prompt_->setText(prompt);
    picture_->setPixmap(QPixmap::fromImage(DialogPicture(picture)));
}

TInputForm::TInputForm(const LanguageTable& t, QWidget* parent) : PromptDialog(parent) {
    edit_ = new QLineEdit(this);
    ok_ = Tag(GradientButton(Tx(t, "OptionsForm", "01", "&Ok"), ButtonKind::Ok, this), t, "OptionsForm", "01");
    auto* cancel = Tag(GradientButton(Tx(t, "OptionsForm", "02", "&Cancel"), ButtonKind::Cancel, this), t, "OptionsForm", "02");
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(edit_);
    layout->addLayout(ButtonRow({ok_, cancel}));
    // Ok follows InputOkEnabled on every edit, so Ok and Enter can only accept text that rule
    // allows.
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(InputOkEnabled(Cp(text))); });
    // Enter accepts only while Ok is enabled, so Enter cannot get around the rule.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (ok_->isEnabled()) accept();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TInputForm::Open(const QString& caption, const QString& prompt, int picture, const std::string& text,
                      bool masked) {
    Prepare(caption, prompt, picture);
    // The same instance can ask for plain text and then for a password, so the echo mode is set
    // again on every open.
    edit_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    edit_->setText(Qs(text));
    // setText emits textChanged only when the text differs, so if the box already held this text
    // the slot would not run; Ok is set explicitly here.
    ok_->setEnabled(InputOkEnabled(text));
    edit_->setFocus();
}

std::optional<std::string> TInputForm::Ask(const QString& caption, const QString& prompt, int picture,
                                           const std::string& text, bool masked) {
    Open(caption, prompt, picture, text, masked);
    // Cancel, Escape and closing the window all end as something other than Accepted, so they all
    // give nullopt.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Cp(edit_->text());
}

TQuestionForm::TQuestionForm(const LanguageTable& t, QWidget* parent) : PromptDialog(parent) {
    yes_ = Tag(GradientButton(Tx(t, "Messages", "55", "&Yes"), ButtonKind::Ok, this), t, "Messages", "55");
    no_ = Tag(GradientButton(Tx(t, "Messages", "56", "&No"), ButtonKind::Cancel, this), t, "Messages", "56");
    // With auto-default off, neither button takes Enter by itself; keyPressEvent alone decides
    // what Enter means.
    yes_->setAutoDefault(false);
    no_->setAutoDefault(false);
    static_cast<QVBoxLayout*>(layout())->addLayout(ButtonRow({yes_, no_}));
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

void TQuestionForm::Open(const QString& caption, const QString& prompt, int picture) {
    Prepare(caption, prompt, picture);
    // Focus starts on No, so an Enter pressed right away answers No.
    no_->setFocus();
}

bool TQuestionForm::Ask(const QString& caption, const QString& prompt, int picture) {
    Open(caption, prompt, picture);
    return exec() == QDialog::Accepted;
}

void TQuestionForm::keyPressEvent(QKeyEvent* event) {
    // Enter answers "Yes" only while "Yes" has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (yes_->hasFocus()) accept();
        else if (no_->hasFocus()) reject();
        // Enter with focus on neither button is swallowed, so it never reaches QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

TMessageForm::TMessageForm(const LanguageTable& t, QWidget* parent) : PromptDialog(parent) {
    auto* ok = Tag(GradientButton(Tx(t, "OptionsForm", "01", "&Ok"), ButtonKind::Ok, this), t, "OptionsForm", "01");
    static_cast<QVBoxLayout*>(layout())->addLayout(ButtonRow({ok}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TMessageForm::Show(const QString& caption, const QString& prompt, int picture) {
    Prepare(caption, prompt, picture);
    exec();
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // only "Ok" and Enter close it
    // Enter accepts even without a focused button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return accept();
    QDialog::keyPressEvent(event);
}

TFormAskPsw::TFormAskPsw(const LanguageTable& t, QWidget* parent) : QDialog(parent) {
    Tag(this, t, "AskPasswordForm", "1", TextRole::Title);
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    auto* ok = Tag(GradientButton(Tx(t, "AskPasswordForm", "2", "&Ok"), ButtonKind::Ok, this), t, "AskPasswordForm", "2");
    auto* cancel = Tag(GradientButton(Tx(t, "AskPasswordForm", "3", "&Cancel"), ButtonKind::Cancel, this), t, "AskPasswordForm", "3");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addLayout(ButtonRow({ok, cancel}));
    // Enter accepts whatever is in the box, even empty text.
    connect(edit_, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAskPsw::Open() {
    // Clears the last password so no earlier entry is shown or returned again.
    edit_->clear();
    edit_->setFocus();
}

std::optional<std::string> TFormAskPsw::Ask() {
    Open();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Cp(edit_->text());
}

}  // namespace quorix::client
