#pragma once
// The server's main window: menus, tool bar, the information, channel and
// user panels, the console, the tray icon and the global hot key. It is
// also the host of the program's administration (log window, program
// close, local operator) and owns it.

#include "server/admin/admin_services.h"
#include "server/admin/console/admin_host.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace quorix::server {

class ConsolePanel;
class DashboardPanel;
class HotKeyLayer;
class ServerEngine;
class ServerUi;

class TMainForm : public QMainWindow, public AdminHost {
    Q_OBJECT
public:
    explicit TMainForm(ServerUi& ui);
    ~TMainForm() override;

    void Localize();
    // Start-up step: tool bar, close button, maximize, by the settings.
    void ApplyWindowSettings();
    // RegisterQuorixHotKey / UnregisterQuorixHotKey for the settings' index.
    void RegisterQuorixHotKey();
    void UnregisterQuorixHotKey();
    void HideToTray();
    void RestoreFromTray();
    // Exit: asks first; true when the window closed.
    bool ExitProgram();

    // Console, telnet, discovery and bulletin board, with this window as
    // their host; the console line runs through its console.
    AdminServices& admin() { return admin_; }
    ConsolePanel* consolePanel() const { return consolePanel_; }
    DashboardPanel* dashboardPanel() const { return dashboard_; }
    QTreeWidget* channelList() const { return channels_; }
    QListWidget* userList() const { return users_; }
    QToolBar* mainToolBar() const { return toolBar_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    HotKeyLayer& hotKey() { return *hotKey_; }
    QAction* action(const char* name) const;

    // Lists and dashboard now rather than at the next pass.
    void RefreshTables();
    void RefreshDashboard();

    // --- AdminHost ------------------------------------------------------------
    void ClearLogWindow() override;
    void CloseProgram() override;
    void ShowMessage(const std::string& text) override;
    std::string AskInput(const std::string& caption, const std::string& prompt) override;

signals:
    void optionsRequested();
    void serverSettingsRequested();
    void statisticsRequested();
    void aboutRequested();
    void historyRequested();
    void userInfoRequested(const QString& nickname);
    void channelInfoRequested(const QString& prefixedName);
    void closed();  // the program ends

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildPanels();
    void BuildTray();
    QAction* AddAction(QMenu* menu, const char* name, const char* icon, const QKeySequence& keys);
    void ToggleMainToolBar();
    void OpenHelp();
    void MailDevelopers(const char* subject, const char* bodyStart);
    void ChannelContextMenu(const QPoint& at);
    void UserContextMenu(const QPoint& at);
    void ScheduleTablesRefresh();

    ServerUi& ui_;
    ServerEngine& engine_;
    AdminServices admin_;
    DashboardPanel* dashboard_ = nullptr;
    QTreeWidget* channels_ = nullptr;
    QListWidget* users_ = nullptr;
    ConsolePanel* consolePanel_ = nullptr;
    QSplitter* vertical_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* serverMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* letterMenu_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QTimer* tablesTimer_ = nullptr;
    std::unique_ptr<HotKeyLayer> hotKey_;
    bool exitRequested_ = false;
    bool closing_ = false;
};

}  // namespace quorix::server
