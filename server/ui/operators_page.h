#pragma once
// Page "Operators" of the server settings window: the operator accounts
// (ops.dat). Every change is written at once.

#include "server/ui/settings_page.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorix::server {

class TAddOpForm;

class OperatorsPage : public SettingsPage {
    Q_OBJECT
public:
    OperatorsPage(ServerUi& ui, TAddOpForm& dialog, QWidget* parent);
    void Localize() override;
    void Fill() override;

    void AddOperator();
    void EditOperator(int row);   // 1-based account number
    void RemoveOperator();

    QTableWidget* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void FitChannelsColumn();
    bool SaveOperators();

    TAddOpForm& dialog_;
    QLabel* caption_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* remove_;
};

}  // namespace quorix::server
