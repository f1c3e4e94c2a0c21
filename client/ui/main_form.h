#pragma once
// The client's MDI frame: hosts the server window and the conversation
// views, the window bar, the Connect and Exit commands, and answers the
// core's requests (bring a window up, ask about a file offer, quit).

#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>

#include <map>
#include <string>
#include <utility>

#include "client/core/client_state.h"

class QAction;
class QMdiSubWindow;

namespace quorix::client {

class ClientCore;
class TServerForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(ClientCore& core, QWidget* parent = nullptr);

    QMdiArea* mdi() const { return mdi_; }
    TServerForm* serverForm() const { return serverForm_; }
    QMdiSubWindow* FindSubWindow(WindowKind kind, const std::string& caption) const;
    QToolBar* windowBar() const { return windowBar_; }
    // Restores the frame's placement from settings.tmp.
    void RestorePlacement();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A child's close button closes it through the core, which owns it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnWindowOpened(WindowKind kind, const std::string& caption);
    void OnWindowClosed(WindowKind kind, const std::string& caption);
    void RebuildWindowBar();
    void ActivateCaption(const std::string& caption);
    void AskExit();
    void UpdateCommands();
    QMdiSubWindow* AddChild(WindowKind kind, QWidget* widget, const std::string& caption);
    void SavePlacement(WindowKind kind, const std::string& caption, QMdiSubWindow* child);

    ClientCore& core_;
    QMdiArea* mdi_;
    QToolBar* windowBar_;
    QAction* connectAction_;
    TServerForm* serverForm_ = nullptr;
    std::map<std::pair<WindowKind, std::string>, QMdiSubWindow*> children_;
    bool closing_ = false;
};

}  // namespace quorix::client
