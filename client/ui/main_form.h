#pragma once
// The client's MDI frame: hosts the server, channel and private windows,
// the menus and tool bar, the window bar with unread marks (blink and
// flash timers), the tray icon with its balloons, the presence menu, the
// quick messages, the lock, and answers the core's requests (bring a window
// up, ask about a file offer, show search results, quit).

#include <QMainWindow>

#include "client/core/server_trust.h"
#include <QMdiArea>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "client/core/client_state.h"

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;

namespace quorix::client {

class ClientCore;
class ClientDialogs;
class LockCover;
class WindowBar;
class Organizer;
class TOptionsForm;
class TServerForm;
class TShedulerForm;
class ToolWindows;
}  // namespace quorix::client

namespace quorix {
class HotKeyLayer;
}

namespace quorix::client {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(ClientCore& core, QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* mdi() const { return mdi_; }
    TServerForm* serverForm() const { return serverForm_; }
    QMdiSubWindow* FindSubWindow(WindowKind kind, const std::string& caption) const;
    QToolBar* windowBar() const;
    ClientDialogs& dialogs() { return *dialogs_; }
    TOptionsForm& options() { return *options_; }
    // "Chat options": the options dialog, modal, on its connection page.
    void ShowOptions();
    ToolWindows& tools() { return *tools_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    QMenu* presenceMenu() const { return presenceMenu_; }
    QLabel* listenFlagsPanel() const { return listenPanel_; }
    QLabel* linkPanel() const { return linkPanel_; }
    // The question about a server's certificate, without a loop of its own.
    void AskTrust(const TrustQuestion& question);
    QTimer& blinkTimer();
    QTimer& flashTimer() { return flashTimer_; }
    // Restores the frame's placement from settings.tmp.
    void RestorePlacement();

    // Window bar: the caption of the pressed button (empty when none).
    std::string PressedCaption() const;
    // Highlighted (unread) look of a button.
    bool ButtonHighlighted(const std::string& caption) const;
    void BlinkTick();

    // Tray: a left click (or the hot key) restores the window; locked
    // clients ask for the password first.
    void RestoreFromTray();
    void HideToTray(bool keepTaskbarButton);
    // "Lock Quorix Client": asks for the password and hides; until it is
    // given again the frame shows only the lock cover.
    void Lock();
    LockCover* lockCover() const { return lock_; }
    void SetListen(int which, bool on);  // 0 privates, 1 channels, 2 broadcasts
    // The global hot key of `hotkey`; false when it cannot be grabbed.
    bool RegisterHotKey();
    // The hot-key entry last registered (or tried), -1 before any.
    int hotKeyIndex() const { return hotKeyIndex_; }
    // Pressing the hot key: hide when visible, else restore as from the tray.
    void OnHotKey();
    // Alt+1..Alt+9: quick message n (1-based) into the window whose button is pressed.
    void InsertQuickMessage(int number);
    // The organizer: its window (hidden until opened) and its logic.
    TShedulerForm* organizerForm() const { return organizerForm_; }
    Organizer* organizer() const { return organizer_; }
    QAction* organizerAction() const { return organizerAction_; }
    QAction* trayOrganizerAction() const { return trayOrganizer_; }
    QWidget* reminderWindow() const { return reminderWindow_; }
    // Opens Temp/database.dat (the deferred start); a file that cannot be
    // used is reported once in the server window's log.
    bool OpenOrganizer();
    void ShowOrganizer();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A child's close button closes it through the core, which owns it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The status bar's "Encrypted (...)" or "Not encrypted", in the language of the moment.
    void ShowLinkStatus();
    void BuildMenus();
    void BuildTray();
    void BuildOrganizer();
    void ShowReminder(const QString& text);
    void UpdateOrganizerCommands();
    void SaveOrganizerPlacement();
    // Tags the menu, tool-bar and tray texts made from `keyed` (text -> MainForm key).
    void TagMainTexts(const std::map<QString, std::string>& keyed);
    void OnWindowOpened(WindowKind kind, const std::string& caption, bool behind);
    void OnWindowClosed(WindowKind kind, const std::string& caption);
    void OnActivity(const std::string& caption);
    void RebuildWindowBar();
    void ActivateCaption(const std::string& caption);
    // Raises the open channel or private window whose log is `logFile`; false when none is open.
    bool RaiseConversationLoggedIn(const std::filesystem::path& logFile);
    void MarkWindowButton(const std::string& caption);
    void AskExit();
    void UpdateCommands();
    void UpdateStatusBar();
    QMdiSubWindow* AddChild(WindowKind kind, QWidget* widget, const std::string& caption, bool behind = false);
    void SavePlacement(WindowKind kind, const std::string& caption, QMdiSubWindow* child);
    void ApplySideWidth(WindowKind kind, QWidget* widget, const std::string& caption);
    // The window area is never smaller than its children need, and a child
    // that is neither maximised nor minimised stays inside it.
    void KeepChildrenWhole();
    void FitChildrenInArea();

    ClientCore& core_;
    std::unique_ptr<ClientDialogs> dialogs_;
    TOptionsForm* options_ = nullptr;
    QAction* optionsAction_ = nullptr;
    std::unique_ptr<ToolWindows> tools_;
    QMdiArea* mdi_;
    QToolBar* toolBar_;
    WindowBar* windowBar_;
    QAction* connectAction_ = nullptr;
    QList<QAction*> loginActions_;  // enabled after login
    QMenu* presenceMenu_ = nullptr;
    QLabel* listenPanel_ = nullptr;
    QLabel* linkPanel_ = nullptr;  // encrypted or not
    QSystemTrayIcon* tray_ = nullptr;
    HotKeyLayer* hotKey_ = nullptr;
    int hotKeyIndex_ = -1;
    QTimer flashTimer_, trayCycle_;
    int trayFrame_ = 0;
    TServerForm* serverForm_ = nullptr;
    LockCover* lock_ = nullptr;
    std::map<std::pair<WindowKind, std::string>, QMdiSubWindow*> children_;
    bool closing_ = false;
    bool exiting_ = false;  // the Exit command, not the title-bar close
    bool childrenMaximized_ = false;
    Organizer* organizer_ = nullptr;
    TShedulerForm* organizerForm_ = nullptr;
    QAction* organizerAction_ = nullptr;
    QAction* trayOrganizer_ = nullptr;
    QPointer<QWidget> reminderWindow_;
};

}  // namespace quorix::client
