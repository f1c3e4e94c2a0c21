#pragma once
// "Connection Wizard": the server (chosen from the servers list, which a
// button edits, or typed), whether its connection is encrypted and on which
// port, the TCP port, real name, e-mail and nickname: what a first run
// needs before it can log in. While Ok is off a line says what is missing.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "client/tools/servers_list.h"

namespace quorix::client {

class LanguageTable;
struct userdata;

class TConnectionWizardForm : public QDialog {
    Q_OBJECT
public:
    // `editServers` opens the servers list over `user` and returns the
    // grid row chosen there (-1 for Cancel or none).
    TConnectionWizardForm(const LanguageTable& texts, std::function<int(int typedPort)> editServers,
                          QWidget* parent = nullptr);
    // Fills the fields from the settings in memory.
    void Open(const userdata& user);
    WizardFields fields() const;

    QComboBox* serverBox() const { return server_; }
    QPushButton* listButton() const { return list_; }
    QLineEdit* portBox() const { return port_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* emailBox() const { return email_; }
    QLineEdit* nickBox() const { return nick_; }
    QPushButton* okButton() const { return ok_; }
    QCheckBox* secureBox() const { return secure_; }
    QLineEdit* securePortBox() const { return securePort_; }
    QLabel* hintLabel() const { return hint_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillServers(const userdata& user, int select);
    void Update();
    void ShowServerSecurity();

    std::function<int(int)> editServers_;
    const userdata* user_ = nullptr;
    QComboBox* server_;
    QPushButton* list_;
    QLineEdit* port_;
    QLineEdit* name_;
    QLineEdit* email_;
    QLineEdit* nick_;
    QPushButton* ok_;
    QCheckBox* secure_;
    QLineEdit* securePort_;
    QLabel* hint_;
    const LanguageTable& texts_;
};

}  // namespace quorix::client
