#pragma once
// "Quorix Server Statistics": the users' figures and the request
// statistics, refreshed every second while the window is open.

#include <QDialog>

#include <array>

class QAction;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;

namespace quorix::server {

class ServerUi;

class TStatForm : public QDialog {
    Q_OBJECT
public:
    TStatForm(ServerUi& ui, QWidget* parent);
    void Localize();
    void ShowStatistics();
    void RefreshGrids();

    QTableWidget* usersGrid() const { return users_; }
    QTableWidget* commandsGrid() const { return commands_; }
    QTabWidget* pages() const { return tabs_; }
    QAction* toolAction(int index) const { return actions_[index]; }  // refresh, save, print, clear
    QLabel* startedLabel(int page) const { return started_[page]; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildPage(QTableWidget* grid, int page);
    void RefreshStatistics();
    void SaveStatistics();
    void ClearStatistics();

    ServerUi& ui_;
    QTabWidget* tabs_;
    QTableWidget* users_;
    QTableWidget* commands_;
    std::array<QLabel*, 2> started_{};
    std::array<QToolBar*, 2> toolBars_{};
    std::array<QAction*, 4> actions_{};
    QTimer* timer_;
};

}  // namespace quorix::server
