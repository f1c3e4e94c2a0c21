#pragma once
// "Send SMS to mobile phone" with its dialogs: the phone book ("Add /
// Modify mobile phones list", the add and modify record dialogs) and the
// templates list. The lists live in the client record; the windows edit
// them and send through the core.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "client/settings/mobile_lists.h"

namespace quorix::client {

class ClientCore;
class ClientDialogs;
class LanguageTable;

// The record dialog: "Add mobile phone record" or "Modify record".
class PhoneRecordForm : public QDialog {
    Q_OBJECT
public:
    PhoneRecordForm(const LanguageTable& texts, const char* section, bool modify, QWidget* parent);
    // Fills the operator list (sorted provider names) and the fields.
    void Open(const std::vector<MobileProvider>& providers, const PhoneEntry& entry);
    QLineEdit* nameBox() const { return name_; }
    QComboBox* operatorBox() const { return operator_; }
    QLineEdit* numberBox() const { return number_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Update();

    bool modify_;
    QLineEdit* name_;
    QComboBox* operator_;
    QLineEdit* number_;
    QPushButton* ok_;
};

class TAddMobPhoneForm : public PhoneRecordForm {
    Q_OBJECT
public:
    TAddMobPhoneForm(const LanguageTable& t, QWidget* parent) : PhoneRecordForm(t, "AddMobPhoneForm", false, parent) {}
};

class TModifyMobPhoneForm : public PhoneRecordForm {
    Q_OBJECT
public:
    TModifyMobPhoneForm(const LanguageTable& t, QWidget* parent)
        : PhoneRecordForm(t, "ModifyMobPhoneForm", true, parent) {}
};

class TAddModifyPhonesListForm : public QDialog {
    Q_OBJECT
public:
    TAddModifyPhonesListForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    // Asks the server for its providers and shows the book.
    void Open();
    void AddPhone();
    void ModifyRow(int row);
    void RemoveSelected();

    QListWidget* list() const { return list_; }
    QPushButton* removeButton() const { return remove_; }
    TAddMobPhoneForm& addForm() { return add_; }
    TModifyMobPhoneForm& modifyForm() { return modify_; }

private:
    void Refill();
    void RenameProviders();  // each line again with the providers' names now known
    int EntryOfRow(int row) const;

    ClientCore& core_;
    ClientDialogs& dialogs_;
    QListWidget* list_;
    QPushButton* remove_;
    TAddMobPhoneForm add_;
    TModifyMobPhoneForm modify_;
};

class TModifyMobTemplates : public QDialog {
    Q_OBJECT
public:
    TModifyMobTemplates(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    void Open();
    void AddTemplate();
    void RemoveSelected();
    QListWidget* list() const { return list_; }
    void accept() override;

private:
    ClientCore& core_;
    ClientDialogs& dialogs_;
    QListWidget* list_;
};

class TSMSMobileForm : public QDialog {
    Q_OBJECT
public:
    TSMSMobileForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);
    // Fills the recipients, clears the message, loads the templates.
    void Open();
    void Send();
    void Transliterate();
    void InsertTemplate(int index);
    // The templates menu as built at the last opening.
    QStringList templateTexts() const;

    QComboBox* recipientBox() const { return recipient_; }
    QPlainTextEdit* messageBox() const { return message_; }
    QLabel* counter() const { return counter_; }
    QPushButton* sendButton() const { return send_; }
    QLabel* statusSent() const { return sent_; }
    QLabel* statusLast() const { return last_; }
    TAddModifyPhonesListForm& phoneBook() { return phones_; }
    TModifyMobTemplates& templates() { return templates_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The status bar's counts in the current language.
    void ShowStatus();
    void FillRecipients();
    void OnTextChanged();
    void ShowTemplatesMenu();
    int limit() const;

    ClientCore& core_;
    ClientDialogs& dialogs_;
    QComboBox* recipient_;
    QPlainTextEdit* message_;
    QLabel* counter_;
    QProgressBar* bar_;
    QPushButton* send_;
    QLabel* sent_;
    QLabel* last_;
    TAddModifyPhonesListForm phones_;
    TModifyMobTemplates templates_;
    int sentCount_ = 0;
    QString lastSent_;  // the entry of the last SMS sent
    bool cutting_ = false;
};

}  // namespace quorix::client
