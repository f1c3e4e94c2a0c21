/*
 * Collects what is needed to create a channel: name, topic, type and password, and the auto-join
 * choice. The name box offers earlier names, loaded once from a file in the temporary folder.
 * Confirm adds a new name to the in-memory list and the box, while writing the file waits for
 * SaveHistory. Open resets every field, both from the constructor and on each Run, so Run returns
 * an empty result when cancelled.
 */
#include "client/ui/dialogs/create_channel_form.h"

#include "client/ui/looks.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/tools/dialog_rules.h"
#include "client/tools/pictures.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

TCreateChannelForm::TCreateChannelForm(const LanguageTable& t, const std::filesystem::path& temp,
                                       QWidget* parent)
    : QDialog(parent), file_(temp / kChannelsHistoryFile) {
    Tag(this, t, "CreateChannelForm", "1", TextRole::Title);
    name_ = new QComboBox(this);
    name_->setEditable(true);
    name_->setInsertPolicy(QComboBox::NoInsert);
    name_->lineEdit()->installEventFilter(new KeyFilter(ChannelNameKeyAllowed, nullptr, this));
    topic_ = new QLineEdit(this);
    auto* type = Tag(new QGroupBox(this), t, "CreateChannelForm", "4", TextRole::Heading);
    general_ = Tag(new QRadioButton(type), t, "CreateChannelForm", "5");
    protected_ = Tag(new QRadioButton(type), t, "CreateChannelForm", "6");
    openLock_ = new QLabel(type);
    // Open and closed lock pictures sit beside the two choices; ChooseType shows only the one for
    // the current type.
    openLock_->setPixmap(QPixmap::fromImage(DialogPicture(0).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    closedLock_ = new QLabel(type);
    closedLock_->setPixmap(QPixmap::fromImage(DialogPicture(4).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    passwordLabel_ = Tag(new QLabel(type), t, "CreateChannelForm", "7");
    password_ = new QLineEdit(type);
    password_->setEchoMode(QLineEdit::Password);
    auto* typeLayout = new QFormLayout(type);
    auto* choices = new QHBoxLayout;
    choices->addWidget(openLock_);
    choices->addWidget(general_);
    choices->addWidget(closedLock_);
    choices->addWidget(protected_);
    typeLayout->addRow(choices);
    typeLayout->addRow(passwordLabel_, password_);
    auto_ = Tag(new QCheckBox(this), t, "CreateChannelForm", "10");
    join_ = Tag(GradientButton(Tx(t, "CreateChannelForm", "8", "&Join"), ButtonKind::Ok, this), t, "CreateChannelForm", "8");
    auto* cancel = Tag(GradientButton(Tx(t, "CreateChannelForm", "9", "&Cancel"), ButtonKind::Cancel, this), t, "CreateChannelForm", "9");

    auto* form = new QFormLayout;
    form->addRow(TagLabel(this, t, "CreateChannelForm", "2", name_), name_);
    form->addRow(TagLabel(this, t, "CreateChannelForm", "3", topic_), topic_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(type);
    layout->addWidget(auto_);
    layout->addLayout(ButtonRow({join_, cancel}));
    join_->setDefault(true);

    connect(name_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Pasted text is held to the same keys as typed text.
        const QString kept = Qs(KeepChannelNameKeys(Cp(text)));
        if (kept != text) {
            // Writing back the kept text emits this signal again, and that second pass, with
            // nothing left to remove, sets the Join button.
            name_->setEditText(kept);
            return;
        }
        join_->setEnabled(!text.isEmpty());
    });
    // The two radio buttons share a parent and so exclude each other; toggled on general fires on
    // any switch in either direction, giving ChooseType one call per switch.
    connect(general_, &QRadioButton::toggled, this, &TCreateChannelForm::ChooseType);
    connect(join_, &QPushButton::clicked, this, &TCreateChannelForm::Confirm);
    // Enter in any of the three boxes confirms even while Join is disabled, so Confirm checks the
    // name itself.
    connect(name_->lineEdit(), &QLineEdit::returnPressed, this, &TCreateChannelForm::Confirm);
    connect(topic_, &QLineEdit::returnPressed, this, &TCreateChannelForm::Confirm);
    connect(password_, &QLineEdit::returnPressed, this, &TCreateChannelForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    history_.Load(file_);
    for (const std::string& entry : history_.entries()) name_->addItem(Qs(entry));
    Open();
}

void TCreateChannelForm::Open() {
    // Cleared first so that cancelling returns an empty result.
    result_ = {};
    name_->setEditText(QString());
    password_->clear();
    topic_->clear();
    join_->setEnabled(false);
    general_->setChecked(true);
    // If general was already checked no toggled signal comes, hence the direct call.
    ChooseType();
    auto_->setChecked(false);
    name_->setFocus();
}

CreateChannelResult TCreateChannelForm::Run() {
    Open();
    exec();
    return result_;
}

void TCreateChannelForm::ChooseType() {
    const bool secret = protected_->isChecked();
    passwordLabel_->setEnabled(secret);
    password_->setEnabled(secret);
    // Leaving the protected type drops any typed password, so a general channel's result carries
    // none.
    if (!secret) password_->clear();
    else password_->setFocus();
    openLock_->setVisible(!secret);
    closedLock_->setVisible(secret);
}

void TCreateChannelForm::Confirm() {
    const std::string name = Cp(name_->currentText());
    // An empty name does nothing and keeps the dialog open.
    if (name.empty()) return;
    result_ = {name, Cp(password_->text()), Cp(topic_->text()), auto_->isChecked()};
    // The box gains the name only when Add returns true.
    if (history_.Add(name)) name_->addItem(Qs(name));
    accept();
}

}  // namespace quorix::client
