#pragma once
// Page "Restrictions" of the server settings window: a tree of four
// sections, of which "Bad words filter" has content — the filter mode, the
// replacement text and the bad-word list.

#include "server/ui/settings_page.h"

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace quorix::server {

class RestrictionsPage : public SettingsPage {
    Q_OBJECT
public:
    RestrictionsPage(ServerUi& ui, QWidget* parent);
    void Localize() override;
    void Fill() override;

    // SaveData steps 3-5: filter mode, replacement text and the words into
    // the settings and the bad-word list in memory.
    void TakeOver();

    void AddBadWord();
    void RemoveBadWord();
    std::vector<std::string> Words() const;

    QTreeWidget* sections() const { return tree_; }
    QLabel* header() const { return header_; }
    QWidget* badWordPanel() const { return panel_; }
    QCheckBox* filterBox() const { return enable_; }
    QRadioButton* starButton() const { return star_; }
    QRadioButton* stringButton() const { return string_; }
    QRadioButton* ignoreButton() const { return ignore_; }
    QLineEdit* replacementField() const { return replacement_; }
    QPushButton* editButton() const { return edit_; }
    QWidget* wordsPanel() const { return wordsPanel_; }
    QListWidget* wordList() const { return words_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* hideButton() const { return hide_; }

private:
    void SectionChosen();
    void FilterBoxClicked();
    void ModeClicked();
    void EnableControls(bool on);

    QTreeWidget* tree_;
    QLabel* header_;
    QWidget* panel_;
    QCheckBox* enable_;
    QRadioButton* star_;
    QRadioButton* string_;
    QRadioButton* ignore_;
    QLineEdit* replacement_;
    QLabel* listCaption_;
    QPushButton* edit_;
    QWidget* wordsPanel_;
    QListWidget* words_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* hide_;
};

}  // namespace quorix::server
