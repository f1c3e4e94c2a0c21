// The options dialog's pages: their controls, and the settings they show.

#include <algorithm>

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/core/client_folders.h"
#include "client/settings/language_table.h"
#include "client/settings/bad_words.h"
#include "client/settings/file_names.h"
#include "client/tools/hot_key_notice.h"
#include "client/tools/pictures.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/file_filter.h"
#include "client/ui/looks.h"
#include "client/ui/options/options_form.h"

#include "client/ui/qt_text.h"
#include "common/hot_keys.h"
#include "protocol/nickname.h"

namespace quorix::client {

namespace {

// The section of the language table that the page labels, groups, buttons and combo items are
// tagged under. Texts that have no key here go through Own to the "ClientMessages" section.
constexpr const char* kSection = "OptionsForm";
// These are the bounds of the ping spin box. ShowSettings clamps the stored pingtime into them, so
// a stored 0 shows as 1 and a stored 100 shows as 64.
constexpr int kMinPing = 1, kMaxPing = 64;
// The count shown in the "previous" box when the stored choice is not Previous, or when its count
// is not positive. Switching to Previous then starts at 15 rather than at the box's minimum of 1.
constexpr int kDefaultHistoryCount = 15;

// The chat page's event list, in order, with its settings.
struct MessageSwitch {
    // Pairs the text key of one row of the chat event list with the bool setting that the row's
    // check mark reads and writes.
    const char* key;
    bool ClientSettings::*setting;
};
// Row i of messages_ is kMessageSwitches[i]. CheckList builds the rows in this order, and
// ShowSettings and ReadControls both index the array by row. Reordering entries here therefore
// moves the label and its setting together.
constexpr MessageSwitch kMessageSwitches[] = {
    {"115", &ClientSettings::msgjoin},   {"116", &ClientSettings::msgleave},   {"117", &ClientSettings::msgquit},
    {"118", &ClientSettings::msggetop},  {"119", &ClientSettings::msglostop},  {"120", &ClientSettings::msgnick},
    {"121", &ClientSettings::msgtopic},  {"122", &ClientSettings::msgavatar},  {"123", &ClientSettings::msgpingpong},
    {"124", &ClientSettings::msgcolor},  {"125", &ClientSettings::msgkick}};

// The sounds page's event list, in order.
struct SoundRow {
    const char* key;
    SoundEvent event;
};
// Row i of sounds_ stands for kSoundRows[i].event. The Play and Setup handlers, ShowSettings and
// ReadControls all index this array by list row, so its order is the on-screen order.
constexpr SoundRow kSoundRows[] = {
    {"57", SoundEvent::Error},   {"58", SoundEvent::Join},     {"59", SoundEvent::Leave},
    {"60", SoundEvent::Chat},    {"61", SoundEvent::Status},   {"62", SoundEvent::Signal},
    {"63", SoundEvent::ChatType}, {"64", SoundEvent::ChatBs},  {"65", SoundEvent::ChatRet},
    {"66", SoundEvent::NewMsg},  {"67", SoundEvent::Private},  {"68", SoundEvent::BadWord}};

// One field of the Folders page: its label key, the Folders member stored in the settings, the
// ClientFolders path in force for it, and the title of its folder chooser.
struct FolderRow {
    const char* key;
    std::string Folders::*folder;
    std::filesystem::path ClientFolders::*inForce;
    int chooserTitle;  // ClientMessages key
};
// BuildFoldersPage fills folders_ in this order, and ShowSettings pairs folders_[i] with
// kFolderRows[i].inForce by index. The two must therefore stay in the same order.
constexpr FolderRow kFolderRows[] = {
    {"71", &Folders::scripts, &ClientFolders::scripts, client_text::kFirstFolderChooser},
    {"72", &Folders::temp, &ClientFolders::temp, client_text::kFirstFolderChooser + 1},
    {"73", &Folders::logs, &ClientFolders::logs, client_text::kFirstFolderChooser + 2},
    {"74", &Folders::files, &ClientFolders::files, client_text::kFirstFolderChooser + 3},
    {"75", &Folders::language, &ClientFolders::language, client_text::kFirstFolderChooser + 4},
    {"129", &Folders::colors, &ClientFolders::colors, client_text::kFirstFolderChooser + 5}};

// A group box, tagged as a heading and styled as a division header. Every titled section of the
// pages is built with this.
QGroupBox* Group(QWidget* parent, const LanguageTable& t, const char* key) {
    auto* box = Tag(new QGroupBox(parent), t, kSection, key, TextRole::Heading);
    TagElement(box, kDivisionHeader);
    return box;
}

QLabel* Label(QWidget* parent, const LanguageTable& t, const char* key) {
    auto* label = Tag(new QLabel(parent), t, kSection, key);
    TagElement(label, kTextLabels);
    return label;
}

// A gradient button tagged with its text key and given an object name, such as "ViewLogsBtn", so
// it can be found by name.
QPushButton* Button(QWidget* parent, const LanguageTable& t, const char* key, const char* name) {
    auto* button = Tag(GradientButton(QString(), ButtonKind::Other, parent), t, kSection, key);
    button->setObjectName(QString::fromLatin1(name));
    MarkGradient(button);
    return button;
}

// The texts of the pages that the Options section has no keys for.
template <typename T>
T* Own(T* object, const LanguageTable& t, int key) {
    // The numeric key is turned into its decimal text, so 5 becomes "5", and the object is looked
    // up in the "ClientMessages" section instead of kSection.
    return Tag(object, t, "ClientMessages", std::to_string(key));
}

QStringList Keys(std::initializer_list<const char*> keys) {
    QStringList out;
    for (const char* k : keys) out << QString::fromLatin1(k);
    return out;
}

// One empty item is added per key before TagItems runs. The item count therefore equals the key
// count, and item index i belongs to key i. For example, {"86","87","88"} gives indices 0 to 2,
// the range ShowSettings clamps sex into.
QComboBox* Combo(QWidget* parent, const LanguageTable& t, std::initializer_list<const char*> keys) {
    auto* box = new QComboBox(parent);
    for (std::size_t i = 0; i < keys.size(); ++i) box->addItem(QString());
    TagItems(box, t, kSection, Keys(keys));
    TagElement(box, kInputPanels);
    return box;
}

// Every row is made checkable and starts unchecked. ShowSettings sets the real check states later,
// row by row.
QListWidget* CheckList(QWidget* parent, const LanguageTable& t, const QStringList& keys) {
    auto* list = new QListWidget(parent);
    for (int i = 0; i < keys.size(); ++i) {
        auto* item = new QListWidgetItem(list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    TagItems(list, t, kSection, keys);
    TagElement(list, kDivisionHeader);
    return list;
}

}  // namespace

QWidget* TOptionsForm::BuildConnectionPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* network = Group(page, t, "14");
    auto* net = new QGridLayout(network);
    server_ = new QComboBox(network);
    // The box is editable so a server outside the list can be typed. ReadControls appends such a
    // typed server as a new entry.
    server_->setEditable(true);
    TagElement(server_, kInputPanels);
    // currentTextChanged fires both when the user types and when a row is picked, so either one
    // counts as a change.
    connect(server_, &QComboBox::currentTextChanged, this, &TOptionsForm::Changed);
    editServers_ = new QPushButton(QStringLiteral("..."), network);
    editServers_->setObjectName(QStringLiteral("EditServersBtn"));
    Tag(editServers_, t, kSection, "77", TextRole::ToolTip);
    connect(editServers_, &QPushButton::clicked, this, &TOptionsForm::EditServers);
    port_ = new QLineEdit(network);
    // The pattern allows zero to five digits, so an empty field and 99999 both pass. ReadControls'
    // toInt turns an empty field into port 0.
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), port_));
    TagElement(port_, kInputPanels);
    connect(port_, &QLineEdit::textEdited, this, &TOptionsForm::Changed);
    ping_ = new QSpinBox(network);
    ping_->setRange(kMinPing, kMaxPing);
    // With the text part read-only, the value can only move by the arrows, and only inside
    // kMinPing..kMaxPing.
    if (auto* edit = ping_->findChild<QLineEdit*>()) edit->setReadOnly(true);  // only the arrows change it
    connect(ping_, &QSpinBox::valueChanged, this, &TOptionsForm::Changed);
    net->addWidget(Label(network, t, "15"), 0, 0);
    net->addWidget(server_, 0, 1, 1, 3);
    net->addWidget(editServers_, 0, 4);
    net->addWidget(Label(network, t, "16"), 1, 0);
    net->addWidget(port_, 1, 1);
    net->addWidget(Label(network, t, "26"), 1, 2);
    auto* pingRow = new QHBoxLayout;
    pingRow->addWidget(ping_);
    pingRow->addWidget(Label(network, t, "27"));
    net->addLayout(pingRow, 1, 3, 1, 2);
    layout->addWidget(network);

    auto* personal = Group(page, t, "17");
    auto* per = new QFormLayout(personal);
    per->addRow(Label(personal, t, "18"), Line(personal, &ClientSettings::name));
    per->addRow(Label(personal, t, "19"), Line(personal, &ClientSettings::email));
    per->addRow(Label(personal, t, "20"), Line(personal, &ClientSettings::www));
    layout->addWidget(personal);

    auto* logon = Group(page, t, "21");
    auto* log = new QGridLayout(logon);
    nickname_ = Line(logon, &ClientSettings::nickname);
    password_ = Line(logon, &ClientSettings::password);
    password_->setEchoMode(QLineEdit::Password);
    log->addWidget(Label(logon, t, "22"), 0, 0);
    log->addWidget(nickname_, 0, 1);
    log->addWidget(Label(logon, t, "25"), 1, 0);
    QLineEdit* alternate = Line(logon, &ClientSettings::alternate);
    // The nickname and the alternate nickname share the protocol's longest-nickname limit, so
    // neither can be typed longer.
    for (QLineEdit* box : {nickname_, alternate}) box->setMaxLength(static_cast<int>(protocol::kLongestNickname));
    log->addWidget(alternate, 1, 1);
    log->addWidget(Label(logon, t, "24"), 2, 0);
    log->addWidget(password_, 2, 1);
    // Why "Ok" stays off for a nickname other clients could not show.
    nickHint_ = new QLabel(logon);
    nickHint_->setWordWrap(true);
    nickHint_->setVisible(false);
    // The hint spans both columns of row 4, below the sex row (row 3), even though it is added
    // first; its grid position decides where it appears. It stays hidden until something shows it.
    log->addWidget(nickHint_, 4, 0, 1, 2);
    log->addWidget(Label(logon, t, "85"), 3, 0);
    sex_ = Combo(logon, t, {"86", "87", "88"});
    connect(sex_, &QComboBox::activated, this, &TOptionsForm::Changed);
    log->addWidget(sex_, 3, 1);
    avatarPicture_ = new QLabel(logon);
    avatarPicture_->setFixedSize(47, 47);
    avatarPicture_->setFrameShape(QFrame::Box);
    auto* chooseAvatar = new QPushButton(QStringLiteral(">"), logon);
    chooseAvatar->setObjectName(QStringLiteral("AvatarBtn"));
    chooseAvatar->setFixedWidth(24);
    connect(chooseAvatar, &QPushButton::clicked, this, [this] {
        // Run returns a negative value on cancel, and Close is called either way. A cancel, or
        // picking the avatar already shown, returns early, so neither counts as a change.
        const int chosen = dialogs_.changeAvatar.Run(edited_.avatar);
        dialogs_.changeAvatar.Close();
        if (chosen < 0 || chosen == edited_.avatar) return;
        PickAvatar(chosen);
    });
    colorSwatch_ = new QPushButton(logon);
    colorSwatch_->setObjectName(QStringLiteral("ColorSwatch"));
    connect(colorSwatch_, &QPushButton::clicked, this, [this] {
        // Only the low 24 bits of the stored colour are passed to the dialog. getColor returns an
        // invalid QColor on cancel, and that keeps the current colour.
        const QColor chosen = QColorDialog::getColor(WindowsColour(static_cast<std::int32_t>(edited_.color & 0xFFFFFFu)), this);
        if (!chosen.isValid()) return;
        // SetColor only updates the swatch and edited_.color. The explicit Changed call that
        // follows is what enables Apply.
        SetColor(static_cast<std::uint32_t>(ToWindowsColour(chosen)));
        Changed();
    });
    log->addWidget(Label(logon, t, "23"), 0, 2);
    // The avatar picture spans rows 0 to 2 of column 3, beside the nickname, alternate and
    // password rows.
    log->addWidget(avatarPicture_, 0, 3, 3, 1);
    log->addWidget(chooseAvatar, 0, 4);
    log->addWidget(Label(logon, t, "127"), 3, 2);
    log->addWidget(colorSwatch_, 3, 3);
    layout->addWidget(logon);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildGeneralPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* settings = Group(page, t, "28");
    auto* box = new QVBoxLayout(settings);
    QCheckBox* runAtStart = Check(settings, "29", &ClientSettings::RunAtStartWin);
