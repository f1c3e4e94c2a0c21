/*
 * Declares the channel-creation dialog, whose result reuses the shared channel choice type and
 * whose name history lives in a file in the temporary folder.
 */
#pragma once
// "Create new channel": name (channel-name keys only, with its history),
// topic, type (general or password protected), password, auto-join.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>

#include "client/tools/dialog_rules.h"
#include "client/tools/history_list.h"

namespace quorix::client {

class LanguageTable;

using CreateChannelResult = CreateChannelChoice;

class TCreateChannelForm : public QDialog {
    Q_OBJECT
public:
    TCreateChannelForm(const LanguageTable& texts, const std::filesystem::path& tempFolder,
                       QWidget* parent = nullptr);
    // Resets the fields, runs the modal loop and returns the result, which stays empty when
    // cancelled.
    CreateChannelResult Run();
    void Open();
    const CreateChannelResult& result() const { return result_; }
    // The only call that writes the name history to its file; Confirm changes the list in memory
    // only.
    bool SaveHistory() { return history_.Save(file_); }

    QComboBox* nameBox() const { return name_; }
    QLineEdit* topicBox() const { return topic_; }
    QLineEdit* passwordBox() const { return password_; }
    QRadioButton* protectedChoice() const { return protected_; }
    QRadioButton* generalChoice() const { return general_; }
    QCheckBox* autoConnectBox() const { return auto_; }
    QPushButton* joinButton() const { return join_; }

private:
    void Confirm();
    void ChooseType();

    QComboBox* name_;
    QLineEdit* topic_;
    QRadioButton* general_;
    QRadioButton* protected_;
    QLabel* passwordLabel_;
    QLabel* openLock_;
    QLabel* closedLock_;
    QLineEdit* password_;
    QCheckBox* auto_;
    QPushButton* join_;
    // Loaded from file_ in the constructor.
    HistoryList history_;
    std::filesystem::path file_;
    // Stays empty unless Confirm ran with a non-empty name.
    CreateChannelResult result_;
};

}  // namespace quorix::client
