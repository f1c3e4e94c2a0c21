#pragma once
// "Change nickname": one box that takes only nickname keys.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace quorix::client {

class LanguageTable;

class TChangeNickForm : public QDialog {
    Q_OBJECT
public:
    TChangeNickForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // Shows the dialog with `current`; the new nickname, or `current` when cancelled.
    std::string Run(const std::string& current);
    // Opening without the modal loop (tests and Run).
    void Open(const std::string& current);
    const std::string& result() const { return result_; }

    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }

private:
    void Confirm();
    QLineEdit* edit_;
    QPushButton* ok_;
    std::string result_;
};

}  // namespace quorix::client