#ifndef _WIN32
    // Here the program is started by the desktop's autostart entry, when the user logs in.
    Own(runAtStart, t, client_text::kRunAtLogin);
#endif
    box->addWidget(runAtStart);
    box->addWidget(Check(settings, "30", &ClientSettings::ShowSplash));
    box->addWidget(Check(settings, "31", &ClientSettings::DisableChat));
    box->addWidget(Check(settings, "32", &ClientSettings::DisableWhiteBoard));
    box->addWidget(Check(settings, "76", &ClientSettings::blockclosebutton));
    box->addWidget(Check(settings, "33", &ClientSettings::AutoConnect));
    box->addWidget(Check(settings, "34", &ClientSettings::ReConnect));
    box->addWidget(Check(settings, "82", &ClientSettings::SyncDateTimeAtStart));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(settings, t, "35"));
    language_ = new QComboBox(settings);
    TagElement(language_, kInputPanels);
    // activated fires only on a user's choice. The refills in FillLanguages therefore never switch
    // the language by themselves.
    connect(language_, &QComboBox::activated, this, &TOptionsForm::ChooseLanguage);
    row->addWidget(language_, 1);
    box->addLayout(row);
    layout->addWidget(settings);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildWindowPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* options = Group(page, t, "36");
    auto* box = new QVBoxLayout(options);
    box->addWidget(Check(options, "37", &ClientSettings::HideAfterSuccess));
    box->addWidget(Check(options, "38", &ClientSettings::flashontaskbar));
    box->addWidget(Check(options, "39", &ClientSettings::popupbaloonhint));
    box->addWidget(Check(options, "92", &ClientSettings::maximizeafteropen));
    layout->addWidget(options);
    auto* popup = Group(page, t, "40");
    auto* pop = new QGridLayout(popup);
    pop->addWidget(Check(popup, "41", &ClientSettings::popupOnChatPhrase), 0, 0);
    pop->addWidget(Check(popup, "42", &ClientSettings::popupOnPrivateChat), 1, 0);
    pop->addWidget(Check(popup, "43", &ClientSettings::PopupOnWhiteboard), 0, 1);
    pop->addWidget(Check(popup, "44", &ClientSettings::popupOnBroadcast), 1, 1);
    pop->addWidget(Label(popup, t, "45"), 2, 0);
    hotKey_ = new QComboBox(popup);
    // Item index i holds HotKeyText(i), so the combo index is the stored hotkey value, from 0 to
    // kHotKeyCount - 1.
    for (int i = 0; i < kHotKeyCount; ++i) hotKey_->addItem(QString::fromLatin1(HotKeyText(i).data(), static_cast<int>(HotKeyText(i).size())));
    TagElement(hotKey_, kInputPanels);
    connect(hotKey_, &QComboBox::activated, this, &TOptionsForm::Changed);
    pop->addWidget(hotKey_, 2, 1);
    // Under the setting: the hot key another program holds, while one does.
    hotKeyTaken_ = new QLabel(popup);
    hotKeyTaken_->setWordWrap(true);
    // The label sits under the hot-key combo. ShowHotKeyTaken fills it and hides it when no hot
    // key is taken.
    pop->addWidget(hotKeyTaken_, 3, 1);
    layout->addWidget(popup);
    auto* actions = Group(page, t, "46");
    auto* act = new QFormLayout(actions);
    // The close action has three choices and the minimize action two. ShowSettings clamps the
    // stored values to 0..2 and 0..1 to match.
    closeAction_ = Combo(actions, t, {"108", "109", "110"});
    minimizeAction_ = Combo(actions, t, {"111", "112"});
    connect(closeAction_, &QComboBox::activated, this, &TOptionsForm::Changed);
    connect(minimizeAction_, &QComboBox::activated, this, &TOptionsForm::Changed);
    act->addRow(Label(actions, t, "47"), closeAction_);
    act->addRow(Label(actions, t, "48"), minimizeAction_);
    layout->addWidget(actions);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildChatPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* messages = Group(page, t, "113");
    auto* box = new QVBoxLayout(messages);
    QCheckBox* showAll = Check(messages, "114", &ClientSettings::showmsg);
    QStringList keys;
    for (const MessageSwitch& m : kMessageSwitches) keys << QString::fromLatin1(m.key);
    messages_ = CheckList(messages, t, keys);
    connect(messages_, &QListWidget::itemChanged, this, &TOptionsForm::Changed);
    // Unchecking "show all" only disables the list. The individual switches keep their check
    // states and are still read and stored by ReadControls.
    connect(showAll, &QCheckBox::toggled, messages_, &QWidget::setEnabled);
    box->addWidget(showAll);
    box->addWidget(messages_);
    auto* setupRow = new QHBoxLayout;
    // The two setup buttons are tagged and styled here, but no handler is connected to them.
    for (int key : {client_text::kSetupSystemMessages, client_text::kSetupUserMessages}) {
        auto* b = Own(GradientButton(QString(), ButtonKind::Other, messages), t, key);
        b->setObjectName(QStringLiteral("SetupMessagesBtn"));
        MarkGradient(b);
        setupRow->addWidget(b);
    }
    box->addLayout(setupRow);
    box->addWidget(Check(messages, "126", &ClientSettings::disableemotions));
    layout->addWidget(messages);

    auto* history = Tag(new QGroupBox(page), t, "ClientMessages", std::to_string(client_text::kLoadHistory),
                        TextRole::Heading);
    TagElement(history, kDivisionHeader);
    auto* hist = new QGridLayout(history);
    historyNone_ = Own(new QRadioButton(history), t, client_text::kHistoryNone);
    historyPrevious_ = Own(new QRadioButton(history), t, client_text::kHistoryPrevious);
    historyLess_ = Own(new QRadioButton(history), t, client_text::kHistoryLess);
    historyCount_ = new QSpinBox(history);
    // The count box starts at 1 while the minutes box allows 0. ShowSettings relies on this when
    // it shows 0 minutes for a choice other than LessMinutes.
    historyCount_->setRange(1, 100000);
    historyMinutes_ = new QSpinBox(history);
    historyMinutes_->setRange(0, 100000);
    hist->addWidget(Label(history, t, "27"), 2, 2);  // "minutes"
    hist->addWidget(historyNone_, 0, 0);
    hist->addWidget(historyPrevious_, 1, 0);
    hist->addWidget(historyCount_, 1, 1);
    hist->addWidget(historyLess_, 2, 0);
    hist->addWidget(historyMinutes_, 2, 1);
    // Moving between auto-exclusive radio buttons emits toggled on both the old and the new
    // button, so this handler runs twice per switch. Each run re-enables the matching spin box.
    for (QRadioButton* r : {historyNone_, historyPrevious_, historyLess_})
        connect(r, &QRadioButton::toggled, this, [this] {
            UpdateHistoryControls();
            Changed();
        });
    for (QSpinBox* s : {historyCount_, historyMinutes_}) connect(s, &QSpinBox::valueChanged, this, &TOptionsForm::Changed);
    layout->addWidget(history);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildFileTransfersPage() {
    // Shown as the page always was; nothing here is stored.
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* scan = Own(new QCheckBox(page), t, client_text::kScanFiles);
    auto* command = new QLineEdit(page);
    command->setEnabled(false);
    connect(scan, &QCheckBox::toggled, command, &QWidget::setEnabled);
    layout->addWidget(scan);
    layout->addWidget(command);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildUsersPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* blocked = Own(new QCheckBox(page), t, client_text::kBlockUsers);
    // The check box is disabled, and the add and remove buttons get no handlers. Nothing on this
    // page reaches edited_.
    blocked->setEnabled(false);
    layout->addWidget(blocked);
    auto* list = new QListWidget(page);
    TagElement(list, kDivisionHeader);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    for (int key : {client_text::kAddUser, client_text::kRemoveUser}) {
        auto* b = Own(GradientButton(QString(), ButtonKind::Other, page), t, key);
        b->setObjectName(QStringLiteral("UsersBtn"));
        MarkGradient(b);
        row->addWidget(b);
    }
    layout->addLayout(row);
    return page;
}

