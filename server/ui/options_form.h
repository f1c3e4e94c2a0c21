/*
 * Declares the server options dialog, which edits the settings kept in server.ini across five
 * pages that are built separately and stacked behind a page tree. ShowOptions fills every field
 * from the settings in memory before the window appears. ApplyOptions takes the fields back and
 * can stop early when a number field is refused. The telnet listener is reached only through the
 * two callbacks that SetTelnetControl stores, so the form can close and reopen it around a
 * take-over without knowing the listener itself. The public accessors hand out the inner widgets
 * directly.
 */
#pragma once
// "Server options": the editor of server.ini. Five pages chosen by a tree;
// Ok, Cancel, Apply and Help along the bottom.

#include "server/ui/form_texts.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;

namespace quorix::server {

class ServerUi;
class TMainForm;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // One page for each Build*Page method; the stacked widget and the tree hold this many entries.
    static constexpr int kPages = 5;
    // Fixes the size of folders_, so folderField accepts indexes 0 to 6 only.
    static constexpr int kFolders = 7;

    TOptionsForm(ServerUi& ui, TMainForm& mainForm, QWidget* parent);
    void Localize();

    // Fills every field from the settings in memory and shows the window.
    void ShowOptions();
    // Copies the settings in memory into the widgets without showing the window; ShowOptions does
    // the same and then shows it.
    void FillFromSettings();
    // Apply: take the fields over and write server.ini. False when a number
    // field stopped the take-over.
    bool ApplyOptions();

    // The telnet listener: closed at the start of a take-over, opened again
    // when remote administration is on.
    void SetTelnetControl(std::function<void()> close, std::function<void()> open);

    void ShowPage(int index);
    int currentPage() const;
    QTreeWidget* pageTree() const { return tree_; }
    QLabel* heading() const { return heading_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    QLineEdit* portField() const { return port_; }
    QLineEdit* smtpHostField() const { return smtpHost_; }
    QLineEdit* smtpPortField() const { return smtpPort_; }
    QCheckBox* autostartBox() const { return autostart_; }
    QCheckBox* remoteAdminBox() const { return remoteadm_; }
    QLineEdit* rportField() const { return rport_; }
    QLineEdit* tlsportField() const { return tlsport_; }
    QLineEdit* tlsrportField() const { return tlsrport_; }
    QTextEdit* fingerprintField() const { return fingerprint_; }
    QLineEdit* passwordField() const { return password_; }
    QSpinBox* attemptsSpin() const { return attempts_; }
    QCheckBox* banBox() const { return baniswrong_; }
    QCheckBox* idleCloseBox() const { return timeoutclose_; }
    QSpinBox* idleSpin() const { return timeout_; }
    QComboBox* hotKeyList() const { return hotKey_; }
    QComboBox* languageList() const { return language_; }
    QCheckBox* hideAfterStartBox() const { return hideAfterStart_; }
    QCheckBox* maximizeBox() const { return maximize_; }
    QCheckBox* blockCloseBox() const { return blockClose_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* adminField() const { return admin_; }
    QLineEdit* emailField() const { return email_; }
    QLineEdit* urlField() const { return url_; }
    QPlainTextEdit* infoField() const { return info_; }
    // The index must be 0 to 4; std::array's operator[] does not check it.
    QCheckBox* logBox(int index) const { return logs_[index]; }  // server, channels, privates, broadcast, sms
    QPushButton* clearLogsButton() const { return clearLogs_; }
    // The index must be below kFolders; an index out of range is not caught here.
    QLineEdit* folderField(int index) const { return folders_[index]; }

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildOptionsPage();
    QWidget* BuildInformationPage();
    QWidget* BuildLoggingPage();
    QWidget* BuildFoldersPage();
    // Group, Caption and Check build a widget whose text comes from texts_ under the given key.
    QGroupBox* Group(int key);
    QLabel* Caption(int key, QWidget* buddy);
    QCheckBox* Check(int key);
    void Changed();
    void ShowRemoteAdminControls();
    void FillLanguages();
    void LanguageChosen(int index);
    void PickFolder(int index);
    void ClearLogs();
    void ViewLogs();
    // Reads field into target and returns false when the field is refused; that false is the one
    // ApplyOptions passes on.
    bool TakeNumber(QLineEdit* field, int& target);

    ServerUi& ui_;
    TMainForm& main_;
    // Both callbacks stay empty until SetTelnetControl is called, and calling an empty
    // std::function throws.
    std::function<void()> closeTelnet_;
    std::function<void()> openTelnet_;
    bool filling_ = false;
    bool shownOnce_ = false;
    // Texts are looked up under the "OptionsForm" group, and group titles get the padding that
    // WithBlanks gives.
    FormTexts texts_{"OptionsForm", FormTexts::GroupTitles::WithBlanks};
    QTreeWidget* tree_;
    QLabel* heading_;
    QStackedWidget* pages_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QPushButton* help_;
    QLineEdit* port_;
    QLineEdit* tlsport_;
    QTextEdit* fingerprint_;  // of the TLS certificate in use, whole, to read and copy
    QLineEdit* smtpHost_;
    QLineEdit* smtpPort_;
    QCheckBox* autostart_;
    QCheckBox* remoteadm_;
    QWidget* remoteControls_;
    QLineEdit* rport_;
    QLineEdit* tlsrport_;
    QLineEdit* password_;
    QSpinBox* attempts_;
    QCheckBox* baniswrong_;
    QCheckBox* timeoutclose_;
    QSpinBox* timeout_;
    QComboBox* hotKey_;
    QComboBox* language_;
    QCheckBox* hideAfterStart_;
    QCheckBox* maximize_;
    QCheckBox* blockClose_;
    QLineEdit* name_;
    QLineEdit* admin_;
    QLineEdit* email_;
    QLineEdit* url_;
    QPlainTextEdit* info_;
    // Starts as null pointers, which stay until the logging page fills the array.
    std::array<QCheckBox*, 5> logs_{};
    QPushButton* viewLogs_;
    QPushButton* clearLogs_;
    // Starts as null pointers, which stay until the folders page fills the array.
    std::array<QLineEdit*, kFolders> folders_{};
};

}  // namespace quorix::server
