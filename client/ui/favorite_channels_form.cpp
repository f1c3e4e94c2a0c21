/*
 * Two dialogs for the list of favorite channels: a reusable editor for one channel and the list
 * dialog that drives it. The list dialog copies the user's favorites into `working_` on Open;
 * every add, edit and remove changes only that copy, and Refill rebuilds the tree from it
 * afterwards. Each edit runs Open on the editor, then exec, and reads `channel()` only after it is
 * accepted. `done` is the single exit: Ok puts the copy into the user's favorites and saves it to
 * the favorites file, and every close then clears the copy.
 */
#include "client/ui/favorite_channels_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/tools/pictures.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

namespace {
// Picture numbers handed to the message and question dialogs along with their texts.
constexpr int kErrorPicture = 3;
constexpr int kWarningPicture = 2;
constexpr int kLockPicture = 4;
}  // namespace

TAddFavoriteChannelForm::TAddFavoriteChannelForm(const LanguageTable& t, QWidget* parent) : QDialog(parent) {
    constexpr std::string_view kSection = "AddFavoriteChannelForm";
    Tag(this, t, kSection, "1", TextRole::Title);
    // The name is editable but typed names are not added to the drop-down, which holds only the
    // `offered` names given to Open.
    name_ = new QComboBox(this);
    name_->setEditable(true);
    name_->setInsertPolicy(QComboBox::NoInsert);
    topic_ = new QLineEdit(this);
    auto* type = Tag(new QGroupBox(this), t, kSection, "4", TextRole::Heading);
    general_ = Tag(new QRadioButton(type), t, kSection, "5");
    protected_ = Tag(new QRadioButton(type), t, kSection, "6");
    password_ = new QLineEdit(type);
    password_->setEchoMode(QLineEdit::Password);
    auto* typeLayout = new QFormLayout(type);
    auto* choices = new QHBoxLayout;
    choices->addWidget(general_);
    choices->addWidget(protected_);
    typeLayout->addRow(choices);
    typeLayout->addRow(TagLabel(type, t, kSection, "7", password_), password_);
    ok_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "8");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, kSection, "9");
    auto* form = new QFormLayout;
    form->addRow(TagLabel(this, t, kSection, "2", name_), name_);
    form->addRow(TagLabel(this, t, kSection, "3", topic_), topic_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(type);
    layout->addLayout(ButtonRow({ok_, cancel}));
    ok_->setDefault(true);
    connect(name_, &QComboBox::editTextChanged, this, &TAddFavoriteChannelForm::Update);
    connect(password_, &QLineEdit::textChanged, this, &TAddFavoriteChannelForm::Update);
    connect(general_, &QRadioButton::toggled, this, &TAddFavoriteChannelForm::Update);
    // Picking "protected" puts focus in the password box, because Ok stays disabled until a
    // password is typed.
    connect(protected_, &QRadioButton::toggled, this, [this](bool on) {
        Update();
        if (on) password_->setFocus();
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAddFavoriteChannelForm::Open(const std::optional<FavoriteChannel>& channel, const QStringList& offered) {
    name_->clear();
    name_->addItems(offered);
    // With nullopt the fields are filled from a default-built FavoriteChannel.
    const FavoriteChannel c = channel.value_or(FavoriteChannel{});
    name_->setEditText(Qs(c.name));
    topic_->setText(Qs(c.topic));
    password_->setText(Qs(c.key));
    (c.key.empty() ? general_ : protected_)->setChecked(true);
    // Called explicitly because setting a field to the value it already holds emits no change
    // signal, so Ok and the password box could otherwise keep their state from the last use.
    Update();
    name_->setFocus();
}

FavoriteChannel TAddFavoriteChannelForm::channel() const {
    // The password is returned only while "protected" is checked; a general channel gets an empty
    // key even if the box still holds text.
    return {Cp(name_->currentText()), Cp(topic_->text()), protected_->isChecked() ? Cp(password_->text()) : std::string()};
}

void TAddFavoriteChannelForm::Update() {
    password_->setEnabled(protected_->isChecked());
    // Ok needs a name and, for a protected channel, a password: name "#x" with protected checked
    // and an empty password leaves Ok disabled.
    ok_->setEnabled(!name_->currentText().isEmpty() && (!protected_->isChecked() || !password_->text().isEmpty()));
}

TFavoriteChannelsForm::TFavoriteChannelsForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs), editor_(core.texts(), this) {
    const LanguageTable& t = core.texts();
    constexpr std::string_view kSection = "FavoriteChannelsForm";
    Tag(this, t, kSection, "1", TextRole::Title);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setColumnCount(4);
    TagColumns(list_, t, kSection, {-1, 2, 3, 4});
    list_->setColumnWidth(0, 28);
    list_->setColumnWidth(1, 140);
    list_->setColumnWidth(2, 80);
    auto* ok = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "5");
    auto* add = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "6");
    auto* remove = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "7");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, kSection, "8");
    // No button is auto-default, so Enter on a focused button does not trigger it in place of the
    // tree's own item activation.
    for (QPushButton* b : {ok, add, remove, cancel}) b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(ButtonRow({ok, add, remove, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFavoriteChannelsForm::AddFavorite);
    connect(remove, &QPushButton::clicked, this, &TFavoriteChannelsForm::RemoveSelected);
    // Rows match `working_`'s order because Refill adds the items in the order of `entries()`.
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { EditFavorite(list_->indexOfTopLevelItem(item)); });
    resize(460, 300);
}