QWidget* TOptionsForm::BuildBadWordsPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* filtration = Group(page, t, "96");
    auto* box = new QVBoxLayout(filtration);
    // No setting member is passed here. ShowSettings and ReadControls map this check box to and
    // from badwordsfilter by hand, together with the three mode buttons.
    badWordsOn_ = Check(filtration, "100", nullptr);
    replaceStar_ = Tag(new QRadioButton(filtration), t, kSection, "97");
    replaceText_ = Tag(new QRadioButton(filtration), t, kSection, "98");
    replaceTo_ = Line(filtration, &ClientSettings::badwordsreplaceto);
    ignoreMessage_ = Tag(new QRadioButton(filtration), t, kSection, "99");
    editWords_ = Button(filtration, t, "102", "EditWordsBtn");
    for (QWidget* w : std::initializer_list<QWidget*>{badWordsOn_, replaceStar_, replaceText_, replaceTo_, ignoreMessage_})
        box->addWidget(w);
    box->addStretch(1);
    box->addWidget(editWords_);
    connect(badWordsOn_, &QCheckBox::toggled, this, [this](bool on) {
        // While ShowSettings loads (loading_ set), the stored mode is left alone. When the user
        // turns the filter on, "replace by star" is selected as the starting mode.
        if (on && !loading_) replaceStar_->setChecked(true);  // the second choice
        UpdateBadWordControls();
        Changed();
    });
    for (QRadioButton* r : {replaceStar_, replaceText_, ignoreMessage_})
        connect(r, &QRadioButton::toggled, this, [this] {
            UpdateBadWordControls();
            Changed();
        });
    layout->addWidget(filtration, 1);

    // The word list panel and the "edit words" button swap visibility: Edit shows the panel and
    // hides the button, and Hide does the reverse.
    wordsPanel_ = Group(page, t, "101");
    auto* panel = new QVBoxLayout(wordsPanel_);
    words_ = new QListWidget(wordsPanel_);
    TagElement(words_, kDivisionHeader);
    panel->addWidget(words_, 1);
    auto* buttons = new QGridLayout;
    QPushButton* add = Button(wordsPanel_, t, "104", "AddWordBtn");
    QPushButton* remove = Button(wordsPanel_, t, "105", "RemoveWordBtn");
    QPushButton* exportWords = Button(wordsPanel_, t, "106", "ExportWordsBtn");
    QPushButton* importWords = Button(wordsPanel_, t, "107", "ImportWordsBtn");
    QPushButton* hide = Button(wordsPanel_, t, "103", "HideWordsBtn");
    buttons->addWidget(add, 0, 0);
    buttons->addWidget(remove, 0, 1);
    buttons->addWidget(importWords, 1, 0);
    buttons->addWidget(exportWords, 1, 1);
    buttons->addWidget(hide, 2, 1);
    panel->addLayout(buttons);
    layout->addWidget(wordsPanel_, 1);
    connect(editWords_, &QPushButton::clicked, this, [this] {
        wordsPanel_->show();
        editWords_->hide();
    });
    connect(hide, &QPushButton::clicked, this, [this] {
        wordsPanel_->hide();
        editWords_->show();
    });
    connect(add, &QPushButton::clicked, this, &TOptionsForm::AddBadWord);
    connect(remove, &QPushButton::clicked, this, &TOptionsForm::RemoveBadWord);
    connect(importWords, &QPushButton::clicked, this, &TOptionsForm::ImportBadWords);
    connect(exportWords, &QPushButton::clicked, this, &TOptionsForm::ExportBadWords);
    return page;
}

