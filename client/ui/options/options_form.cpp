// The options dialog's frame: the page tree, the heading, the buttons, and
// moving settings between client.ini's record and the controls.

#include "client/ui/options/options_form.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QTreeWidgetItemIterator>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/tools/pictures.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/looks.h"
#include "client/ui/options/scheme_editor.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

namespace {

// Language-table section holding all of the dialog's texts.
constexpr const char* kSection = "OptionsForm";

// One entry in the page tree. parent indexes into kNodes and must be smaller than the node's own
// index, because BuildTree looks the parent up among the items already made. For example, Users
// (index 6) has parent 5, the Filters node.
struct PageNode {
    OptionsPage page;
    const char* key;
    int parent;  // index of the parent node, -1 for a top node
};
// The tree as shown; "Filters/Blocks" has no page of its own.
constexpr PageNode kNodes[] = {
    {OptionsPage::Connection, "1", -1},   {OptionsPage::General, "2", -1},   {OptionsPage::Window, "3", 1},
    {OptionsPage::Chat, "4", 1},          {OptionsPage::FileTransfers, "91", 1}, {OptionsPage::Filters, "5", -1},
    {OptionsPage::Users, "6", 5},         {OptionsPage::BadWords, "7", 5},   {OptionsPage::Flood, "8", 5},
    {OptionsPage::Logging, "9", -1},      {OptionsPage::Sounds, "10", -1},   {OptionsPage::Folders, "11", -1},
    {OptionsPage::FontsColors, "12", -1}, {OptionsPage::Profiles, "13", -1},
};
// Item data role that stores the page number of each tree node.
constexpr int kPageRole = Qt::UserRole + 1;
// Narrowest the tree may be; FitTree only ever widens it past this.
constexpr int kMinTreeWidth = 150;
// Room beside the longest caption: frame, margins and a scroll bar's worth.
constexpr int kTreeSlack = 36;
// How long after a language switch resizeEvent keeps the bottom-right corner in place.
constexpr int kCornerSettleMs = 500;  // a language switch's layouts settle well within this

}  // namespace

