/*
 * Declares the channel information dialog, which ShowChannelInfo fills and runs modally and whose
 * widgets the accessors expose.
 */
#pragma once
// "Channel information": one open channel, its topic (changeable) and its
// log.

#include <QDialog>

#include <map>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorix::server {

class AdminHost;
class ServerUi;

class TChannelInfoForm : public QDialog {
    Q_OBJECT
public:
    TChannelInfoForm(ServerUi& ui, AdminHost& host, QWidget* parent);
    void Localize();

    // `shownName` as the main window's list shows it, prefix included.
    void ShowChannelInfo(const QString& shownName);
    // Reads the channel named by its shown name from the engine state into the widgets without
    // showing the dialog; ShowChannelInfo calls it before exec.
    void Fill(const QString& shownName);

    QListWidget* usersList() const { return users_; }
    QLabel* nameValue() const { return name_; }
    QLabel* countValue() const { return count_; }
    QLabel* createdValue() const { return created_; }
    QLabel* creatorValue() const { return creator_; }
    QLineEdit* topicField() const { return topic_; }
    QLabel* keyValue() const { return key_; }
    QLabel* messagesValue() const { return messages_; }
    QPushButton* topicButton() const { return topicButton_; }
    QPushButton* viewLogsButton() const { return viewLogs_; }
    QPushButton* okButton() const { return ok_; }

signals:
    // Emitted with the log file's path just before the file is opened.
    void logOpened(const QString& file);

private:
    void ChangeTopic();
    void ViewChannelLog();

    ServerUi& ui_;
    // Given, together with the engine, to the AdminContext that runs the TOPIC command.
    AdminHost& host_;
    std::string channel_;  // N: the shown name without its prefix
    QGroupBox* summary_;
    // Caption labels keyed by their text key in the "ChannelInfoForm" section.
    std::map<int, QLabel*> captions_;
    QListWidget* users_;
    QLabel* name_;
    QLabel* count_;
    QLabel* created_;
    QLabel* creator_;
    QLineEdit* topic_;
    QLabel* key_;
    QLabel* messages_;
    QPushButton* topicButton_;
    QPushButton* viewLogs_;
    QPushButton* ok_;
    QPushButton* help_;
};

}  // namespace quorix::server