QWidget* TOptionsForm::BuildFloodPage() {
    // The page as it always was: the switch only enables its neighbours.
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QFormLayout(page);
    auto* enable = Own(new QCheckBox(page), t, client_text::kFloodProtection);
    auto* lines = new QSpinBox(page);
    auto* seconds = new QSpinBox(page);
    // The two spin boxes start disabled and follow the switch. Their values are never read.
    for (QWidget* w : {static_cast<QWidget*>(lines), static_cast<QWidget*>(seconds)}) {
        w->setEnabled(false);
        connect(enable, &QCheckBox::toggled, w, &QWidget::setEnabled);
    }
    layout->addRow(enable);
    layout->addRow(Label(page, t, "113"), lines);  // "Messages"
    layout->addRow(Own(new QLabel(page), t, client_text::kFloodSeconds), seconds);
    return page;
}

QWidget* TOptionsForm::BuildLoggingPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* save = Group(page, t, "49");
    auto* box = new QVBoxLayout(save);
    box->addWidget(Check(save, "50", &ClientSettings::logserver));
    box->addWidget(Check(save, "51", &ClientSettings::logchannels));
    box->addWidget(Check(save, "52", &ClientSettings::logprivates));
    box->addWidget(Check(save, "89", &ClientSettings::logbroadcast));
    box->addWidget(Check(save, "90", &ClientSettings::logsms));
    layout->addWidget(save);
    auto* logs = Group(page, t, "53");
    auto* row = new QHBoxLayout(logs);
    QPushButton* view = Button(logs, t, "54", "ViewLogsBtn");
    QPushButton* clear = Button(logs, t, "55", "ClearLogsBtn");
    row->addWidget(view);
    row->addWidget(clear);
    row->addStretch(1);
    connect(view, &QPushButton::clicked, this, [this] {
        // This opens the logs folder in force, not one typed but not yet applied on the Folders
        // page.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(core_.folders().logs.string())));
    });
    connect(clear, &QPushButton::clicked, this, &TOptionsForm::ClearLogs);
    layout->addWidget(logs);
    layout->addStretch(1);
    return page;
}

