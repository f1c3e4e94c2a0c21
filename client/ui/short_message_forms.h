#pragma once
// Short messages: "Send short message" (text, picture, users and channels
// chosen from the server's lists) and "New short message", which shows a
// received one without stopping anything else.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

#include "client/tools/short_messages.h"
#include "client/tools/sms_pictures.h"
#include "protocol/server_messages.h"

class QBuffer;
class QMovie;

namespace quorix::client {

class ClientCore;

// Shows one short-message picture (animated when the image is), centred
// in its 65 x 73 area.
class SmsPictureView : public QLabel {
    Q_OBJECT
public:
    SmsPictureView(SmsPictures& pictures, QWidget* parent);
    ~SmsPictureView() override;
    void Show(int number);
    int number() const { return number_; }

private:
    SmsPictures& pictures_;
    std::unique_ptr<QMovie> movie_;
    std::unique_ptr<QBuffer> buffer_;
    QByteArray bytes_;
    int number_ = 0;
};

class TSMSForm : public QDialog {
    Q_OBJECT
public:
    TSMSForm(ClientCore& core, SmsPictures& pictures, QWidget* parent = nullptr);
    // Asks the server for its users and channels; the lists fill on the answers.
    void Open();
    void Send();
    void SetLarge(bool large);
    void SetRealNames(bool realNames);
    // Checks exactly the users who sit in a checked channel.
    void ApplyChannelChecks();

    QComboBox* pictureBox() const { return picture_; }
    SmsPictureView* pictureView() const { return view_; }
    QPlainTextEdit* textBox() const { return text_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* selectButton() const { return select_; }
    QListWidget* users() const { return users_; }
    QListWidget* channels() const { return channels_; }

    void done(int result) override;

private:
    bool large_ = false;  // the form with the two lists
    void FillUsers();
    void FillChannels();
    void Update();
    int CheckedUsers() const;

    ClientCore& core_;
    QComboBox* picture_;
    SmsPictureView* view_;
    QPlainTextEdit* text_;
    QPushButton* send_;
    QPushButton* select_;
    QWidget* lists_;
    QListWidget* users_;
    QListWidget* channels_;
    bool realNames_ = false;
    bool filling_ = false;
    bool usersReady_ = false, channelsReady_ = false;
};

class TGetSMSForm : public QDialog {
    Q_OBJECT
public:
    TGetSMSForm(ClientCore& core, SmsPictures& pictures, QWidget* parent = nullptr);
    // Shows a received message (not modal: the connection goes on
    // meanwhile); while another one is shown it waits, and each closing
    // shows the next.
    void ShowMessage(const protocol::InBroadcast& message);
    std::size_t waiting() const { return inbox_.waiting(); }
    void done(int result) override;

    QTextEdit* textArea() const { return text_; }
    QToolButton* avatarButton() const { return avatar_; }
    QLabel* realName() const { return realName_; }
    QLabel* email() const { return email_; }
    SmsPictureView* pictureView() const { return view_; }
    const std::string& sender() const { return sender_; }

private:
    ClientCore& core_;
    QTextEdit* text_;
    QLabel* sex_;
    QToolButton* avatar_;
    QLabel* realName_;
    QLabel* email_;
    SmsPictureView* view_;
    void Display(const ReceivedShortMessage& received);

    std::string sender_;
    int avatarNumber_ = 0;
    ShortMessageInbox inbox_;
};

}  // namespace quorix::client
