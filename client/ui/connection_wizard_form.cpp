#include "client/ui/connection_wizard_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "client/core/user_data.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "protocol/nickname.h"

namespace quorix::client {

namespace {
constexpr int kPortDigits = 5;
constexpr std::string_view kSection = "ConnectionWizardForm";
}  // namespace

TConnectionWizardForm::TConnectionWizardForm(const LanguageTable& t, std::function<int(int)> editServers,
                                             QWidget* parent)
    : QDialog(parent), editServers_(std::move(editServers)) {
    Tag(this, t, kSection, "1", TextRole::TitleSpaced);
    server_ = new QComboBox(this);
    server_->setMinimumWidth(260);
    list_ = new QPushButton(this);
    list_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Tag(list_, t, "ServersListForm", "13", TextRole::ToolTip);
    port_ = new QLineEdit(this);
    port_->setMaxLength(kPortDigits);
    port_->installEventFilter(new KeyFilter([](unsigned char c) { return (c >= '0' && c <= '9') || c == 8; }, nullptr, this));
    name_ = new QLineEdit(this);
    email_ = new QLineEdit(this);
    nick_ = new QLineEdit(this);
    nick_->setMaxLength(static_cast<int>(protocol::kLongestNickname));

    auto* network = Tag(new QGroupBox(this), t, kSection, "2", TextRole::Heading);
    auto* networkForm = new QFormLayout(network);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(server_, 1);
    serverRow->addWidget(list_);
    networkForm->addRow(TagLabel(network, t, kSection, "3", server_), serverRow);
    networkForm->addRow(TagLabel(network, t, kSection, "4", port_), port_);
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
    for (QPushButton* b : {ok_, cancel, help}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(network);
    layout->addWidget(personal);
    layout->addWidget(logon);
    layout->addLayout(ButtonRow({ok_, cancel, help}));

    for (QLineEdit* box : {port_, name_, email_, nick_}) connect(box, &QLineEdit::textChanged, this, &TConnectionWizardForm::Update);
    connect(server_, &QComboBox::currentIndexChanged, this, &TConnectionWizardForm::Update);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QPushButton::clicked, this, [this] {
        if (!user_ || !editServers_) return;
        const int row = editServers_(port_->text().toInt());
        FillServers(*user_, row >= 0 ? row : server_->currentIndex());
    });
}

void TConnectionWizardForm::FillServers(const userdata& user, int select) {
    server_->clear();
    for (const ServerEntry& e : user.servers) server_->addItem(Qs(FormatServerEntry(e)));
    server_->setCurrentIndex(select < server_->count() ? select : -1);
    Update();
}

void TConnectionWizardForm::Open(const userdata& user) {
    user_ = &user;
    FillServers(user, user.hostIndex - 1);
    port_->setText(user.port > 0 ? QString::number(user.port) : QString());
    name_->setText(Qs(user.name));
    email_->setText(Qs(user.email));
    nick_->setText(Qs(user.nickname));
    Update();
}

WizardFields TConnectionWizardForm::fields() const {
    return {server_->currentIndex(), Cp(port_->text()), Cp(name_->text()), Cp(email_->text()), Cp(nick_->text())};
}

void TConnectionWizardForm::Update() { ok_->setEnabled(WizardOkEnabled(fields())); }

void TConnectionWizardForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (ok_->isEnabled()) accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quorix::client