QWidget* TOptionsForm::BuildSoundsPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The check box is the inverse of PlaySounds. ShowSettings sets it to !PlaySounds, and
    // ReadControls stores !isChecked().
    soundsOff_ = Check(page, "56", nullptr);
    QStringList keys;
    for (const SoundRow& r : kSoundRows) keys << QString::fromLatin1(r.key);
    sounds_ = CheckList(page, t, keys);
    connect(sounds_, &QListWidget::itemChanged, this, &TOptionsForm::Changed);
    playSound_ = Button(page, t, "69", "PlayBtn");
    setupSound_ = Button(page, t, "70", "SetupBtn");
    // Turning sounds off disables the event list and both buttons. The per-event check states stay
    // as they are and are still stored.
    connect(soundsOff_, &QCheckBox::toggled, this, [this](bool off) {
        for (QWidget* w : {static_cast<QWidget*>(sounds_), static_cast<QWidget*>(playSound_), static_cast<QWidget*>(setupSound_)})
            w->setEnabled(!off);
        Changed();
    });
    connect(playSound_, &QPushButton::clicked, this, [this] {
        const int row = sounds_->currentRow();
        // The file played comes from edited_, so a file chosen through Setup plays at once, before
        // Apply. With no row selected, nothing plays.
        if (row >= 0) core_.PlaySoundFile(edited_.sounds[SoundIndex(kSoundRows[row].event)].file);
    });
    connect(setupSound_, &QPushButton::clicked, this, [this] {
        const int row = sounds_->currentRow();
        if (row < 0) return;
        const SoundEvent event = kSoundRows[row].event;
        // The file dialog opens in the current sound file's folder. If the stored file has no
        // parent path, the dialog uses its own default folder.
        const std::filesystem::path current = PathFromText(edited_.sounds[SoundIndex(event)].file);
        const QString folder = current.has_parent_path() ? QString::fromStdString(current.parent_path().string()) : QString();
        const QString chosen = QFileDialog::getOpenFileName(
            this, QString(), folder, QtFilter(Qs(core_.texts().Own(client_text::kSoundFilesFilter))));
        if (chosen.isEmpty()) return;
        SetSoundFile(event, Cp(chosen));  // kept as client.ini holds it; the player converts it back
    });
    layout->addWidget(soundsOff_);
    layout->addWidget(sounds_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(playSound_);
    row->addWidget(setupSound_);
    row->addStretch(1);
    layout->addLayout(row);
    return page;
}

