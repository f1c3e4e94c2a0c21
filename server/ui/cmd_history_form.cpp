/*
 * Lets the user pick an earlier console command from a modal list and puts it into the command
 * line. Ok or a double-click accepts the current row. Clear empties only the displayed list; the
 * history itself is cleared only if the dialog is then accepted with no rows.
 */
#include "server/ui/cmd_history_form.h"

#include "server/admin/console/command_history.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorix::server {

TCmdHistoryForm::TCmdHistoryForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("CmdHistoryForm");
    setModal(true);
    resize(420, 320);
    list_ = new QListWidget(this);
    clear_ = new QPushButton(this);
    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    ok_->setDefault(true);
    clear_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    connect(clear_, &QPushButton::clicked, list_, &QListWidget::clear);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TCmdHistoryForm::Localize);
}

void TCmdHistoryForm::Localize() {
    setWindowTitle(ui_.T("CmdHistoryForm", 1));
    clear_->setText(ui_.T("CmdHistoryForm", 2));
    ok_->setText(ui_.T("CmdHistoryForm", 3));
    cancel_->setText(ui_.T("CmdHistoryForm", 4));
}

void TCmdHistoryForm::ShowHistory(CommandHistory& history, QLineEdit* commandLine) {
    list_->clear();
    for (const std::string& entry : history.entries()) list_->addItem(ToQt(entry));
    // The last entry starts out current, so pressing Ok alone returns it.
    if (list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
    list_->setFocus();
    if (exec() != QDialog::Accepted) return;
    int row = list_->currentRow();
    // With rows but none current, nothing changes; with no rows, whether empty from the start or
    // cleared by the button, the history is cleared.
    if (list_->count() == 0 || row < 0) {
        if (list_->count() == 0) history.Clear();
        return;
    }
    // history.Select takes a 1-based position, so row 0 selects entry 1; the text it returns
    // replaces the command line.
    commandLine->setText(ToQt(history.Select(row + 1)));
}

}  // namespace quorix::server
