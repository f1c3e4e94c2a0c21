#pragma once
// "Auto-created channel": name, topic and (for a password-protected
// channel) the key of one channel the server creates at every start.

#include "server/core/auto_channels.h"
#include "server/ui/form_texts.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorix::server {

class ServerUi;

// The bytes a channel name may be typed with: space, digits, ASCII letters,
// some punctuation and the Cyrillic letters of Windows-1251.
bool ChannelNameByteAllowed(unsigned char byte);

class TAddChannelForm : public QDialog {
    Q_OBJECT
public:
    TAddChannelForm(ServerUi& ui, QWidget* parent);
    void Localize();

    void Clear();
    void SetEntry(const AutoChannel& entry);
    AutoChannel Entry() const;
    bool Run();  // true on Ok

    QComboBox* nameBox() const { return name_; }
    QLineEdit* topicField() const { return topic_; }
    QRadioButton* generalButton() const { return general_; }
    QRadioButton* protectedButton() const { return protected_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* passwordLabel() const { return passwordLabel_; }
    QPushButton* okButton() const { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TypeChosen();
    void UpdateOk();

    ServerUi& ui_;
    FormTexts texts_{"AddChannelForm"};
    QComboBox* name_;
    QLineEdit* topic_;
    QGroupBox* typeGroup_;
    QRadioButton* general_;
    QRadioButton* protected_;
    QLabel* passwordLabel_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace quorix::server