QWidget* TOptionsForm::BuildFoldersPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    int row = 0;
    for (const FolderRow& f : kFolderRows) {
        auto* edit = new QLineEdit(page);
        TagElement(edit, kInputPanels);
        // folders_ grows in kFolderRows order, which is the index pairing ShowSettings and
        // ReadControls depend on.
        folders_.emplace_back(edit, f.folder);
        connect(edit, &QLineEdit::textEdited, this, &TOptionsForm::Changed);
        auto* browse = new QPushButton(QStringLiteral("..."), page);
        browse->setObjectName(QStringLiteral("BrowseBtn"));
        const int title = f.chooserTitle;
        connect(browse, &QPushButton::clicked, this, [this, edit, title] {
            QString chosen = QFileDialog::getExistingDirectory(this, Qs(core_.texts().Own(title)), edit->text());
            if (chosen.isEmpty()) return;
            // A chosen folder always ends in a slash, so "/home/u/logs" is shown as
            // "/home/u/logs/".
            if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
            edit->setText(chosen);
            Changed();
        });
        // Only the language field is connected here. textChanged also fires on setText from
        // ShowSettings and from the browse button, so every change of the shown folder refills the
        // language list.
        if (f.folder == &Folders::language) connect(edit, &QLineEdit::textChanged, this, &TOptionsForm::FillLanguages);
        layout->addWidget(Label(page, t, f.key), row, 0);
        layout->addWidget(edit, row, 1);
        layout->addWidget(browse, row, 2);
        ++row;
    }
    layout->setRowStretch(row, 1);
    return page;
}

QWidget* TOptionsForm::BuildProfilesPage() {
    const LanguageTable& t = core_.texts();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    QPushButton* importProfile = Button(page, t, "78", "ImportProfileBtn");
    QPushButton* exportProfile = Button(page, t, "79", "ExportProfileBtn");
    connect(importProfile, &QPushButton::clicked, this, &TOptionsForm::ImportProfile);
    connect(exportProfile, &QPushButton::clicked, this, &TOptionsForm::ExportProfile);
    layout->addWidget(importProfile);
    layout->addWidget(exportProfile);
    layout->addStretch(1);
    return page;
}

void TOptionsForm::ShowSettings() {
    // loading_ stays set while the controls are filled. This stops the bad-words handler from
    // forcing star mode over the stored one. It is cleared only at the very end.
    loading_ = true;
    const ClientSettings& s = edited_;
    for (const auto& [box, member] : checks_) box->setChecked(s.*member);
    // Texts a Unicode user may type (a name, a password) are kept in
    // client.ini in 1251 where 1251 holds them, else in UTF-8.
    for (const auto& [edit, member] : lines_) edit->setText(QsKept(s.*member));
    // Folders are kept as client.ini holds them (1251) and shown as the
    // system's names: what is typed is a native path. Each shows the folder
    // in force, also where client.ini leaves it unset.
    shownFolders_.clear();
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const auto& [edit, member] = folders_[i];
        shownFolders_.push_back(
            FolderFieldText(s.dirs.*member, core_.user().dirs.*member, core_.folders().*kFolderRows[i].inForce));
        edit->setText(Qs(shownFolders_.back()));
    }
    // hostIndex is 1-based: a stored 3 selects row 2, and a stored 0 gives -1, which leaves no row
    // selected.
    FillServers(s.hostIndex - 1);
    port_->setText(QString::number(s.port));
    ping_->setValue(std::clamp(s.pingtime, kMinPing, kMaxPing));
    sex_->setCurrentIndex(std::clamp<int>(s.sex, 0, 2));
    SetAvatar(s.avatar);
    SetColor(s.color);
    hotKey_->setCurrentIndex(std::clamp(s.hotkey, 0, kHotKeyCount - 1));
    ShowHotKeyTaken();
    closeAction_->setCurrentIndex(std::clamp(s.actionclose, 0, 2));
    minimizeAction_->setCurrentIndex(std::clamp(s.actionminimize, 0, 1));
    for (int i = 0; i < messages_->count(); ++i)
        messages_->item(i)->setCheckState(s.*kMessageSwitches[i].setting ? Qt::Checked : Qt::Unchecked);
    // setChecked on the "show all" box emits toggled only when its state changes. Setting the
    // list's enabled state directly keeps the list in step when the state is unchanged, and the
    // same holds for the sound controls below.
    messages_->setEnabled(s.showmsg);
    using Kind = HistoryEventsChoice::Kind;
    historyNone_->setChecked(s.LoadHistoryEvents.kind == Kind::None);
    historyPrevious_->setChecked(s.LoadHistoryEvents.kind == Kind::Previous);
    historyLess_->setChecked(s.LoadHistoryEvents.kind == Kind::LessMinutes);
    // Previous with count 40 shows 40 in the count box. LessMinutes with 30 shows 15 in the count
    // box and 30 in the minutes box.
    historyCount_->setValue(s.LoadHistoryEvents.kind == Kind::Previous && s.LoadHistoryEvents.count > 0 ? s.LoadHistoryEvents.count
                                                                                                         : kDefaultHistoryCount);
    historyMinutes_->setValue(s.LoadHistoryEvents.kind == Kind::LessMinutes ? s.LoadHistoryEvents.count : 0);
    UpdateHistoryControls();
    // Any positive badwordsfilter checks the switch, and the mode buttons are then checked by
    // exact value.
    badWordsOn_->setChecked(s.badwordsfilter > 0);
    replaceText_->setChecked(s.badwordsfilter == static_cast<int>(BadWordMode::ReplaceByText));
    replaceStar_->setChecked(s.badwordsfilter == static_cast<int>(BadWordMode::ReplaceByStar));
    ignoreMessage_->setChecked(s.badwordsfilter == static_cast<int>(BadWordMode::Remove));
    UpdateBadWordControls();
    soundsOff_->setChecked(!s.PlaySounds);
    for (int i = 0; i < sounds_->count(); ++i)
        sounds_->item(i)->setCheckState(s.sounds[SoundIndex(kSoundRows[i].event)].play ? Qt::Checked : Qt::Unchecked);
    for (QWidget* w : {static_cast<QWidget*>(sounds_), static_cast<QWidget*>(playSound_), static_cast<QWidget*>(setupSound_)})
        w->setEnabled(s.PlaySounds);
    // The language list is filled last, after the folder fields hold their texts, because it
    // follows the language field's shown folder.
    FillLanguages();
    loading_ = false;
}

