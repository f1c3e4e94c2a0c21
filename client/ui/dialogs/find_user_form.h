/*
 * Declares the "Find user" search form and its results window. Both keep a reference to the same
 * ClientCore. The form exposes its four boxes and the Find button, and the results window exposes
 * its list.
 */
#pragma once
// "Find user" (FINGER by nickname, name, e-mail and web address) and its
// results window.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

#include "protocol/server_messages.h"

namespace quorix::client {

class ClientCore;

class TFindUserForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindUserForm(ClientCore& core, QWidget* parent = nullptr);
    void Open();
    // index must be 0 to 3: nickname, name, e-mail, web, in that order; it is not checked.
    QLineEdit* box(int index) const { return boxes_[index]; }
    QPushButton* findButton() const { return find_; }
    void Find();

private:
    ClientCore& core_;
    // Filled in the constructor in the same order as the labels.
    QLineEdit* boxes_[4];
    QPushButton* find_;
};

class TFingerResults : public QDialog {
    Q_OBJECT
public:
    explicit TFingerResults(ClientCore& core, QWidget* parent = nullptr);
    void Fill(const std::vector<protocol::FingerEntry>& entries);
    QTreeWidget* list() const { return list_; }

protected:
    void done(int result) override;

private:
    ClientCore& core_;
    QTreeWidget* list_;
};

}  // namespace quorix::client
