/*
 * A nickname dialog whose box is capped at the protocol's longest nickname and filtered key by
 * key, with Ok enabled only while the box holds text. Run seeds result_ with the current name, so
 * cancelling returns it unchanged and only Confirm replaces it.
 */
#include "client/ui/dialogs/change_nick_form.h"

#include "client/ui/looks.h"

#include <QVBoxLayout>

#include "client/tools/dialog_rules.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/ui_texts.h"
#include "protocol/nickname.h"

namespace quorix::client {

TChangeNickForm::TChangeNickForm(const LanguageTable& t, QWidget* parent) : QDialog(parent) {
    Tag(this, t, "ChangeNickForm", "1", TextRole::Title);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(static_cast<int>(protocol::kLongestNickname));
    ok_ = Tag(GradientButton(Tx(t, "ChangeNickForm", "2", "&Ok"), ButtonKind::Ok, this), t, "ChangeNickForm", "2");
    auto* cancel = Tag(GradientButton(Tx(t, "ChangeNickForm", "3", "&Cancel"), ButtonKind::Cancel, this), t, "ChangeNickForm", "3");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addLayout(ButtonRow({ok_, cancel}));
    ok_->setDefault(true);
    // Every key first disables "Ok"; a refused key then leaves it so.
    edit_->installEventFilter(new KeyFilter(NickKeyAllowed, [this] { ok_->setEnabled(false); }, this));
    // Accepted keys change the text, and Ok comes back here whenever the box is not empty.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        // Enter follows the same rule as the button, so an empty box cannot confirm.
        if (ok_->isEnabled()) Confirm();
    });
    connect(ok_, &QPushButton::clicked, this, &TChangeNickForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(260, 80);
}

void TChangeNickForm::Open(const std::string& current) {
    result_ = current;
    edit_->setText(Qs(current));
    edit_->selectAll();
    edit_->setFocus();
    // An empty current name opens with Ok disabled.
    ok_->setEnabled(!current.empty());
}

std::string TChangeNickForm::Run(const std::string& current) {
    Open(current);
    exec();
    return result_;
}

void TChangeNickForm::Confirm() {
    // The text is converted with Cp as it stands, without trimming.
    result_ = Cp(edit_->text());
    accept();
}

}  // namespace quorix::client