void TOptionsForm::ShowHotKeyTaken() {
    const std::string taken = HotKeyTakenText(core_);
    hotKeyTaken_->setText(Qs(taken));
    // An empty text means no other program holds the hot key, and the label is then hidden.
    hotKeyTaken_->setVisible(!taken.empty());
}

void TOptionsForm::ReadControls() {
    ClientSettings& s = edited_;
    for (const auto& [box, member] : checks_) s.*member = box->isChecked();
    for (const auto& [edit, member] : lines_) s.*member = Kept(edit->text());
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const auto& [edit, member] = folders_[i];
        // Each folder is stored from three things: the field's text, what ShowSettings showed in
        // it, and the stored value. ShowSettings must therefore have run first, so that
        // shownFolders_ has one entry per field.
        s.dirs.*member = FolderFromField(Cp(edit->text()), shownFolders_[i], s.dirs.*member);
    }
    // The server list from the drop-down: each entry split at its first space.
    // Each keeps its encrypted port, which the drop-down does not show.
    const std::vector<ServerEntry> previous = std::move(s.servers);
    s.servers.clear();
    // The list is capped at kMaxServers. Rows beyond the cap are dropped.
    for (int i = 0; i < server_->count() && static_cast<int>(s.servers.size()) < kMaxServers; ++i) {
        ServerEntry entry = ParseServerEntry(Cp(server_->itemText(i)));
        if (i < static_cast<int>(previous.size()) && SameServer(previous[i], entry)) entry.securePort = previous[i].securePort;
        s.servers.push_back(std::move(entry));
    }
    const std::string typed = Cp(server_->currentText());
    int chosen = server_->findText(server_->currentText());
    // A typed server that is not in the list is appended and chosen. If the text is empty or the
    // list is full, chosen stays -1 and hostIndex becomes 0.
    if (chosen < 0 && !typed.empty() && static_cast<int>(s.servers.size()) < kMaxServers) {
        s.servers.push_back(ParseServerEntry(typed));
        chosen = static_cast<int>(s.servers.size()) - 1;
    }
    s.hostIndex = chosen + 1;
    s.port = port_->text().toInt();
    s.pingtime = ping_->value();
    // currentIndex is -1 when the box has no selection. The max keeps the stored sex at 0 in that
    // case.
    s.sex = static_cast<std::uint8_t>(std::max(0, sex_->currentIndex()));
    s.hotkey = hotKey_->currentIndex();
    s.actionclose = closeAction_->currentIndex();
    s.actionminimize = minimizeAction_->currentIndex();
    for (int i = 0; i < messages_->count(); ++i) s.*kMessageSwitches[i].setting = messages_->item(i)->checkState() == Qt::Checked;
    using Kind = HistoryEventsChoice::Kind;
    // The spin box values are stored only for the chosen kind, and None always stores a count of
    // 0.
    if (historyPrevious_->isChecked()) s.LoadHistoryEvents = {Kind::Previous, historyCount_->value()};
    else if (historyLess_->isChecked()) s.LoadHistoryEvents = {Kind::LessMinutes, historyMinutes_->value()};
    else s.LoadHistoryEvents = {Kind::None, 0};
    // When the filter is on but no mode button is checked, ReplaceByStar is stored.
    if (!badWordsOn_->isChecked()) s.badwordsfilter = static_cast<int>(BadWordMode::Off);
    else if (replaceText_->isChecked()) s.badwordsfilter = static_cast<int>(BadWordMode::ReplaceByText);
    else if (ignoreMessage_->isChecked()) s.badwordsfilter = static_cast<int>(BadWordMode::Remove);
    else s.badwordsfilter = static_cast<int>(BadWordMode::ReplaceByStar);
    s.PlaySounds = !soundsOff_->isChecked();
    for (int i = 0; i < sounds_->count(); ++i)
        s.sounds[SoundIndex(kSoundRows[i].event)].play = sounds_->item(i)->checkState() == Qt::Checked;
}

void TOptionsForm::UpdateHistoryControls() {
    historyCount_->setEnabled(historyPrevious_->isChecked());
    historyMinutes_->setEnabled(historyLess_->isChecked());
}

void TOptionsForm::UpdateBadWordControls() {
    const bool on = badWordsOn_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{replaceStar_, replaceText_, ignoreMessage_, editWords_}) w->setEnabled(on);
    // The replacement text can be edited only when the filter is on and "replace by text" is
    // chosen.
    replaceTo_->setEnabled(on && replaceText_->isChecked());
}

void TOptionsForm::FillServers(int chosenRow) {
    // The previous flag is saved and restored, so a call from inside ShowSettings leaves loading_
    // set for the rest of that load.
    const bool was = loading_;
    loading_ = true;
    server_->clear();
    for (const ServerEntry& e : edited_.servers) server_->addItem(Qs(FormatServerEntry(e)));
    // An out-of-range row, such as -1 from hostIndex 0 or a row past the end, gives index -1 and
    // so no selection.
    server_->setCurrentIndex(chosenRow >= 0 && chosenRow < server_->count() ? chosenRow : -1);
    // The "..." button is enabled only while editServers is set. It is refreshed on every refill.
    editServers_->setEnabled(static_cast<bool>(editServers));
    loading_ = was;
}

void TOptionsForm::EditServers() {
    if (!editServers) return;
    // The controls are read into edited_ first. The list editor then sees the rows and any typed
    // server, and every other pending edit is also copied into edited_.
    ReadControls();
    const int row = editServers(edited_.servers, server_->currentIndex());
    // A negative row means the editor was cancelled. The drop-down is left untouched and nothing
    // counts as a change.
    if (row < 0) return;
    FillServers(row);
    Changed();
}