TOptionsForm::TOptionsForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs) {
    setObjectName(QStringLiteral("OptionsForm"));
    const LanguageTable& t = core.texts();
    Tag(this, t, kSection, "00", TextRole::Title);
    setModal(true);
    TagElement(this, kWindowsColor);

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(kMinTreeWidth);
    TagElement(tree_, kDivisionHeader);
    heading_ = new QLabel(this);
    heading_->setFrameShape(QFrame::Panel);
    heading_->setFrameShadow(QFrame::Sunken);
    TagElement(heading_, kDivisionHeader);
    pages_ = new QStackedWidget(this);
    // A page's index in the stack is read as its OptionsPage value, both when switching pages and
    // in currentPage. So the widgets must be added in OptionsPage's numbering, including the empty
    // Filters widget.
    pages_->addWidget(BuildConnectionPage());
    pages_->addWidget(BuildGeneralPage());
    pages_->addWidget(BuildWindowPage());
    pages_->addWidget(BuildChatPage());
    pages_->addWidget(BuildFileTransfersPage());
    pages_->addWidget(new QWidget(this));  // Filters/Blocks: nothing of its own
    pages_->addWidget(BuildUsersPage());
    pages_->addWidget(BuildBadWordsPage());
    pages_->addWidget(BuildFloodPage());
    pages_->addWidget(BuildLoggingPage());
    pages_->addWidget(BuildSoundsPage());
    pages_->addWidget(BuildFoldersPage());
    // Kept in scheme_ because its edits must mark the dialog changed, and the dialog later fills
    // it and asks it to pick a first entry.
    scheme_ = new SchemeEditor(core_, dialogs_, this);
    connect(scheme_, &SchemeEditor::changed, this, &TOptionsForm::Changed);
    pages_->addWidget(scheme_);
    pages_->addWidget(BuildProfilesPage());
    // Built after the stack is full, because BuildTree ends with SelectPage, which switches the
    // stack.
    BuildTree();
    // A null item (such as while the tree is cleared) is ignored. Otherwise the page is read from
    // the item's role, the stack is switched to it, and the heading takes the caption after one
    // leading space. Opening Fonts/Colors makes the scheme editor select its first entry when none
    // is selected.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        const auto page = static_cast<OptionsPage>(item->data(0, kPageRole).toInt());
        pages_->setCurrentIndex(static_cast<int>(page));
        heading_->setText(QStringLiteral(" ") + item->text(0));
        if (page == OptionsPage::FontsColors) scheme_->SelectFirstWhenNone();
    });

    // Tag gives each button its caption from the language table; the object names let the buttons
    // be found by name.
    ok_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "01");
    ok_->setObjectName(QStringLiteral("OkBtn"));
    cancel_ = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, kSection, "02");
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    apply_ = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "03");
    apply_->setObjectName(QStringLiteral("ApplyBtn"));
    help_ = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "04");
    help_->setObjectName(QStringLiteral("HelpBtn"));
    help_->setEnabled(false);  // no help topics are shipped
    for (QPushButton* b : {ok_, cancel_, apply_, help_}) MarkGradient(b);
    // Ok is the default button, so Enter runs Ok.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TOptionsForm::Ok);
    // Cancel goes through the reject override, which first brings back the scheme that was shown
    // when the dialog was prepared.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &TOptionsForm::ApplyData);

    auto* right = new QVBoxLayout;
    right->addWidget(heading_);
    right->addWidget(pages_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tree_);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(ButtonRow({ok_, cancel_, apply_, help_}));
    // Starting size; the tree's width is then set by FitTree.
    resize(640, 470);

    connect(&core.state(), &ClientState::languageChanged, this, [this] {
        // Longer texts widen the dialog: while their layouts settle it grows
        // to the left and upwards, so its buttons stay under the mouse that
        // chose the language.
        if (isVisible()) {
            // The bottom-right corner is saved, and for kCornerSettleMs resizeEvent moves the
            // dialog back onto it.
            corner_ = geometry().bottomRight();
            keepCorner_ = true;
            QTimer::singleShot(kCornerSettleMs, this, [this] { keepCorner_ = false; });
        }
        Localize(this, core_.texts());
        // Rebuilds the captions in the new language, keeps the page that was open, and refits the
        // tree's width.
        BuildTree();
    });
    connect(&core.state(), &ClientState::schemeChanged, this, [this] {
        Colorize(this, core_.scheme());
        // A new scheme can change the font, so the tree's width is measured again.
        FitTree();
    });
    // finished fires on both accept and reject, so closedDialog is sent however the dialog closes.
    connect(this, &QDialog::finished, this, [this] { emit closedDialog(); });
    Colorize(this, core.scheme());
    FitTree();
    // Loads the current settings into the controls, so the dialog is ready before its first Run.
    Prepare();
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::BuildTree() {
    // On the first build there is no current item, so the Connection page is chosen.
    const OptionsPage current = tree_->currentItem() ? currentPage() : OptionsPage::Connection;
    // Signals stay blocked until the method ends, including during SelectPage. That is why
    // SelectPage sets the stack and the heading itself instead of relying on the
    // currentItemChanged handler.
    const QSignalBlocker block(tree_);
    tree_->clear();
    std::vector<QTreeWidgetItem*> items;
    for (const PageNode& node : kNodes) {
        auto* item = node.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items[node.parent]);
        item->setText(0, Qs(core_.texts().Text(kSection, node.key)));
        item->setData(0, kPageRole, static_cast<int>(node.page));
        items.push_back(item);
    }
    tree_->expandAll();
    FitTree();
    SelectPage(current);
}

// Each caption needs its depth plus one indentation steps, plus its text width. For example, with
// an indentation of 20, a child caption 100 pixels wide needs 2×20+100 = 140, so the tree becomes
// 140+36 = 176. A top caption 80 pixels wide needs 20+80+36 = 136, so the 150 minimum wins.
void TOptionsForm::FitTree() {
    // The tree is as wide as its longest caption needs in this language.
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        widest = std::max(widest, (depth + 1) * tree_->indentation() + tree_->fontMetrics().horizontalAdvance((*it)->text(0)));
    }
    tree_->setFixedWidth(std::max(kMinTreeWidth, widest + kTreeSlack));
}

// Finds the tree item holding this page number and shows that item, its page and its heading
// together. If no item holds the number, nothing changes.
void TOptionsForm::SelectPage(OptionsPage page) {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, kPageRole).toInt() == static_cast<int>(page)) {
            tree_->setCurrentItem(*it);
            pages_->setCurrentIndex(static_cast<int>(page));
            heading_->setText(QStringLiteral(" ") + (*it)->text(0));
        }
}

