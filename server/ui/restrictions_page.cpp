/*
 * Builds the restrictions page: a tree of four sections on the left and, on the right, a header
 * that repeats the chosen section's text. A panel of bad-words-filter controls appears only for
 * the bad words filter section. Fill copies the filter mode, the replacement string and the word
 * list from the engine into the widgets. Edits then stay in the widgets and only signal changed.
 * TakeOver writes a mode number from 0 to 3, the replacement and the words back to the engine.
 */
#include "server/ui/restrictions_page.h"

#include "common/text.h"
#include "server/core/server_engine.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorix::server {

namespace {
// The order matches the four top-level tree items that Localize names.
constexpr int kSectionKeys[] = {28, 29, 30, 47};  // Blocks, Bans, Bad words filter, Autoinvites
}

RestrictionsPage::RestrictionsPage(ServerUi& ui, QWidget* parent) : SettingsPage(ui, parent) {
    setObjectName("RestrictionsPage");
    tree_ = new QTreeWidget(this);
    tree_->setObjectName("RestrictionSections");
    tree_->header()->hide();
    tree_->setRootIsDecorated(false);
    tree_->setFixedWidth(150);
    // The items are created without text; Localize gives them their text.
    for (int i = 0; i < 4; ++i) tree_->addTopLevelItem(new QTreeWidgetItem);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &RestrictionsPage::SectionChosen);
    header_ = new QLabel(this);
    header_->setObjectName("SectionHeader");
    header_->setStyleSheet("QLabel { background: #2d5f8f; color: white; font-weight: bold; padding: 4px; }");

    panel_ = new QWidget(this);
    panel_->setObjectName("BadWordPanel");
    enable_ = new QCheckBox(panel_);
    star_ = new QRadioButton(panel_);
    string_ = new QRadioButton(panel_);
    ignore_ = new QRadioButton(panel_);
    replacement_ = new QLineEdit(panel_);
    listCaption_ = new QLabel(panel_);
    edit_ = new QPushButton(panel_);
    connect(enable_, &QCheckBox::clicked, this, &RestrictionsPage::FilterBoxClicked);
    for (QRadioButton* mode : {star_, string_, ignore_})
        connect(mode, &QRadioButton::clicked, this, &RestrictionsPage::ModeClicked);
    // textEdited fires only on user edits, not on setText, so Fill does not mark the page as
    // changed.
    connect(replacement_, &QLineEdit::textEdited, this, &SettingsPage::changed);

    // The word list stays hidden until Edit is pressed; Edit and Hide swap the list and the Edit
    // button.
    wordsPanel_ = new QWidget(panel_);
    wordsPanel_->setObjectName("WordsPanel");
    words_ = new QListWidget(wordsPanel_);
    words_->setObjectName("BadWordList");
    add_ = new QPushButton(wordsPanel_);
    remove_ = new QPushButton(wordsPanel_);
    hide_ = new QPushButton(wordsPanel_);
    connect(add_, &QPushButton::clicked, this, &RestrictionsPage::AddBadWord);
    connect(remove_, &QPushButton::clicked, this, &RestrictionsPage::RemoveBadWord);
    connect(edit_, &QPushButton::clicked, this, [this] {
        wordsPanel_->show();
        edit_->hide();
    });
    connect(hide_, &QPushButton::clicked, this, [this] {
        wordsPanel_->hide();
        edit_->show();
    });
    auto* wordButtons = new QVBoxLayout;
    for (QPushButton* b : {add_, remove_, hide_}) wordButtons->addWidget(b);
    wordButtons->addStretch();
    auto* wordsLayout = new QHBoxLayout(wordsPanel_);
    wordsLayout->setContentsMargins(0, 0, 0, 0);
    wordsLayout->addWidget(words_, 1);
    wordsLayout->addLayout(wordButtons);
    wordsPanel_->hide();

    auto* stringRow = new QHBoxLayout;
    stringRow->addWidget(string_);
    stringRow->addWidget(replacement_, 1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(listCaption_);
    listRow->addStretch();
    listRow->addWidget(edit_);
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(enable_);
    panelLayout->addWidget(star_);
    panelLayout->addLayout(stringRow);
    panelLayout->addWidget(ignore_);
    panelLayout->addLayout(listRow);
    panelLayout->addWidget(wordsPanel_, 1);
    panelLayout->addStretch();
    // The panel stays hidden until the bad words filter section is chosen.
    panel_->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(header_);
    right->addWidget(panel_, 1);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_);
    layout->addLayout(right, 1);
}