std::filesystem::path TOptionsForm::ShownLanguageFolder() const {
    Folders dirs = core_.user().dirs;
    // The user's stored folders are used, with the language folder replaced by the text typed on
    // the Folders page. The list therefore follows an unapplied edit.
    if (QLineEdit* edit = folderEdit(&Folders::language)) dirs.language = Cp(edit->text());
    return ResolveFolders(core_.folders().program, dirs).language;
}

void TOptionsForm::FillLanguages() {
    // The blocker keeps the combo silent while it is cleared and refilled.
    const QSignalBlocker quiet(language_);
    language_->clear();
    languageFolder_ = ShownLanguageFolder();
    for (const LanguageEntry& l : ListLanguages(languageFolder_)) {
        language_->addItem(Qs(l.title), QByteArray::fromStdString(l.fileName));
        // File names are compared case-insensitively in 1251. When nothing matches, the first
        // entry stays current, because the first addItem into the empty combo selects index 0.
        if (text::ToLower1251(l.fileName) == text::ToLower1251(core_.user().Language))
            language_->setCurrentIndex(language_->count() - 1);
    }
}

void TOptionsForm::ChooseLanguage(int index) {
    if (index < 0) return;
    // The shown page is remembered before the switch and selected again after it, so the user
    // stays on the same page.
    const OptionsPage page = currentPage();
    // The language switches at once through core_, using the folder the list was filled from. That
    // folder may be a typed one that is not yet applied.
    core_.SwitchLanguage(language_->itemData(index).toByteArray().toStdString(), languageFolder_);
    SelectPage(page);
    Changed();
}

void TOptionsForm::AddBadWord() {
    const LanguageTable& t = core_.texts();
    const auto word = dialogs_.input.Ask(Qs(t.Text(kSection, "94")), Qs(t.Text(kSection, "95")), 0);
    if (!word) return;
    // BadWordToAdd sees the words as listed now, not the stored ones. An empty result leaves the
    // list unchanged and does not count as a change.
    const std::optional<std::string> added = BadWordToAdd(ListedBadWords(), *word);
    if (!added) return;
    words_->addItem(Qs(*added));
    Changed();
}

std::vector<std::string> TOptionsForm::ListedBadWords() const {
    std::vector<std::string> words;
    for (int i = 0; i < words_->count(); ++i) words.push_back(Cp(words_->item(i)->text()));
    return words;
}

void TOptionsForm::RemoveBadWord() {
    QListWidgetItem* item = words_->currentItem();
    if (!item) return;
    const LanguageTable& t = core_.texts();
    if (!dialogs_.question.Ask(Qs(t.Text(kSection, "84")), Qs(t.Message(62)), 1)) return;
    // Deleting the item removes it from the list widget. The user has already confirmed the
    // question.
    delete item;
    Changed();
}

void TOptionsForm::ImportBadWords() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(Qs(core_.texts().Text(kSection, "93"))));
    if (file.isEmpty()) return;
    BadWordList list;
    // If loading fails, a read error is shown and the shown list is kept. If it succeeds, the
    // whole list is replaced.
    if (!list.Load(file.toStdString())) {
        dialogs_.ShowReadError(file.toStdString());
        return;
    }
    words_->clear();
    for (const std::string& w : list.words()) words_->addItem(Qs(w));
    Changed();
}

void TOptionsForm::ExportBadWords() {
    const QStringList choices = DialogFilters(Qs(core_.texts().Text(kSection, "93")));
    QString chosenFilter;
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(), choices.join(QStringLiteral(";;")), &chosenFilter);
    if (file.isEmpty()) return;
    const int which = choices.indexOf(chosenFilter);
    // The suffix depends on the chosen filter: index 0 adds "dat" and index 1 adds "txt". Any
    // other filter leaves the name as typed.
    if (which == 0) file = WithDefaultSuffix(file, QStringLiteral("dat"));
    else if (which == 1) file = WithDefaultSuffix(file, QStringLiteral("txt"));
    BadWordList list;
    list.SetWords(ListedBadWords());
    if (!list.Save(file.toStdString())) dialogs_.ShowWriteError(file.toStdString());
}

void TOptionsForm::ClearLogs() {
    const LanguageTable& t = core_.texts();
    if (!dialogs_.question.Ask(Qs(t.Text(kSection, "84")), Qs(t.Text(kSection, "83")), 1)) return;
    // The error_code overloads keep failures from throwing. A file that cannot be removed is
    // skipped without notice.
    std::error_code ec;
    // Only the regular files directly inside the logs folder in force are removed, and at once
    // rather than on Apply. Subfolders and their contents stay.
    for (const auto& entry : std::filesystem::directory_iterator(core_.folders().logs, ec))
        if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
}

void TOptionsForm::ImportProfile() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(Qs(core_.texts().Text(kSection, "80"))));
    if (file.isEmpty()) return;
    // The colour scheme in use is kept across the import, so only the other settings come from the
    // profile file.
    const std::string scheme = edited_.colorscheme;
    edited_ = LoadSettings(file.toStdString(), &core_.protector());
    edited_.colorscheme = scheme;
    ShowSettings();
    Changed();
}

void TOptionsForm::ExportProfile() {
    const QStringList choices = DialogFilters(Qs(core_.texts().Text(kSection, "81")));
    QString chosenFilter;
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(), choices.join(QStringLiteral(";;")), &chosenFilter);
    if (file.isEmpty()) return;
    if (choices.indexOf(chosenFilter) == 0) file = WithDefaultSuffix(file, QStringLiteral("ini"));
    // The controls are read first, so the exported file includes changes that are not yet applied.
    // The settings stay unsaved for the program itself.
    ReadControls();
    SaveSettings(file.toStdString(), edited_, &core_.protector());
}

}  // namespace quorix::client
