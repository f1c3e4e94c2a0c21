/*
 * Builds a modal dialog that collects an operator name and an e-mail gate, and adds a read-only
 * code row only for the Add kind. Run loads the values, sets the Ok state and blocks in exec;
 * afterwards the caller reads name() and gate(). Every edit of either field calls UpdateOk, which
 * asks ProviderDialogAcceptable whether both texts together may be accepted. An event filter on
 * the gate field screens each key press through GateKeyAccepted. Texts come from ServerUi by
 * section and key and are set again whenever the language changes.
 */
#include "server/ui/mob_prov_form.h"

#include "server/admin/sms/provider_numbering.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorix::server {

// Only the Add kind creates the code label and its caption; for Settings both stay null, and
// Localize and Run check for that before using them.
TMobProvForm::TMobProvForm(ServerUi& ui, Kind kind, QWidget* parent) : QDialog(parent), ui_(ui), kind_(kind) {
    setObjectName(kind == Kind::Add ? "AddMobProv" : "MobProvSettingsForm");
    setModal(true);
    auto* form = new QFormLayout;
    if (kind == Kind::Add) {
        codeCaption_ = new QLabel(this);
        code_ = new QLabel(this);
        form->addRow(codeCaption_, code_);
    }
    name_ = new QLineEdit(this);
    name_->setMaxLength(128);
    gate_ = new QLineEdit(this);
    gate_->setMaxLength(128);
    // Routes the gate field's key presses through eventFilter below before the field sees them.
    gate_->installEventFilter(this);
    nameCaption_ = new QLabel(this);
    nameCaption_->setBuddy(name_);
    gateCaption_ = new QLabel(this);
    gateCaption_->setBuddy(gate_);
    hint_ = new QLabel(this);
    hint_->setStyleSheet("QLabel { color: gray; }");
    form->addRow(nameCaption_, name_);
    form->addRow(gateCaption_, gate_);
    form->addRow(QString(), hint_);
    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // Neither button is auto-default, so Enter in the name field presses nothing; Enter in the
    // gate is handled by eventFilter instead.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, &TMobProvForm::UpdateOk);
    connect(gate_, &QLineEdit::textChanged, this, &TMobProvForm::UpdateOk);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 170);
    // Localize needs every label and button created above, so it runs last; the connection then
    // keeps the texts current after a language switch.
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TMobProvForm::Localize);
}

// For example, T(6) for the Ok button reads key 6 of "AddMobProv" or key 5 of
// "MobProvSettingsForm".
QString TMobProvForm::T(int key) const {
    // The settings dialog has no code line, so its keys are one lower.
    return kind_ == Kind::Add ? ui_.T("AddMobProv", key) : ui_.T("MobProvSettingsForm", key - 1);
}

void TMobProvForm::Localize() {
    // Both sections keep the title at key 1, so the title bypasses T, which would ask the settings
    // section for key 0.
    setWindowTitle(kind_ == Kind::Add ? ui_.T("AddMobProv", 1) : ui_.T("MobProvSettingsForm", 1));
    if (codeCaption_) codeCaption_->setText(T(2));
    nameCaption_->setText(T(3));
    gateCaption_->setText(T(4));
    hint_->setText(T(5));
    ok_->setText(T(6));
    cancel_->setText(T(7));
}

bool TMobProvForm::Run(const QString& code, const QString& name, const QString& gate) {
    if (code_) code_->setText(code);
    name_->setText(name);
    gate_->setText(gate);
    // Setting the texts fires textChanged only if they differ from the last run, so UpdateOk is
    // called explicitly to get the Ok state right every time.
    UpdateOk();
    name_->setFocus();
    return exec() == QDialog::Accepted;
}

QString TMobProvForm::name() const { return name_->text(); }
QString TMobProvForm::gate() const { return gate_->text(); }

void TMobProvForm::UpdateOk() {
    // Ok is enabled only while the shared acceptance rule passes for both current texts.
    ok_->setEnabled(ProviderDialogAcceptable(FromQt(name_->text()), FromQt(gate_->text())));
}

// The gate takes only the characters of an e-mail gate; Enter acts as Ok
// when Ok is enabled.
bool TMobProvForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gate_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed whether or not Ok is enabled, so it never reaches the dialog's default
        // handling.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (ok_->isEnabled()) accept();
            return true;
        }
        // Backspace and Escape pass through, so deleting still works and Escape still reaches the
        // dialog's reject.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape) return false;
        QString text = key->text();
        if (text.isEmpty()) return false;  // cursor movement
        // A single refused character blocks the whole key press; anything above 0x7f is refused
        // before the narrowing cast, so only ASCII reaches GateKeyAccepted.
        for (QChar c : text)
            if (c.unicode() > 0x7f || !GateKeyAccepted(static_cast<char>(c.unicode()))) return true;
        return false;
    }
    // Other objects and other events get the default filtering.
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorix::server
