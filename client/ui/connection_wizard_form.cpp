/*
 * Builds the connection dialog: a server combo with a list button, the port, a secure flag with
 * its own port, name, e-mail and nickname, and Ok/Cancel/Help. Open binds the dialog to a
 * userdata, fills the server rows and fills the fields. Every edit, toggle or server change ends
 * in Update, which passes fields() and the server list to WizardMissing. Ok is enabled only when
 * nothing is missing, and the hint line names whatever is. Choosing a listed row runs
 * ShowServerSecurity, which copies that server's secure port into the check box and port box.
 * user_ is kept as a pointer, so the userdata passed to Open must outlive the dialog's use of it.
 */
#include "client/ui/connection_wizard_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "client/core/user_data.h"
#include "client/settings/server_address.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "protocol/nickname.h"

namespace quorix::client {

namespace {
// This limits the typed length only: "99999" still fits, so the value itself is not bounded here.
constexpr int kPortDigits = 5;
// Update writes the same section name out in full for its own texts.
constexpr std::string_view kSection = "ConnectionWizardForm";
}  // namespace

TConnectionWizardForm::TConnectionWizardForm(const LanguageTable& t, std::function<int(int)> editServers,
                                             QWidget* parent)
    : QDialog(parent), editServers_(std::move(editServers)), texts_(t) {
    Tag(this, t, kSection, "1", TextRole::TitleSpaced);
    server_ = new QComboBox(this);
    server_->setMinimumWidth(260);
    // A server not in the list can be typed: "address" or "address name".
    server_->setEditable(true);
    // NoInsert keeps a typed server out of the rows, so row indices stay aligned with
    // user.servers, which ShowServerSecurity relies on.
    server_->setInsertPolicy(QComboBox::NoInsert);
    secure_ = Tag(new QCheckBox(this), t, kSection, "13");
    // The box starts with the default secure port before any server is shown.
    securePort_ = new QLineEdit(QString::number(kDefaultSecurePort), this);
    securePort_->setMaxLength(kPortDigits);
    // Only the digits and backspace (code 8) pass the key filter; the port box below uses the same
    // rule.
    securePort_->installEventFilter(new KeyFilter([](unsigned char c) { return (c >= '0' && c <= '9') || c == 8; }, nullptr, this));
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    list_ = new QPushButton(this);
    list_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Tag(list_, t, "ServersListForm", "13", TextRole::ToolTip);
    port_ = new QLineEdit(this);
    port_->setMaxLength(kPortDigits);
    port_->installEventFilter(new KeyFilter([](unsigned char c) { return (c >= '0' && c <= '9') || c == 8; }, nullptr, this));
    name_ = new QLineEdit(this);
    email_ = new QLineEdit(this);
    nick_ = new QLineEdit(this);
    // A nickname longer than the protocol allows cannot be typed.
    nick_->setMaxLength(static_cast<int>(protocol::kLongestNickname));

    auto* network = Tag(new QGroupBox(this), t, kSection, "2", TextRole::Heading);
    auto* networkForm = new QFormLayout(network);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(server_, 1);
    serverRow->addWidget(list_);
    networkForm->addRow(TagLabel(network, t, kSection, "3", server_), serverRow);
    networkForm->addRow(TagLabel(network, t, kSection, "4", port_), port_);
    networkForm->addRow(secure_);
    networkForm->addRow(TagLabel(network, t, kSection, "14", securePort_), securePort_);
    auto* personal = Tag(new QGroupBox(this), t, kSection, "5", TextRole::Heading);
    auto* personalForm = new QFormLayout(personal);
    personalForm->addRow(TagLabel(personal, t, kSection, "6", name_), name_);
    personalForm->addRow(TagLabel(personal, t, kSection, "7", email_), email_);
    auto* logon = Tag(new QGroupBox(this), t, kSection, "8", TextRole::Heading);
    auto* logonForm = new QFormLayout(logon);
    logonForm->addRow(TagLabel(logon, t, kSection, "9", nick_), nick_);

    ok_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "10");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, kSection, "11");
    auto* help = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "12");
    // With autoDefault off, a focused Cancel or Help button does not catch Return; keyPressEvent
    // decides what Return does instead.
    for (QPushButton* b : {ok_, cancel, help}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(network);
    layout->addWidget(personal);
    layout->addWidget(logon);
    layout->addWidget(hint_);
    layout->addLayout(ButtonRow({ok_, cancel, help}));

    for (QLineEdit* box : {port_, name_, email_, nick_, securePort_})
        connect(box, &QLineEdit::textChanged, this, &TConnectionWizardForm::Update);
    // A row change resets the secure settings from that server (and then calls Update). A typed
    // server only calls Update, so typing leaves the secure settings as they are.
    connect(server_, &QComboBox::currentIndexChanged, this, &TConnectionWizardForm::ShowServerSecurity);
    connect(server_, &QComboBox::editTextChanged, this, &TConnectionWizardForm::Update);
    connect(secure_, &QCheckBox::toggled, this, &TConnectionWizardForm::Update);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The button does nothing before Open or without a callback. The typed port is handed over; a
    // returned row is selected, and -1 keeps the current row. The rows are refilled either way,
    // from the same userdata.
    connect(list_, &QPushButton::clicked, this, [this] {
        if (!user_ || !editServers_) return;
        const int row = editServers_(port_->text().toInt());
        FillServers(*user_, row >= 0 ? row : server_->currentIndex());
    });
}