// Reads the page back from the stack's index, which relies on the stack order matching
// OptionsPage.
OptionsPage TOptionsForm::currentPage() const { return static_cast<OptionsPage>(pages_->currentIndex()); }

// Builds a captioned check box. It is bound to a setting only when setting is non-null. Only bound
// boxes go into checks_ and mark the dialog changed when toggled; unbound boxes are tracked
// nowhere here.
QCheckBox* TOptionsForm::Check(QWidget* parent, const char* key, bool ClientSettings::*setting) {
    auto* box = Tag(new QCheckBox(parent), core_.texts(), kSection, key);
    TagElement(box, kTextLabels);
    if (setting) {
        checks_.emplace_back(box, setting);
        connect(box, &QCheckBox::toggled, this, &TOptionsForm::Changed);
    }
    return box;
}

// textEdited fires only for the user's typing, not for setText. So filling the field from the
// settings does not enable Apply.
QLineEdit* TOptionsForm::Line(QWidget* parent, std::string ClientSettings::*setting) {
    auto* edit = new QLineEdit(parent);
    TagElement(edit, kInputPanels);
    lines_.emplace_back(edit, setting);
    connect(edit, &QLineEdit::textEdited, this, &TOptionsForm::Changed);
    return edit;
}

// Searches checks_ in order and returns the first box bound to the member, or nullptr if there is
// none.
QCheckBox* TOptionsForm::checkBox(bool ClientSettings::*setting) const {
    for (const auto& [box, member] : checks_)
        if (member == setting) return box;
    return nullptr;
}

// Searches folders_ in order and returns the first edit bound to the folder member, or nullptr if
// there is none.
QLineEdit* TOptionsForm::folderEdit(std::string Folders::*folder) const {
    for (const auto& [edit, member] : folders_)
        if (member == folder) return edit;
    return nullptr;
}

// Starts an edit from the live settings. edited_ becomes a copy of the user's record, and shown_
// records what is displayed. The word list is reloaded with its editing panel closed, the scheme
// editor is refilled and its state kept for Cancel, Apply is disabled, and Ok is checked.
void TOptionsForm::Prepare() {
    edited_ = core_.user();
    // An avatar picked with ">" and then cancelled is current but not sent
    // yet: the next apply still sends it.
    const int heardAvatar = shown_.avatar;
    shown_ = RememberShown(edited_);
    if (avatarUnsent_) shown_.avatar = heardAvatar;
    ShowSettings();
    words_->clear();
    for (const std::string& w : core_.user().badWords.words()) words_->addItem(Qs(w));
    wordsPanel_->hide();
    editWords_->show();
    scheme_->Fill();
    KeepShownScheme();
    apply_->setEnabled(false);
    CheckMinimalParams();
}

// Records the scheme file and colours now in use, so Cancel can return to them.
void TOptionsForm::KeepShownScheme() {
    shownSchemeFile_ = core_.user().colorscheme;
    shownScheme_ = core_.scheme();
}

void TOptionsForm::RestoreShownScheme() {
    userdata& u = core_.user();
    // Nothing to undo if both the file name and the colours are unchanged.
    if (u.colorscheme == shownSchemeFile_ && core_.scheme() == shownScheme_) return;
    // A scheme deleted meanwhile cannot come back: the one chosen after the deletion stays.
    const std::filesystem::path file = SchemePath(core_.folders().colors, shownSchemeFile_);
    std::error_code ec;
    // An empty path or a missing file leaves the current scheme in place. The error_code overload
    // of exists does not throw.
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    u.colorscheme = shownSchemeFile_;
    core_.scheme() = shownScheme_;
    // All windows are recoloured, and the editor is refilled so it shows the restored scheme.
    core_.ColorizeAll();
    scheme_->Fill();
}

void TOptionsForm::reject() {
    RestoreShownScheme();
    QDialog::reject();
}

// Reloads the settings, opens the requested page, and runs modally. It returns exec's result:
// Accepted after Ok, Rejected after Cancel or close.
int TOptionsForm::Run(OptionsPage page) {
    Prepare();
    SelectPage(page);
    return exec();
}

void TOptionsForm::Changed() {
    // While loading_ is set, control changes are not counted as edits.
    if (loading_) return;
    apply_->setEnabled(true);
    CheckMinimalParams();
    emit changedSettings();
}