void RestrictionsPage::Localize() {
    for (int i = 0; i < 4; ++i) tree_->topLevelItem(i)->setText(0, T(kSectionKeys[i]));
    QTreeWidgetItem* current = tree_->currentItem();
    // With no current item, the header shows T(28), the text of the first section.
    header_->setText(QLatin1Char(' ') + (current ? current->text(0) : T(28)));
    enable_->setText(T(31));
    star_->setText(T(32));
    string_->setText(T(33));
    ignore_->setText(T(34));
    listCaption_->setText(WithBlanks(T(35)));
    edit_->setText(T(36));
    hide_->setText(T(37));
    add_->setText(T(38));
    remove_->setText(T(39));
}

void RestrictionsPage::SectionChosen() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    header_->setText(QLatin1Char(' ') + item->text(0));
    // The panel's visibility depends on comparing display text, so it relies on the tree items
    // carrying the same T(30) text that Localize set.
    panel_->setVisible(item->text(0) == T(30));
}

void RestrictionsPage::Fill() {
    ServerEngine& engine = ui_.engine();
    const int mode = engine.settings().badWordsFilter;
    replacement_->setText(ToQt(engine.settings().badWordsReplaceTo));
    enable_->setChecked(mode != 0);
    EnableControls(mode != 0);
    words_->clear();
    for (const std::string& word : engine.badWords.words()) words_->addItem(ToQt(word));
    // Modes pair with buttons as 1 for string_, 2 for star_ and 3 for ignore_. Mode 0 leaves the
    // radio buttons as they were.
    if (mode == 1) string_->setChecked(true);
    else if (mode == 2) star_->setChecked(true);
    else if (mode == 3) ignore_->setChecked(true);
    // The replacement field is usable only in mode 1, the string mode.
    replacement_->setEnabled(mode == 1);
}

void RestrictionsPage::EnableControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{star_, string_, ignore_, replacement_, edit_})
        w->setEnabled(on);
}

void RestrictionsPage::FilterBoxClicked() {
    emit changed();
    bool on = enable_->isChecked();
    EnableControls(on);
    // Turning the filter on always selects string mode, which also enables the replacement field;
    // turning it off disables every control.
    if (on) string_->setChecked(true);
    replacement_->setEnabled(on && string_->isChecked());
}

void RestrictionsPage::ModeClicked() {
    emit changed();
    replacement_->setEnabled(string_->isChecked());
}

void RestrictionsPage::AddBadWord() {
    std::optional<QString> word =
        ui_.AskText(ui_.T("Messages", 18), ui_.T("Messages", 19), QString(), 2);
    if (!word) return;
    // The word is lowercased before the duplicate check. A word already in the list, in any case,
    // is not added a second time.
    std::string lower = text::ToLower1251(FromQt(*word));
    bool listed = false;
    for (const std::string& w : Words())
        if (text::EqualsNoCase1251(w, lower)) listed = true;
    if (!listed) words_->addItem(ToQt(lower));
    emit changed();
}

void RestrictionsPage::RemoveBadWord() {
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 20), 2)) return;
    QListWidgetItem* item = words_->currentItem();
    // Deleting a QListWidgetItem removes it from the list. Nothing is removed unless the current
    // item is also selected.
    if (item && item->isSelected()) delete item;
    emit changed();
}

std::vector<std::string> RestrictionsPage::Words() const {
    std::vector<std::string> words;
    // Each word is converted back to Windows-1251 bytes, in list order.
    for (int i = 0; i < words_->count(); ++i) words.push_back(FromQt(words_->item(i)->text()));
    return words;
}

void RestrictionsPage::TakeOver() {
    ServerEngine& engine = ui_.engine();
    ServerSettings& settings = engine.settings();
    // The buttons are checked in the order ignore, string, star. With the filter on but no button
    // checked, the mode becomes 0.
    if (!enable_->isChecked()) settings.badWordsFilter = 0;
    else if (ignore_->isChecked()) settings.badWordsFilter = 3;
    else if (string_->isChecked()) settings.badWordsFilter = 1;
    else if (star_->isChecked()) settings.badWordsFilter = 2;
    else settings.badWordsFilter = 0;
    settings.badWordsReplaceTo = FromQt(replacement_->text());
    // The engine's word list is replaced by the words currently in the widget.
    engine.badWords.SetWords(Words());
}

}  // namespace quorix::server