void TConnectionWizardForm::FillServers(const userdata& user, int select) {
    // clear and addItem can emit currentIndexChanged and run ShowServerSecurity midway. The
    // explicit call at the end makes the secure fields follow the final row even when
    // setCurrentIndex did not change it.
    server_->clear();
    for (const ServerEntry& e : user.servers) server_->addItem(Qs(FormatServerEntry(e)));
    // A row past the end becomes -1, meaning nothing is selected. For example, select 2 with two
    // rows gives -1.
    server_->setCurrentIndex(select < server_->count() ? select : -1);
    ShowServerSecurity();
}

void TConnectionWizardForm::ShowServerSecurity() {
    const int row = server_->currentIndex();
    // With no user, or a row outside the list (a typed server included), the port is 0, meaning
    // not secure.
    const int securePort = user_ && row >= 0 && row < static_cast<int>(user_->servers.size()) ? user_->servers[row].securePort : 0;
    secure_->setChecked(securePort > 0);
    // The box always holds a number: the server's own secure port, or the default when the server
    // has none.
    securePort_->setText(QString::number(securePort > 0 ? securePort : kDefaultSecurePort));
    Update();
}

void TConnectionWizardForm::Open(const userdata& user) {
    user_ = &user;
    // hostIndex counts from 1 and rows count from 0: hostIndex 3 selects row 2, and hostIndex 0
    // selects nothing.
    FillServers(user, user.hostIndex - 1);
    // A port of 0 or less shows an empty box rather than "0".
    port_->setText(user.port > 0 ? QString::number(user.port) : QString());
    name_->setText(Qs(user.name));
    email_->setText(Qs(user.email));
    nick_->setText(Qs(user.nickname));
    // Called explicitly so that Ok and the hint are right even when no field signal fired.
    Update();
}

WizardFields TConnectionWizardForm::fields() const {
    // The order here must match the members of WizardFields. The row is -1 for a typed server,
    // whose text is sent trimmed.
    return {server_->currentIndex(), Cp(port_->text()),          Cp(name_->text()),
            Cp(email_->text()),      Cp(nick_->text()),          Cp(server_->currentText().trimmed()),
            secure_->isChecked(),    Cp(securePort_->text())};
}

void TConnectionWizardForm::Update() {
    static const std::vector<ServerEntry> kNone;
    // Before Open the check runs against an empty server list.
    const std::vector<WizardField> missing = WizardMissing(user_ ? user_->servers : kNone, fields());
    ok_->setEnabled(missing.empty());
    // The secure port box is disabled while secure is off, but its text still goes into fields().
    securePort_->setEnabled(secure_->isChecked());
    QStringList words;
    // For example, a missing Port and Nickname give "Still needed: the TCP port, a nickname" with
    // the built-in texts.
    for (WizardField f : missing) {
        switch (f) {
            case WizardField::Server: words << Tx(texts_, "ConnectionWizardForm", "16", "a server"); break;
            case WizardField::Port: words << Tx(texts_, "ConnectionWizardForm", "17", "the TCP port"); break;
            case WizardField::Name: words << Tx(texts_, "ConnectionWizardForm", "18", "your name"); break;
            case WizardField::Nickname: words << Tx(texts_, "ConnectionWizardForm", "19", "a nickname"); break;
            case WizardField::SecurePort: words << Tx(texts_, "ConnectionWizardForm", "20", "the secure port"); break;
        }
    }
    hint_->setText(missing.empty() ? QString()
                                   : Tx(texts_, "ConnectionWizardForm", "15", "Still needed: %1").arg(words.join(", ")));
}

void TConnectionWizardForm::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are always consumed and accept only while Ok is enabled, so an incomplete
    // form cannot be submitted from the keyboard. Other keys, Escape among them, go on to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ok_->isEnabled()) accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quorix::client
