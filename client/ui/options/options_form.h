#pragma once
// The options dialog: every setting of client.ini, the bad-word list, the
// language and the colour schemes, on pages picked from a tree. Showing it
// copies the settings into the controls; Ok (with changes) and Apply store
// them through ApplyOptions. Created once with the main window.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/settings/client_settings.h"
#include "client/settings/color_scheme.h"
#include "client/tools/options_apply.h"

namespace quorix::client {

class ClientCore;
class ClientDialogs;
class SchemeEditor;

// The pages, in the order of the tree.
enum class OptionsPage : int {
    Connection, General, Window, Chat, FileTransfers, Filters, Users, BadWords, Flood, Logging, Sounds,
    Folders, FontsColors, Profiles
};

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    TOptionsForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // FormShow: the settings into the controls, Apply disabled.
    void Prepare();
    // Shows the dialog modally on `page`.
    int Run(OptionsPage page = OptionsPage::Connection);
    void SelectPage(OptionsPage page);
    OptionsPage currentPage() const;

    // ApplyData; Apply disabled afterwards.
    void ApplyData();
    void Ok();
    // The servers list editor ("Edit servers list"): it edits the list and
    // returns the chosen row (-1 when cancelled). Unset: the button is off.
    std::function<int(std::vector<ServerEntry>& servers, int currentRow)> editServers;

    // Controls, for the tests and the options pages.
    QPushButton* okButton() const { return ok_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTreeWidget* tree() const { return tree_; }
    QLabel* heading() const { return heading_; }
    QComboBox* serverBox() const { return server_; }
    QLineEdit* portEdit() const { return port_; }
    QSpinBox* pingSpin() const { return ping_; }
    QLineEdit* nicknameEdit() const { return nickname_; }
    QComboBox* sexBox() const { return sex_; }
    QComboBox* languageBox() const { return language_; }
    QComboBox* hotKeyBox() const { return hotKey_; }
    // Beside the hot-key setting: the hot key another program holds.
    QLabel* hotKeyTakenLabel() const { return hotKeyTaken_; }
    QLabel* nicknameHint() const { return nickHint_; }
    QCheckBox* checkBox(bool ClientSettings::*setting) const;
    QLineEdit* folderEdit(std::string Folders::*folder) const;
    QListWidget* badWordsList() const { return words_; }
    QListWidget* soundsList() const { return sounds_; }
    SchemeEditor* schemeEditor() const { return scheme_; }
    // The avatar shown; PickAvatar is the ">" button's choice, current at
    // once (a Cancel keeps it) and sent to the server by the next apply.
    void SetAvatar(int avatar);
    void PickAvatar(int avatar);
    // "&Setup": the sound file of `event`, current at once (a Cancel keeps it).
    void SetSoundFile(SoundEvent event, const std::string& file);
    // The colour of the swatch (kept until applied).
    void SetColor(std::uint32_t windowsRgb);
    const ClientSettings& edited() const { return edited_; }

    // Any change: Apply enabled, Ok checked, the main window's connect off.
    void Changed();
    void CheckMinimalParams();
    // Cancel (and Escape, and the close button): the colour scheme the
    // windows had when the dialog opened (or at the last Apply) comes back.
    void reject() override;

signals:
    void changedSettings();  // a change waits for Apply
    void closedDialog();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildConnectionPage();
    QWidget* BuildGeneralPage();
    QWidget* BuildWindowPage();
    QWidget* BuildChatPage();
    QWidget* BuildFileTransfersPage();
    QWidget* BuildUsersPage();
    QWidget* BuildBadWordsPage();
    QWidget* BuildFloodPage();
    QWidget* BuildLoggingPage();
    QWidget* BuildSoundsPage();
    QWidget* BuildFoldersPage();
    QWidget* BuildProfilesPage();
    void BuildTree();
    void FitTree();
    QCheckBox* Check(QWidget* parent, const char* key, bool ClientSettings::*setting);
    QLineEdit* Line(QWidget* parent, std::string ClientSettings::*setting);
    void ShowSettings();   // edited_ into the controls
    void ShowHotKeyTaken();
    void ReadControls();   // the controls into edited_
    void FillServers(int chosenRow);
    // The language list of the folder the Folders page shows (not yet applied).
    void FillLanguages();
    std::filesystem::path ShownLanguageFolder() const;
    void ChooseLanguage(int index);
    void EditServers();
    std::vector<std::string> ListedBadWords() const;  // the bad-word list as shown
    void AddBadWord();
    void RemoveBadWord();
    void ImportBadWords();
    void ExportBadWords();
    void ClearLogs();
    void ImportProfile();
    void ExportProfile();
    void UpdateBadWordControls();
    void UpdateHistoryControls();
    void KeepShownScheme();
    void RestoreShownScheme();

    ClientCore& core_;
    ClientDialogs& dialogs_;
    ClientSettings edited_;
    OptionsShown shown_;
    bool avatarUnsent_ = false;  // PickAvatar changed the avatar since the last apply
    std::filesystem::path languageFolder_;  // the folder the language list shows
    QPoint corner_;            // where the bottom right stays while a language switch settles
    bool keepCorner_ = false;
    std::string shownSchemeFile_;
    tchatcolors shownScheme_;
    bool loading_ = false;

    QTreeWidget* tree_;
    QLabel* heading_;
    QStackedWidget* pages_;
    QPushButton *ok_, *cancel_, *apply_, *help_;

    QComboBox* server_;
    QPushButton* editServers_;
    QLineEdit* port_;
    QSpinBox* ping_;
    QLineEdit *nickname_, *password_;
    QLabel* nickHint_;
    QLabel* avatarPicture_;
    QPushButton* colorSwatch_;
    QComboBox* sex_;
    QComboBox* language_;
    QComboBox *hotKey_, *closeAction_, *minimizeAction_;
    QLabel* hotKeyTaken_;
    QListWidget* messages_;
    QRadioButton *historyNone_, *historyPrevious_, *historyLess_;
    QSpinBox *historyCount_, *historyMinutes_;
    QCheckBox* badWordsOn_;
    QRadioButton *replaceStar_, *replaceText_, *ignoreMessage_;
    QLineEdit* replaceTo_;
    QPushButton* editWords_;
    QWidget* wordsPanel_;
    QListWidget* words_;
    QCheckBox* soundsOff_;
    QListWidget* sounds_;
    QPushButton *playSound_, *setupSound_;
    SchemeEditor* scheme_;
    std::vector<std::pair<QCheckBox*, bool ClientSettings::*>> checks_;
    std::vector<std::pair<QLineEdit*, std::string ClientSettings::*>> lines_;
    std::vector<std::pair<QLineEdit*, std::string Folders::*>> folders_;
    std::vector<std::string> shownFolders_;  // what each folder field showed at ShowSettings
};

}  // namespace quorix::client
