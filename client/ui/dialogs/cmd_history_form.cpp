/*
 * Lets the user pick a command from the shared history or clear it. Open lists the entries oldest
 * first with the newest selected. Confirm returns the 1-based position of the chosen row, and
 * every way of cancelling gives -1. Clearing takes two steps: the button only empties the list,
 * and the next Ok finds no row and clears the history itself.
 */
#include "client/ui/dialogs/cmd_history_form.h"

#include "client/ui/looks.h"

#include <QVBoxLayout>

#include "client/core/command_history.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

TCmdHistoryForm::TCmdHistoryForm(const LanguageTable& t, CommandHistory& history, QWidget* parent)
    : QDialog(parent), history_(history) {
    Tag(this, t, "CmdHistoryForm", "1", TextRole::Title);
    list_ = new QListWidget(this);
    auto* ok = Tag(GradientButton(Tx(t, "CmdHistoryForm", "2", "&Ok"), ButtonKind::Ok, this), t, "CmdHistoryForm", "2");
    auto* cancel = Tag(GradientButton(Tx(t, "CmdHistoryForm", "3", "&Cancel"), ButtonKind::Cancel, this), t, "CmdHistoryForm", "3");
    clear_ = Tag(GradientButton(Tx(t, "CmdHistoryForm", "4", "Clear &history"), ButtonKind::Other, this), t, "CmdHistoryForm", "4");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    auto* row = ButtonRow({ok, cancel});
    // Inserted at 0, ahead of the row's stretch, so this button sits at the left and Ok and Cancel
    // at the right.
    row->insertWidget(0, clear_);
    layout->addLayout(row);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TCmdHistoryForm::Confirm);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TCmdHistoryForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &TCmdHistoryForm::reject);
    // The history itself is emptied only when "Ok" follows.
    connect(clear_, &QPushButton::clicked, this, [this] {
        list_->clear();
        result_ = -1;
    });
    resize(360, 300);
}

void TCmdHistoryForm::Open() {
    result_ = -1;
    list_->clear();
    for (const std::string& entry : history_.entries()) list_->addItem(Qu(entry));
    // Selecting the last row makes the newest command the default choice.
    if (list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
    list_->setFocus();
}

int TCmdHistoryForm::Run() {
    Open();
    exec();
    return result_;
}

void TCmdHistoryForm::Confirm() {
    if (list_->currentItem() && list_->count() > 0) {
        // Row 0 becomes 1, so a chosen entry never gives 0.
        result_ = list_->currentRow() + 1;
    } else {
        result_ = -1;
        // Any Ok without a current row clears the stored history, not only one that follows the
        // clear button.
        history_.Clear();
    }
    accept();
}

void TCmdHistoryForm::reject() {
    // Both Escape and the Cancel button reach here, so neither can return a choice.
    result_ = -1;
    QDialog::reject();
}

}  // namespace quorix::client
