/*
 * Defines a dialog built around one editable drop-down filled from a history file, and its two
 * uses: change topic and kick reason. The base constructor loads the history and fills the list.
 * Ok and Enter in the box both call the subclass's Confirm. That method fixes the result from the
 * typed text, adds the text to the history, rebuilds the list if it changed, and accepts. Each
 * subclass sets result_ in Open, so Run returns a defined value even when the dialog is cancelled.
 */
#include "client/ui/dialogs/history_combo_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/tools/dialog_rules.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

HistoryComboForm::HistoryComboForm(const QString& title, const QString& label, const QString& okText,
                                   const QString& cancelText, std::filesystem::path historyFile,
                                   QWidget* parent)
    : QDialog(parent), file_(std::move(historyFile)) {
    setWindowTitle(title);
    combo_ = new QComboBox(this);
    combo_->setEditable(true);
    // NoInsert stops Enter from adding the typed text to the combo; entries come only from the
    // HistoryList through Reload.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMinimumWidth(320);
    ok_ = GradientButton(okText, ButtonKind::Ok, this);
    auto* cancel = GradientButton(cancelText, ButtonKind::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    if (!label.isEmpty()) layout->addWidget(new QLabel(label, this));
    layout->addWidget(combo_);
    layout->addLayout(ButtonRow({ok_, cancel}));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, [this] { Confirm(); });
    // Loads before the first Reload, so the list shows the file's entries when the dialog first
    // opens.
    history_.Load(file_);
    Reload();
}

// Rebuilds the drop-down from scratch, so it matches the history list one-to-one, in the history's
// order.
void HistoryComboForm::Reload() {
    combo_->clear();
    for (const std::string& entry : history_.entries()) combo_->addItem(QsKept(entry));
}

void HistoryComboForm::ShowText(const QString& text) {
    combo_->setEditText(text);
    // Selecting all lets the first keystroke replace the shown text.
    combo_->lineEdit()->selectAll();
    combo_->setFocus();
}

TChangeTopicForm::TChangeTopicForm(const LanguageTable& t, const std::filesystem::path& temp, QWidget* parent)
    : HistoryComboForm(Tx(t, "ChangeTopicForm", "1", "Change channel topic"), QString(),
                       Tx(t, "ChangeTopicForm", "2", "&Ok"), Tx(t, "ChangeTopicForm", "3", "&Cancel"),
                       temp / kTopicsHistoryFile, parent) {}

void TChangeTopicForm::Open(const std::string& topic) {
    // Set before the dialog runs, so a cancel leaves the opener's own topic as the result.
    result_ = topic;
    ShowText(Qu(topic));
}

std::string TChangeTopicForm::Run(const std::string& topic) {
    Open(topic);
    exec();
    return result_;
}

void TChangeTopicForm::Confirm() {
    // The text is read before Add and Reload: Reload clears the combo, which would change
    // currentText.
    result_ = Ut(combo()->currentText());
    // Only the in-memory list grows here; the file is written through SaveHistory.
    if (history().Add(Kept(combo()->currentText()))) Reload();
    accept();
}

TKickUserForm::TKickUserForm(const LanguageTable& t, const std::filesystem::path& temp, QWidget* parent)
    : HistoryComboForm(Tx(t, "KickUserForm", "4", "Kick user from channel"),
                       Tx(t, "KickUserForm", "1", "&Enter kick reason:"), Tx(t, "KickUserForm", "2", "&Ok"),
                       Tx(t, "KickUserForm", "3", "&Cancel"), temp / kKicksHistoryFile, parent) {}

void TKickUserForm::Open() {
    // Cleared so a cancelled run never returns the previous reason.
    result_.clear();
    ShowText(QString());
}

std::string TKickUserForm::Run() {
    Open();
    exec();
    return result_;
}

void TKickUserForm::Confirm() {
    // Captured before Reload clears the combo and its text.
    const std::string typed = Ut(combo()->currentText());
    if (history().Add(Kept(combo()->currentText()))) Reload();
    result_ = KickReasonResult(typed);
    // The file is written on each confirm, but never while the list is empty.
    if (!history().entries().empty()) history().Save(historyFile());
    accept();
}

// Escape, Cancel and closing all pass through reject, so every way out but Ok leaves an empty
// result.
void TKickUserForm::reject() {
    result_.clear();
    QDialog::reject();
}

}  // namespace quorix::client
