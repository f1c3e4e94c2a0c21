#pragma once
// The picture choosers: avatar (199 large avatars, one per row) and smiley
// (35 buttons, seven to a row).

#include <QDialog>
#include <QListWidget>
#include <QToolButton>

#include <vector>

namespace quorix::client {

class LanguageTable;

class TChangeAvatarForm : public QDialog {
    Q_OBJECT
public:
    TChangeAvatarForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // The chosen avatar; `current` when closed with Escape; -1 for Ok with no row.
    int Run(int current);
    void Open(int current);
    void Close();  // frees the copied pictures
    int result() const { return result_; }
    QListWidget* list() const { return list_; }
    void Confirm();

private:
    QListWidget* list_;
    int result_ = 0;
};

class TChangeSmileForm : public QDialog {
    Q_OBJECT
public:
    TChangeSmileForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // 1..35, or 0 when closed with Escape.
    int Run(const QPoint& bottomLeft);
    int result() const { return result_; }
    const std::vector<QToolButton*>& buttons() const { return buttons_; }

private:
    std::vector<QToolButton*> buttons_;
    int result_ = 0;
};

}  // namespace quorix::client
