#pragma once
// "Operator settings": one operator account — who it matches and in which
// channels it gives operator status.

#include "server/core/records.h"
#include "server/ui/form_texts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quorix::server {

class ServerUi;

class TAddOpForm : public QDialog {
    Q_OBJECT
public:
    TAddOpForm(ServerUi& ui, QWidget* parent);
    void Localize();

    void Clear();
    void SetAccount(const toperator& account);
    toperator Account() const;  // the dialog's values as an account
    // Offers the online users, addresses, hosts and open channels, shows the
    // dialog; true on Ok.
    bool Run();

    QComboBox* nicknameBox() const { return nickname_; }
    QComboBox* addressBox() const { return address_; }
    QComboBox* hostBox() const { return host_; }
    QListWidget* channelList() const { return channels_; }
    QComboBox* channelBox() const { return channel_; }
    QPushButton* addChannelButton() const { return addChannel_; }
    QPushButton* removeChannelButton() const { return removeChannel_; }
    QRadioButton* simpleUserButton() const { return simple_; }
    QRadioButton* administratorButton() const { return admin_; }
    QCheckBox* flag(int index) const { return flags_[index]; }  // nickname, address, host
    QGroupBox* flagsGroup() const { return flagsGroup_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OfferChoices();
    void AddChannel();
    void RemoveChannel();
    void UserModeChanged();

    ServerUi& ui_;
    FormTexts texts_{"AddOpForm"};
    QComboBox* nickname_;
    QComboBox* address_;
    QComboBox* host_;
    QListWidget* channels_;
    QComboBox* channel_;
    QPushButton* addChannel_;
    QPushButton* removeChannel_;
    QGroupBox* modeGroup_;
    QRadioButton* simple_;
    QRadioButton* admin_;
    QGroupBox* flagsGroup_;
    QCheckBox* flags_[3];
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

}  // namespace quorix::server
