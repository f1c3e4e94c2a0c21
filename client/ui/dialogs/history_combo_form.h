#pragma once
// A dialog around one editable drop-down of earlier entries kept in a
// history file: the change-topic and kick-reason dialogs.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "client/tools/history_list.h"

namespace quorix::client {

class LanguageTable;

class HistoryComboForm : public QDialog {
    Q_OBJECT
public:
    HistoryComboForm(const QString& title, const QString& label, const QString& okText,
                     const QString& cancelText, std::filesystem::path historyFile, QWidget* parent);
    QComboBox* combo() const { return combo_; }
    QPushButton* okButton() const { return ok_; }
    HistoryList& history() { return history_; }
    const std::filesystem::path& historyFile() const { return file_; }

protected:
    // Sets the result from the text and closes; called by Ok and Enter.
    virtual void Confirm() = 0;
    void Reload();
    void ShowText(const QString& text);

private:
    QComboBox* combo_;
    QPushButton* ok_;
    HistoryList history_;
    std::filesystem::path file_;
};

// "Change channel topic": the result is the topic; the opener's topic when cancelled.
class TChangeTopicForm : public HistoryComboForm {
    Q_OBJECT
public:
    TChangeTopicForm(const LanguageTable& texts, const std::filesystem::path& tempFolder, QWidget* parent = nullptr);
    std::string Run(const std::string& topic);
    void Open(const std::string& topic);
    const std::string& result() const { return result_; }
    // The server window writes the list when it closes.
    bool SaveHistory() { return history().Save(historyFile()); }

protected:
    void Confirm() override;

private:
    std::string result_;
};

// "Kick user from channel": the reason, "-" for an empty box, empty when cancelled.
class TKickUserForm : public HistoryComboForm {
    Q_OBJECT
public:
    TKickUserForm(const LanguageTable& texts, const std::filesystem::path& tempFolder, QWidget* parent = nullptr);
    std::string Run();
    void Open();
    const std::string& result() const { return result_; }

    void reject() override;

protected:
    void Confirm() override;

private:
    std::string result_;
};

}  // namespace quorix::client