void TFavoriteChannelsForm::Open() {
    working_ = core_.user().favorites;
    Refill();
}

void TFavoriteChannelsForm::Refill() {
    list_->clear();
    // The icons are built once per refill; the lock picture is scaled to 16×16 to match the other
    // icon.
    const QIcon keyed(QPixmap::fromImage(DialogPicture(kLockPicture).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    const QIcon open(QPixmap::fromImage(WindowBarPicture(WindowIcon::Channel)));
    for (const FavoriteChannel& f : working_.entries()) {
        // The key is shown as one asterisk per character: key "abc" shows "***".
        auto* item = new QTreeWidgetItem(list_, {QString(), Qs(f.name), QString(static_cast<int>(f.key.size()), '*'), Qs(f.topic)});
        item->setIcon(0, f.key.empty() ? open : keyed);
    }
    // The first row is selected so RemoveSelected has a target straight away.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

QStringList TFavoriteChannelsForm::OfferedChannels() const {
    QStringList names;
    for (const protocol::ChanListEntry& e : core_.state().channelTable) names << Qs(e.name);
    return names;
}

void TFavoriteChannelsForm::ShowExists() {
    dialogs_.message.Show(Tx(core_.texts(), "Messages", "65", "Error!"),
                          Tx(core_.texts(), "Messages", "64", "This channel already exists! Record not added."),
                          kErrorPicture);
}

void TFavoriteChannelsForm::AddFavorite() {
    editor_.Open(std::nullopt, OfferedChannels());
    if (editor_.exec() != QDialog::Accepted) return;
    // A name already in the copy is refused with the error message, and nothing is added.
    if (working_.Find(editor_.channel().name) != -1) return ShowExists();
    working_.Add(editor_.channel());
    Refill();
}

void TFavoriteChannelsForm::EditFavorite(int row) {
    if (row < 0 || row >= static_cast<int>(working_.entries().size())) return;
    editor_.Open(working_.entries()[row], OfferedChannels());
    if (editor_.exec() != QDialog::Accepted) return;
    // A false result from Update shows the same "already exists" message, and the list is not
    // refilled.
    if (!working_.Update(row + 1, editor_.channel())) return ShowExists();
    Refill();
}

void TFavoriteChannelsForm::RemoveSelected() {
    // With no current item the index is -1 and the bounds check below returns.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0 || row >= static_cast<int>(working_.entries().size())) return;
    if (!dialogs_.question.Ask(Tx(core_.texts(), "Messages", "66", "Warning!"),
                               Tx(core_.texts(), "Messages", "67", "Do you really want to delete this channel?"),
                               kWarningPicture))
        return;
    // The name is copied first because the entry it comes from belongs to the list that Remove
    // changes.
    const std::string name = working_.entries()[row].name;
    working_.Remove(name);
    Refill();
}

// Ok, Cancel, Escape and closing the window all end here.
void TFavoriteChannelsForm::done(int result) {
    if (result == QDialog::Accepted) {
        core_.user().favorites = working_;
        const std::filesystem::path file = core_.folders().favoritesFile();
        // A failed save is reported, but the in-memory favorites have already been replaced and
        // the dialog still closes.
        if (!working_.Save(file, &core_.protector())) dialogs_.ShowWriteError(file);
    }
    // The copy is emptied on every close, so the next Open starts again from the user's current
    // list.
    working_ = Favorites();
    QDialog::done(result);
}

}  // namespace quorix::client
