/*
 * Dialog for entering an AutoChannel: a name typed or picked from the current channels, a topic,
 * and a general or protected type, where protected needs a password. Typed names are held to the
 * bytes ChannelNameByteAllowed lets through. OK stays disabled until there is a name, and for a
 * protected channel a password. SetEntry fills the fields, Run prepares and shows the dialog, and
 * Entry reads the result back.
 */
#include "server/ui/add_channel_form.h"

#include "server/core/server_engine.h"
#include "server/ui/editable_combo.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorix::server {

// A fixed list of allowed single byte values, tested on the byte FromQt gives for a typed
// character; everything else is refused.
bool ChannelNameByteAllowed(unsigned char b) {
    return b == 0x08 || b == 0x20 || b == 0x21 || (b >= 0x23 && b <= 0x25) || (b >= 0x28 && b <= 0x2A) ||
           (b >= 0x2C && b <= 0x3B) || b == 0x3D || b == 0x3F || (b >= 0x41 && b <= 0x5A) || b == 0x5C ||
           b == 0x5E || b == 0x5F || (b >= 0x61 && b <= 0x7A) || b == 0xAF || b == 0xB2 || b == 0xB3 ||
           b == 0xBF || b >= 0xC0;
}

TAddChannelForm::TAddChannelForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("AddChannelForm");
    setModal(true);
    name_ = NewEditableCombo(this);
    // The filter sees key presses on the name's edit line before the line does.
    name_->lineEdit()->installEventFilter(this);
    topic_ = new QLineEdit(this);
    typeGroup_ = texts_.Add(new QGroupBox(this), 4);
    general_ = texts_.Add(new QRadioButton(typeGroup_), 5);
    protected_ = texts_.Add(new QRadioButton(typeGroup_), 6);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    passwordLabel_ = texts_.Caption(this, 7, password_);
    auto* typeLayout = new QVBoxLayout(typeGroup_);
    typeLayout->addWidget(general_);
    typeLayout->addWidget(protected_);
    auto* passwordRow = new QHBoxLayout;
    // The password row is indented under the radio buttons.
    passwordRow->setContentsMargins(20, 0, 0, 0);
    passwordRow->addWidget(passwordLabel_);
    passwordRow->addWidget(password_, 1);
    typeLayout->addLayout(passwordRow);

    ok_ = texts_.Add(new QPushButton(this), 8);
    cancel_ = texts_.Add(new QPushButton(this), 9);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(general_, &QRadioButton::clicked, this, &TAddChannelForm::TypeChosen);
    connect(protected_, &QRadioButton::clicked, this, &TAddChannelForm::TypeChosen);
    connect(name_, &QComboBox::editTextChanged, this, &TAddChannelForm::UpdateOk);
    connect(password_, &QLineEdit::textChanged, this, &TAddChannelForm::UpdateOk);

    auto* form = new QFormLayout;
    form->addRow(texts_.Caption(this, 2, name_), name_);
    form->addRow(texts_.Caption(this, 3, topic_), topic_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(typeGroup_);
    layout->addLayout(buttons);
    resize(400, 260);
    // Clear runs before Localize and leaves an empty name, the general type and a disabled, empty
    // password, so OK starts disabled.
    Clear();
    Localize();
    connect(&ui, &ServerUi::languageChanged, this, &TAddChannelForm::Localize);
}

void TAddChannelForm::Localize() {
    setWindowTitle(ui_.T("AddChannelForm", 1));
    texts_.Localize(ui_);
}

void TAddChannelForm::Clear() {
    name_->clear();
    name_->setEditText(QString());
    topic_->clear();
    password_->clear();
    general_->setChecked(true);
    TypeChosen();
    UpdateOk();
}

void TAddChannelForm::SetEntry(const AutoChannel& entry) {
    name_->setEditText(ToQt(entry.name));
    topic_->setText(ToQt(entry.topic));
    password_->setText(ToQt(entry.key));
}

AutoChannel TAddChannelForm::Entry() const {
    // The key is kept only for a protected channel; a general one gets an empty key whatever the
    // password field holds.
    return AutoChannel{FromQt(name_->currentText()), FromQt(topic_->text()),
                       protected_->isChecked() ? FromQt(password_->text()) : std::string()};
}

bool TAddChannelForm::Run() {
    // Offers each current channel name once, even when the table lists a name more than once.
    QStringList names;
    for (const auto& c : ui_.engine().state().channels()) {
        QString name = ToQt(c->name);
        if (!names.contains(name)) names.append(name);
    }
    OfferItems(name_, names);
    (password_->text().isEmpty() ? general_ : protected_)->setChecked(true);
    bool wasProtected = protected_->isChecked();
    password_->setEnabled(wasProtected);
    passwordLabel_->setEnabled(wasProtected);
    UpdateOk();
    return exec() == QDialog::Accepted;
}

void TAddChannelForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    name_->setFocus();
}

void TAddChannelForm::TypeChosen() {
    bool keyed = protected_->isChecked();
    // Going back to general throws the password away, so a later switch to protected starts empty.
    if (!keyed) password_->clear();
    password_->setEnabled(keyed);
    passwordLabel_->setEnabled(keyed);
    // Focus moves only when the dialog is shown; Clear calls this during construction.
    if (keyed && isVisible()) password_->setFocus();
    UpdateOk();
}

void TAddChannelForm::UpdateOk() {
    bool named = !name_->currentText().isEmpty();
    // Protected with an empty password keeps OK disabled even when there is a name.
    ok_->setEnabled(named && (!protected_->isChecked() || !password_->text().isEmpty()));
}

// Only the allowed bytes reach the name; every other key, Enter included,
// is dropped.
bool TAddChannelForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
        // Editing keys pass without checks.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape)
            return false;
        QString text = key->text();
        if (text.isEmpty()) return false;  // cursor movement, delete and the like
        for (QChar c : text) {
            std::string bytes = FromQt(QString(c));
            // A "?" that came from some other character counts as unmappable.
            bool unmappable = bytes == "?" && c != QLatin1Char('?');
            // One refused character drops the whole key press, even when its text holds several
            // characters.
            if (bytes.size() != 1 || unmappable || !ChannelNameByteAllowed(static_cast<unsigned char>(bytes[0])))
                return true;
        }
        return false;
    }
    // Other widgets and event types go to the dialog's own filter.
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorix::server
