/*
 * Edits one operator account in a modal dialog. SetAccount copies a toperator into the widgets.
 * Run offers names taken from the live server state and shows the dialog, and Account reads the
 * widgets back into a new toperator. The account's channels travel as one string, with each name
 * followed by a '\x08' byte, while the list widget holds them one per row. Choosing administrator
 * disables the three match flags. Every text comes from the "AddOpForm" text section through
 * texts_ and is set again whenever the UI language changes.
 */
#include "server/ui/add_op_form.h"

#include "common/text.h"
#include "server/core/server_engine.h"
#include "server/ui/editable_combo.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorix::server {

TAddOpForm::TAddOpForm(ServerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setObjectName("AddOpForm");
    setModal(true);
    nickname_ = NewEditableCombo(this);
    address_ = NewEditableCombo(this);
    host_ = NewEditableCombo(this);
    channels_ = new QListWidget(this);
    channel_ = NewEditableCombo(this);
    // The number given to texts_.Add is the widget's key in the "AddOpForm" text section (the
    // window title uses key 1); Localize applies these texts through texts_.
    addChannel_ = texts_.Add(new QPushButton(this), 6);
    removeChannel_ = texts_.Add(new QPushButton(this), 7);
    connect(addChannel_, &QPushButton::clicked, this, &TAddOpForm::AddChannel);
    connect(removeChannel_, &QPushButton::clicked, this, &TAddOpForm::RemoveChannel);

    modeGroup_ = texts_.Add(new QGroupBox(this), 8);
    simple_ = texts_.Add(new QRadioButton(modeGroup_), 9);
    admin_ = texts_.Add(new QRadioButton(modeGroup_), 10);
    auto* modeLayout = new QVBoxLayout(modeGroup_);
    modeLayout->addWidget(simple_);
    modeLayout->addWidget(admin_);
    // Only admin_ is watched: the two radio buttons share one group, so any change of mode flips
    // admin_, and one connection sees both directions.
    connect(admin_, &QRadioButton::toggled, this, &TAddOpForm::UserModeChanged);

    flagsGroup_ = texts_.Add(new QGroupBox(this), 11);
    auto* flagsLayout = new QVBoxLayout(flagsGroup_);
    for (int i = 0; i < 3; ++i) {
        // Checkbox i takes key 12 + i, so the nickname, address and host flags use keys 12, 13 and
        // 14, matching the flag(index) order.
        flags_[i] = texts_.Add(new QCheckBox(flagsGroup_), 12 + i);
        flagsLayout->addWidget(flags_[i]);
    }

    ok_ = texts_.Add(new QPushButton(this), 15);
    cancel_ = texts_.Add(new QPushButton(this), 16);
    help_ = texts_.Add(new QPushButton(this), 17);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(texts_.Caption(this, 2, nickname_), 0, 0);
    grid->addWidget(nickname_, 0, 1);
    grid->addWidget(texts_.Caption(this, 3, address_), 1, 0);
    grid->addWidget(address_, 1, 1);
    grid->addWidget(texts_.Caption(this, 4, host_), 2, 0);
    grid->addWidget(host_, 2, 1);
    grid->addWidget(texts_.Caption(this, 5, channels_), 3, 0, Qt::AlignTop);
    auto* channelButtons = new QVBoxLayout;
    channelButtons->addWidget(channel_);
    channelButtons->addWidget(addChannel_);
    channelButtons->addWidget(removeChannel_);
    channelButtons->addStretch();
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(channels_, 1);
    channelRow->addLayout(channelButtons);
    grid->addLayout(channelRow, 3, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(modeGroup_);
    groups->addWidget(flagsGroup_);
    grid->addLayout(groups, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(460, 420);
    // Clear selects simple user and unchecks every flag before the first showing, so a new form
    // starts with the flags enabled and empty.
    Clear();
    Localize();
    // Localize runs again on each languageChanged, so the form follows the current language even
    // while hidden.
    connect(&ui, &ServerUi::languageChanged, this, &TAddOpForm::Localize);
}

void TAddOpForm::Localize() {
    setWindowTitle(ui_.T("AddOpForm", 1));
    texts_.Localize(ui_);
}

void TAddOpForm::Clear() {
    for (QComboBox* box : {nickname_, address_, host_, channel_}) {
        box->clear();
        box->setEditText(QString());
    }
    channels_->clear();
    for (QCheckBox* box : flags_) box->setChecked(false);
    simple_->setChecked(true);
}

void TAddOpForm::SetAccount(const toperator& account) {
    nickname_->setEditText(ToQt(account.nickname));
    address_->setEditText(ToQt(account.address));
    host_->setEditText(ToQt(account.hostName));
    channels_->clear();
    // Splits the '\x08'-separated list: "lobby\x08news\x08" gives rows "lobby" and "news". Empty
    // pieces, such as those between doubled separators, are skipped, and a last name without a
    // trailing separator is still added.
    std::string_view rest = account.channels;
    while (!rest.empty()) {
        std::size_t sep = rest.find('\x08');
        std::string_view name = rest.substr(0, sep);
        if (!name.empty()) channels_->addItem(ToQt(name));
        // When no separator remains, rest becomes empty and the loop ends.
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    }
    flags_[0]->setChecked(account.matchNick);
    flags_[1]->setChecked(account.matchAddress);
    flags_[2]->setChecked(account.matchHost);
    (account.isAdmin ? admin_ : simple_)->setChecked(true);
    // Called directly because setChecked emits toggled only when admin_ changes state; loading an
    // account with the mode the form already shows would otherwise leave the flag boxes' enabled
    // state as it was.
    UserModeChanged();
}

toperator TAddOpForm::Account() const {
    toperator account;
    account.nickname = FromQt(nickname_->currentText());
    account.address = FromQt(address_->currentText());
    account.hostName = FromQt(host_->currentText());
    // Every name, the last one included, gets a trailing '\x08', so rows "lobby" and "news" become
    // "lobby\x08news\x08", which SetAccount reads back into the same rows; an empty list gives an
    // empty string.
    for (int i = 0; i < channels_->count(); ++i) account.channels += FromQt(channels_->item(i)->text()) + '\x08';
    // The flags are stored as 1 or 0 even while disabled for an administrator, so their checked
    // state is kept in the account.
    account.isAdmin = admin_->isChecked() ? 1 : 0;
    account.matchNick = flags_[0]->isChecked() ? 1 : 0;
    account.matchAddress = flags_[1]->isChecked() ? 1 : 0;
    account.matchHost = flags_[2]->isChecked() ? 1 : 0;
    return account;
}

bool TAddOpForm::Run() {
    // The offered choices are rebuilt from the current server state on every run, before the modal
    // loop starts.
    OfferChoices();
    return exec() == QDialog::Accepted;
}

void TAddOpForm::OfferChoices() {
    const ServerState& state = ui_.engine().state();
    QStringList nicks, addresses, hosts, channelNames;
    // Nicknames are appended as they come; each address and host is added only once, compared by
    // exact QString equality.
    for (const auto& u : state.users()) {
        nicks.append(ToQt(u->nickname));
        QString address = ToQt(u->address);
        QString host = ToQt(u->hostName);
        if (!addresses.contains(address)) addresses.append(address);
        if (!hosts.contains(host)) hosts.append(host);
    }
    for (const auto& c : state.channels()) channelNames.append(ToQt(c->name));
    OfferItems(nickname_, nicks);
    OfferItems(address_, addresses);
    OfferItems(host_, hosts);
    OfferItems(channel_, channelNames);
}

void TAddOpForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the nickname only after the base class has shown the dialog, so each showing
    // starts at the first field.
    nickname_->setFocus();
}

void TAddOpForm::AddChannel() {
    QString name = channel_->currentText();
    std::string bytes = FromQt(name);
    bool listed = false;
    for (int i = 0; i < channels_->count(); ++i)
        if (text::EqualsNoCase1251(FromQt(channels_->item(i)->text()), bytes)) listed = true;
    // An empty edit text adds nothing. Focus returns to the edit box either way, so several
    // channels can be entered one after another.
    if (!name.isEmpty() && !listed) channels_->addItem(name);
    channel_->setFocus();
}

void TAddOpForm::RemoveChannel() {
    QListWidgetItem* item = channels_->currentItem();
    // Nothing happens unless the current row is also selected; a current but unselected row stays.
    if (!item || !item->isSelected()) return;
    // Deleting a QListWidgetItem also removes it from its list.
    delete item;
    // The first remaining row becomes current, so the next removal needs no new click.
    if (channels_->count() > 0) channels_->setCurrentRow(0);
}

void TAddOpForm::UserModeChanged() {
    bool simple = !admin_->isChecked();
    // The group and each box are disabled for an administrator and enabled for a simple user;
    // their checked states are left untouched.
    flagsGroup_->setEnabled(simple);
    for (QCheckBox* box : flags_) box->setEnabled(simple);
}

}  // namespace quorix::server