// The nickname must fit code page 1251. If it does not, a hint filled from the nickname's counted
// conversion is shown. Ok is enabled only when the nickname fits and the server, port and nickname
// pass client::CheckMinimalParams.
void TOptionsForm::CheckMinimalParams() {
    const std::string nick = Ut(nickname_->text());
    const bool holdable = text::CanHold1251(nick);
    nickHint_->setText(holdable ? QString() : Qs(FillTemplate(core_.texts().Own(client_text::kNickNotHoldable),
                                                             text::Utf8To1251Counted(nick).text)));
    nickHint_->setVisible(!holdable);
    ok_->setEnabled(holdable && client::CheckMinimalParams(Cp(server_->currentText()), Cp(port_->text()), Cp(nickname_->text())));
}

void TOptionsForm::ApplyData() {
    ReadControls();
    // The language is taken from the live settings rather than the copy made in Prepare, so a
    // language chosen while the dialog is open is not undone.
    edited_.Language = core_.user().Language;
    // ApplyOptions receives the edited copy, the listed bad words and the shown_ snapshot, which
    // holds the avatar still to be sent. It reports which parts changed and which files were
    // saved.
    const ApplyResult result = ApplyOptions(core_, edited_, ListedBadWords(), shown_, QCoreApplication::applicationFilePath().toStdString());
    // Refreshed from the core, so the next edit starts from what was actually applied.
    edited_ = core_.user();
    if (result.hotKeyChanged) {
        // Per the existing comment, the key is registered again before the emit returns, so
        // ShowHotKeyTaken already sees the new registration.
        emit core_.state().hotKeyChanged();  // registered again before this returns
        ShowHotKeyTaken();
    }
    // New folders can hold other language files and schemes, so both lists are filled again.
    if (result.foldersChanged) {
        FillLanguages();
        scheme_->Fill();
    }
    avatarUnsent_ = false;
    // Each file that could not be written is reported separately.
    if (!result.settingsSaved) dialogs_.ShowWriteError(core_.folders().settingsFile());
    if (!result.badWordsSaved) dialogs_.ShowWriteError(core_.folders().badWordsFile());
    // The applied scheme becomes the one Cancel returns to, so a later Cancel does not undo an
    // applied scheme.
    KeepShownScheme();
    apply_->setEnabled(false);
}

void TOptionsForm::Ok() {
    // Applies only when there are pending changes, since Apply is disabled after every apply and
    // every Prepare.
    if (apply_->isEnabled()) ApplyData();
    wordsPanel_->hide();
    editWords_->show();
    accept();
}

void TOptionsForm::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

// While keepCorner_ is set, each resize moves the dialog so its bottom-right corner stays where it
// was saved. For example, with the corner saved at (900,600), a resize that puts it at (960,640)
// moves the dialog by (-60,-40).
void TOptionsForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!keepCorner_) return;
    const QPoint now = geometry().bottomRight();
    if (now != corner_) move(pos() + (corner_ - now));
}

// Changes only the edited copy and the large picture; the live settings stay as they are.
void TOptionsForm::SetAvatar(int avatar) {
    edited_.avatar = avatar;
    avatarPicture_->setPixmap(QPixmap::fromImage(AvatarPicture(avatar, AvatarSize::Large)));
}

// Also writes the avatar straight into the live settings and marks it unsent. A later Prepare then
// keeps it in shown_, and the next apply sends it even after a Cancel.
void TOptionsForm::PickAvatar(int avatar) {
    SetAvatar(avatar);
    core_.user().avatar = avatar;
    avatarUnsent_ = true;
    Changed();
}

// The file is written to both the edited copy and the live settings. A later Prepare, which copies
// the live settings, therefore keeps it.
void TOptionsForm::SetSoundFile(SoundEvent event, const std::string& file) {
    edited_.sounds[SoundIndex(event)].file = file;
    core_.user().sounds[SoundIndex(event)].file = file;
    Changed();
}

// Only the low 24 bits are used for the swatch; the top byte is dropped before the colour is
// converted.
void TOptionsForm::SetColor(std::uint32_t windowsRgb) {
    edited_.color = windowsRgb;
    colorSwatch_->setStyleSheet(QStringLiteral("QPushButton { background: %1; min-width: 40px; }")
                                    .arg(WindowsColour(static_cast<std::int32_t>(windowsRgb & 0xFFFFFFu)).name()));
}

}  // namespace quorix::client
