/*
 * Builds the client's MDI frame and keeps it in step with the core. The constructor creates the
 * dialogs, options, tool windows, window area, window bar, status panels, menus, tray, lock cover
 * and organizer, then connects the core's ClientState signals to the slots below. Child windows
 * are kept in children_ under (kind, full caption). AddChild places a child from its stored
 * placement, and OnWindowClosed saves that placement before removing it. A child's own close
 * button only asks the core to close it, and the core's windowClosed signal then removes it.
 * Title-bar close and minimise follow the user's actionclose and actionminimize settings, and only
 * a real end saves the frame and shuts the core down.
 */
#include "client/ui/elided_text.h"
#include "client/ui/main_form.h"

#include "client/tools/secure_link_texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QGuiApplication>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "client/core/client_core.h"
#include "client/core/file_offer_text.h"
#include "client/settings/window_placement.h"
#include "client/tools/notifications.h"
#include "client/tools/pictures.h"
#include "client/ui/channel_form.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/lock_cover.h"
#include "client/ui/placement_writer.h"
#include "client/ui/looks.h"
#include "client/ui/options/options_form.h"
#include "client/ui/private_form.h"
#include "client/ui/qt_text.h"
#include "client/ui/server_form.h"
#include "client/ui/tool_windows.h"
#include "client/ui/organizer/sheduler_form.h"
#include "client/ui/ui_texts.h"
#include "client/ui/window_bar.h"

namespace quorix::client {

namespace {

// The part of the screen the window area may claim for its children; the
// rest is left to the frame's menu, bars and borders.
constexpr double kMostOfTheScreen = 0.75;

// Any kind outside the three cases falls through to Main.
PlacementKind KindOf(WindowKind kind) {
    switch (kind) {
        case WindowKind::Server: return PlacementKind::Server;
        case WindowKind::Channel: return PlacementKind::Channel;
        case WindowKind::Private: return PlacementKind::Private;
    }
    return PlacementKind::Main;
}

// Dynamic property that holds each child's full caption. The window title may be shortened by
// ShortCaption, so activation, bar rebuilds and the event filter read this property to get back
// the children_ key.
constexpr const char* kCaptionProperty = "quorixCaption";

}  // namespace

// dialogs_ is made first because the options form and tool windows both take *dialogs_. Colorize
// runs last, so every widget and dialog created in between gets the scheme once.
TMainForm::TMainForm(ClientCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    Tag(this, core.texts(), "MainForm", "1", TextRole::Title);
    dialogs_ = std::make_unique<ClientDialogs>(core, this);
    options_ = new TOptionsForm(core, *dialogs_, this);
    tools_ = std::make_unique<ToolWindows>(core, *dialogs_, this);
    // Find searches on the port typed in the dialog, not the stored one.
    options_->editServers = [this](std::vector<ServerEntry>& servers, int chosenRow) {
        // The lambda reads options_ and tools_ through this when it is called, so both must still
        // exist whenever the options dialog edits its server list.
        return tools_->EditServerEntries(servers, options_->edited().port, chosenRow);
    };
    mdi_ = new QMdiArea(this);
    // Set here and again on schemeChanged, from the scheme's kMainBackground element.
    mdi_->setBackground(WindowsColour(core.scheme().item(kMainBackground).background));
    setCentralWidget(mdi_);
    mdi_->viewport()->installEventFilter(this);  // its resizes fit the children in
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // The signal also comes with a null child when no child is active; that case changes
        // nothing.
        if (!child) return;
        // Remembered so that AddChild can open the next child maximised as well.
        childrenMaximized_ = child->isMaximized();
        MarkWindowButton(child->property(kCaptionProperty).toByteArray().toStdString());
    });

    windowBar_ = new WindowBar(core, this);
    addToolBar(Qt::BottomToolBarArea, windowBar_);
    listenPanel_ = new QLabel(this);
    listenPanel_->setFixedWidth(25);
    listenPanel_->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(listenPanel_);
    linkPanel_ = new QLabel(this);
    statusBar()->addPermanentWidget(linkPanel_);
    BuildMenus();
    BuildTray();
    // The cover accepts the typed text only when TryUnlock accepts it for the current user.
    // Unlocking stops the tray cycling, resets the tray icon and clears the hidden-after-login
    // state.
    lock_ = new LockCover(this, [this](const QString& typed) { return TryUnlock(core_.user(), Cp(typed)); });
    connect(lock_, &LockCover::unlocked, this, [this] {
        trayCycle_.stop();
        tray_->setIcon(QIcon(QPixmap::fromImage(WindowBarPicture(WindowIcon::Server))));
        core_.SetHiddenAfterLogin(false);
    });
    BuildOrganizer();

    // Each one-second tick asks for a 900 ms alert, so the task-bar button keeps flashing until
    // changeEvent stops the timer on activation.
    flashTimer_.setInterval(1000);
    connect(&flashTimer_, &QTimer::timeout, this, [this] { QApplication::alert(this, 900); });
    // Every 400 ms trayFrame_ grows by one. Odd frames show the Private picture and even frames
    // show the Server picture, so the first tick shows Private and the second shows Server.
    trayCycle_.setInterval(400);
    connect(&trayCycle_, &QTimer::timeout, this, [this] {
        ++trayFrame_;
        tray_->setIcon(QIcon(QPixmap::fromImage(
            WindowBarPicture(trayFrame_ % 2 ? WindowIcon::Private : WindowIcon::Server))));
    });

    ClientState& s = core.state();
    connect(&s, &ClientState::windowOpened, this, &TMainForm::OnWindowOpened);
    connect(&s, &ClientState::windowClosed, this, &TMainForm::OnWindowClosed);
    connect(&s, &ClientState::windowBarChanged, this, &TMainForm::RebuildWindowBar);
    connect(&s, &ClientState::activityNotified, this, &TMainForm::OnActivity);
    connect(&s, &ClientState::showWindowRequested, this, &TMainForm::ActivateCaption);
    connect(&s, &ClientState::windowButtonPressed, this, &TMainForm::ActivateCaption);
    connect(&s, &ClientState::phaseChanged, this, &TMainForm::UpdateCommands);
    connect(&s, &ClientState::phaseChanged, this, &TMainForm::ShowLinkStatus);
    connect(&s, &ClientState::trustQuestionAsked, this, &TMainForm::AskTrust);
    // Only a window system has somebody to answer; elsewhere such
    // connections are refused and logged.
    const QString platform = QGuiApplication::platformName();
    // On the "offscreen" and "minimal" platforms no one can answer, so trust questions stay off
    // there.
    core.EnableTrustQuestions(platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"));
    connect(&s, &ClientState::quitRequested, this, [this] {
        // Set before close() so that closeEvent skips the actionclose choice and ends.
        exiting_ = true;
        close();
    });
    connect(&s, &ClientState::hideToTrayRequested, this, [this] {
        // Without a tray a hidden window could not be found again: stay.
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            core_.SetHiddenAfterLogin(false);
            return;
        }
        HideToTray(false);
    });
    connect(&s, &ClientState::restoreRequested, this, [this] {
        // Only an unlocked client (no lock password) that is hidden or minimised is brought back
        // here.
        if (core_.user().lockPassword.empty() && (isHidden() || isMinimized())) {
            showNormal();
            core_.SetHiddenAfterLogin(false);
        }
    });
    connect(&s, &ClientState::nicknameChanged, this, [this] {
        tray_->setToolTip(Qs(TrayHint(core_.user())));
        statusBar()->showMessage(Qs(TrayHint(core_.user())));
    });
    connect(&s, &ClientState::presenceChanged, this, &TMainForm::UpdateStatusBar);
    // Missing server, port or nickname: the options dialog asks for them
    // (after the current event, never inside one).
    // At start-up the wizard asks for them; on Connect the options dialog.
    connect(&s, &ClientState::connectionSettingsMissing, this, [this](bool atStart) {
        if (atStart) tools_->ShowConnectionWizard();
        else QTimer::singleShot(0, this, &TMainForm::ShowOptions);
    });
    connect(&s, &ClientState::hotKeyChanged, this, [this] { RegisterHotKey(); });
    connect(&s, &ClientState::languageChanged, this, [this] {
        // Walks the whole frame and every dialog parented to it.
        Localize(this, core_.texts());
        tray_->setToolTip(Qs(TrayHint(core_.user())));
        ShowLinkStatus();  // an untagged text: read anew from the table
    });
    connect(&s, &ClientState::schemeChanged, this, [this] {
        mdi_->setBackground(WindowsColour(core_.scheme().item(kMainBackground).background));
        Colorize(this, core_.scheme());
    });
    connect(options_, &TOptionsForm::changedSettings, this, [this] {
        if (connectAction_) connectAction_->setEnabled(false);  // until the changes are applied or dropped
    });
    connect(options_, &TOptionsForm::closedDialog, this, &TMainForm::UpdateCommands);
    connect(&s, &ClientState::messageBoxRequested, this,
            [this](const std::string& title, const std::string& text) {
                dialogs_->ShowMessageLater(Qs(title), Qs(text), 3);
            });
    connect(&s, &ClientState::fileOfferReceived, this,
            [this](const std::string& nick, int avatar, const std::vector<protocol::FileEntry>& files) {
        const LanguageTable& t = core_.texts();
        // nick and avatar are copied into the answer lambda, so they outlive the signal's
        // arguments until the user answers.
        dialogs_->AskLater(Qs(t.Exchange(exchange_text::kOfferTitle)),
                           Qu(FileOfferQuestion(t.Exchange(exchange_text::kOfferQuestion), nick, files)), 1,
                           [this, nick, avatar](bool yes) { core_.AnswerFileOffer(nick, avatar, yes); });
    });
    connect(&s, &ClientState::fingerListReceived, this, [this](ListPurpose purpose) {
        // Only user-search results go to the finger dialog; lists for other purposes are ignored
        // here.
        if (purpose != ListPurpose::FindUser) return;
        dialogs_->fingerResults.Fill(core_.state().fingerTable);
        dialogs_->fingerResults.open();
    });
    // Sets the commands, listen flags and hot key for the starting state before any phaseChanged
    // arrives.
    UpdateCommands();
    UpdateStatusBar();
    RegisterHotKey();
    TagElement(statusBar(), kStatusLine);
    TagElement(toolBar_, kMainNavigation);
    // Dialogs already parented to the frame get elements by control kind, so the Colorize below
    // reaches them.
    for (QDialog* dialog : findChildren<QDialog*>()) TagDialogControls(dialog);
    Colorize(this, core.scheme());
}

// Puts up the question without waiting for it; the answer reaches the core through the callback,
// which holds its own copy of question.
void TMainForm::AskTrust(const TrustQuestion& question) {
    const TrustPromptText text = TrustPrompt(core_.texts(), question);
    constexpr int kWarningPicture = 2;
    TQuestionForm* box = dialogs_->AskLater(Qs(text.caption), Qs(text.prompt), kWarningPicture,
                                            [this, question](bool yes) { core_.AnswerTrust(question, yes); });
    box->setObjectName(QStringLiteral("TrustQuestion"));
    // When text.changed is set, No becomes the default button and takes the focus, so Enter
    // declines.
    if (text.changed) {
        box->yesButton()->setDefault(false);
        box->noButton()->setDefault(true);
        box->noButton()->setFocus();
    }
}

// Built from the language table on every call, which is why the languageChanged handler calls it
// again.
void TMainForm::ShowLinkStatus() { linkPanel_->setText(Qs(LinkStatusText(core_.texts(), core_.state()))); }

void TMainForm::ShowOptions() {
    // A second request while the dialog is already open is ignored.
    if (options_->isVisible()) return;
    options_->Run();
    // Re-enables Connect after changedSettings disabled it, if the phase allows.
    UpdateCommands();
}

// Cuts every connection from the core's state to this frame, so no slot runs on a half-destroyed
// frame.
TMainForm::~TMainForm() {
    // The children and dialogs observe the core; they go before it does.
    QObject::disconnect(&core_.state(), nullptr, this, nullptr);
}

QToolBar* TMainForm::windowBar() const { return windowBar_; }

QTimer& TMainForm::blinkTimer() { return windowBar_->blinkTimer(); }

QMdiSubWindow* TMainForm::FindSubWindow(WindowKind kind, const std::string& caption) const {
    // The key is the exact (kind, caption) pair, so a channel and a private window with the same
    // caption are separate entries.
    const auto it = children_.find({kind, caption});
    return it == children_.end() ? nullptr : it->second;
}

void TMainForm::RestorePlacement() {
    const auto placement = ReadPlacement(core_.folders().placementFile(), kMainWindowCaption);
    if (!placement) return;
    // A maximised or minimised state ignores the stored rectangle.
    if (placement->state == WindowPlacement::State::Maximized) showMaximized();
    else if (placement->state == WindowPlacement::State::Minimized) showMinimized();
    else setGeometry(placement->left, placement->top, placement->width, placement->height);
}

QMdiSubWindow* TMainForm::AddChild(WindowKind kind, QWidget* widget, const std::string& caption, bool behind) {
    // Captured before addSubWindow, which may activate the new child and move the focus.
    QMdiSubWindow* previous = mdi_->activeSubWindow();
    QWidget* focused = QApplication::focusWidget();
    QMdiSubWindow* child = mdi_->addSubWindow(widget);
    child->setWindowTitle(ShortCaption(caption));
    // A closed child is not deleted by Qt; OnWindowClosed removes it and deletes it later.
    child->setAttribute(Qt::WA_DeleteOnClose, false);
    // Server and Private kinds get their own icons. A channel whose caption starts with '&' (rfind
    // at position 0 tests the prefix) gets SecretChannel: "&room" gets SecretChannel and "#room"
    // gets Channel.
    const WindowIcon icon = kind == WindowKind::Server    ? WindowIcon::Server
                            : kind == WindowKind::Private ? WindowIcon::Private
                            : caption.rfind('&', 0) == 0  ? WindowIcon::SecretChannel
                                                          : WindowIcon::Channel;
    child->setWindowIcon(QIcon(QPixmap::fromImage(WindowBarPicture(icon))));
    // Also stored as properties below, so the event filter can rebuild this key from the child
    // alone.
    children_[{kind, caption}] = child;
    child->setProperty("quorixKind", static_cast<int>(kind));
    child->setProperty(kCaptionProperty, QByteArray::fromStdString(caption));
    child->installEventFilter(this);
    const auto placement = ReadPlacement(core_.folders().placementFile(), caption);
    // childrenMaximized_ only counts when a stored placement exists. With no placement, only
    // maximizeafteropen maximises a child.
    const bool maximized = core_.user().maximizeafteropen ||
                           (placement && (placement->state == WindowPlacement::State::Maximized || childrenMaximized_));
    if (maximized) {
        child->showMaximized();
    } else if (placement && placement->state == WindowPlacement::State::Minimized) {
        child->showMinimized();
    } else if (placement) {
        child->setGeometry(placement->left, placement->top, placement->width, placement->height);
        child->show();
    } else {
        // Two thirds of the area, but at least 480×320. A 900×600 area gives 600×400, and a
        // 600×300 area gives 480×320.
        child->resize(std::max(480, mdi_->width() * 2 / 3), std::max(320, mdi_->height() * 2 / 3));
        child->show();
    }
    ApplySideWidth(kind, widget, caption);
    Colorize(widget, core_.scheme());
    // A new child may need more room, so the area's minimum is worked out again.
    KeepChildrenWhole();
    if (!behind) {
        widget->setFocus();
        return child;
    }
    // The window in use stays in front, and the keyboard stays where it was.
    if (previous) mdi_->setActiveSubWindow(previous);
    // The focus goes back only if the old focus widget is still inside this frame.
    if (focused && isAncestorOf(focused)) focused->setFocus();
    return child;
}

void TMainForm::KeepChildrenWhole() {
    // A maximised child gets the area's size even when that is below its
    // minimum, and is cut: its input line and the server's figures go out
    // of sight. So the area (and with it the frame) stops at what they need.
    QSize need;
    // need starts as an invalid QSize. With no children it stays invalid, and the minimum below is
    // reset.
    for (QMdiSubWindow* child : mdi_->subWindowList()) need = need.expandedTo(child->minimumSizeHint());
    // The area's frame counts on both sides.
    const int frame = 2 * mdi_->frameWidth();
    // Never more than the screen holds, whatever a child asks for.
    mdi_->setMinimumSize(need.isValid() ? (need + QSize(frame, frame)).boundedTo(ScreenLimit(this) * kMostOfTheScreen) : QSize());
}

void TMainForm::FitChildrenInArea() {
    const QRect area = mdi_->viewport()->rect();
    for (QMdiSubWindow* child : mdi_->subWindowList()) {
        // Maximised, minimised and hidden children are sized by the area itself.
        if (child->isMaximized() || child->isMinimized() || !child->isVisible()) continue;
        QRect g = child->geometry();
        // The child is first shrunk to the area, then grown back to its minimum, so the minimum
        // wins. It is then pulled left and up to fit, and the left and top clamps run last. An
        // 800×600 area with a 400×300 child at x 500 moves the child to x 400.
        g.setSize(g.size().boundedTo(area.size()).expandedTo(child->minimumSizeHint()));
        if (g.right() > area.right()) g.moveRight(area.right());
        if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
        if (g.left() < 0) g.moveLeft(0);
        if (g.top() < 0) g.moveTop(0);
        // The geometry is set only on a real change, which avoids extra resize events.
        if (g != child->geometry()) child->setGeometry(g);
    }
}

void TMainForm::ApplySideWidth(WindowKind kind, QWidget* widget, const std::string& caption) {
    const auto placement = ReadPlacement(core_.folders().placementFile(), caption);
    if (auto* channel = qobject_cast<TChannelForm*>(widget))
        channel->SetSideWidth(placement && placement->side.value_or(0) > 0 ? *placement->side : 126);
    if (auto* privateForm = qobject_cast<TPrivateForm*>(widget))
        privateForm->SetNotesWidth(placement ? placement->notes.value_or(0) : 0);  // " n:"
    (void)kind;
}

void TMainForm::SavePlacement(WindowKind kind, const std::string& caption, QMdiSubWindow* child) {
    std::optional<int> side, notes;
    // Reads serverForm_, so OnWindowClosed must call this before it clears that pointer.
    if (kind == WindowKind::Server && serverForm_) side = serverForm_->sidePanel()->width();
    if (auto* channel = qobject_cast<TChannelForm*>(child->widget())) side = channel->sidePanel()->width();
    if (auto* privateForm = qobject_cast<TPrivateForm*>(child->widget())) notes = privateForm->notesWidth();
    SavePlacementOf(core_.folders().placementFile(), caption, KindOf(kind), *child, side, notes);
}

void TMainForm::OnWindowOpened(WindowKind kind, const std::string& caption, bool behind) {
    // A window that is already open is not opened twice. Only private windows take the behind
    // flag; server and channel windows always come to the front.
    if (FindSubWindow(kind, caption)) return;
    switch (kind) {
        case WindowKind::Server:
            serverForm_ = new TServerForm(core_, *dialogs_);
            AddChild(kind, serverForm_, caption);
            break;
        case WindowKind::Channel: AddChild(kind, new TChannelForm(core_, *dialogs_, caption), caption); break;
        case WindowKind::Private: AddChild(kind, new TPrivateForm(core_, *dialogs_, caption), caption, behind); break;
    }
}

void TMainForm::OnWindowClosed(WindowKind kind, const std::string& caption) {
    QMdiSubWindow* child = FindSubWindow(kind, caption);
    if (!child) return;
    // The placement is saved while the child and serverForm_ still exist.
    SavePlacement(kind, caption, child);
    children_.erase({kind, caption});
    if (kind == WindowKind::Server) {
        serverForm_ = nullptr;
        // The topic and channel-name histories are kept with the server window.
        dialogs_->changeTopic.SaveHistory();
        dialogs_->createChannel.SaveHistory();
    }
    mdi_->removeSubWindow(child);
    // Deleted only after the current event is done, since this may run from inside the child's own
    // events.
    child->deleteLater();
    // The minimum may shrink now that the child is gone.
    KeepChildrenWhole();
}

void TMainForm::RebuildWindowBar() {
    const QMdiSubWindow* active = mdi_->activeSubWindow();
    // Uses the active child's full caption, or an empty caption when none is active.
    windowBar_->Rebuild(active ? active->property(kCaptionProperty).toByteArray().toStdString() : std::string());
}

std::string TMainForm::PressedCaption() const { return windowBar_->PressedCaption(); }

bool TMainForm::ButtonHighlighted(const std::string& caption) const { return windowBar_->Highlighted(caption); }

void TMainForm::MarkWindowButton(const std::string& caption) { windowBar_->Press(caption); }

void TMainForm::ActivateCaption(const std::string& caption) {
    // Channels first, then the server window, then private windows.
    for (WindowKind kind : {WindowKind::Channel, WindowKind::Server, WindowKind::Private})
        if (QMdiSubWindow* child = FindSubWindow(kind, caption)) {
            // Only the first match is activated. The bar is rebuilt and the button pressed even if
            // no window was found.
            mdi_->setActiveSubWindow(child);
            break;
        }
    RebuildWindowBar();
    MarkWindowButton(caption);
}

void TMainForm::OnActivity(const std::string& caption) {
    userdata& u = core_.user();
    const bool active = isActiveWindow();
    // FlashWanted decides from the user's settings, whether the frame is active and whether the
    // timer already runs.
    if (FlashWanted(u, active, flashTimer_.isActive())) flashTimer_.start();
    windowBar_->MarkUnread(caption);
    const std::string unread = UnreadList(core_.state());
    // Balloon and tray cycling happen only when the frame is neither active nor focused. Carriage
    // returns in the unread list become line breaks, and the balloon stays 10 seconds.
    if (!active && !hasFocus()) {
        if (BalloonWanted(u, false) && !unread.empty()) {
            QString list = Qs(unread);
            list.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            tray_->showMessage(QStringLiteral("Quorix information"), list, QSystemTrayIcon::Information, 10000);
        }
        if (!trayCycle_.isActive()) trayCycle_.start();
    }
}

void TMainForm::BlinkTick() { windowBar_->BlinkTick(); }

void TMainForm::AskExit() {
    const LanguageTable& t = core_.texts();
    // Answering No leaves the client running.
    if (!dialogs_->question.Ask(Tx(t, "optionsform", "84", "Warning!"), Qs(t.Message(msg::kQuitQuestion)), 1)) return;
    core_.user().PlaySounds = false;  // for the rest of the run
    exiting_ = true;
    close();
}

void TMainForm::UpdateCommands() {
    const Phase phase = core_.state().phase;
    // Connect is enabled only offline, and the login commands only once logged in.
    if (connectAction_) connectAction_->setEnabled(phase == Phase::Offline);
    for (QAction* a : loginActions_) a->setEnabled(phase == Phase::LoggedIn);
}

void TMainForm::UpdateStatusBar() { listenPanel_->setText(Qs(ListenFlagsText(core_.user()))); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // The title-bar close follows actionclose; the Exit command always ends.
    // With the close button blocked, a close that would end the client asks
    // first, as Exit does.
    if (!exiting_ && !closing_) {
        // With actionclose 0, the close goes ahead unless blockclosebutton is set. In that case it
        // is refused and AskExit runs after the event, but only when the question is not already
        // showing. 1 hides and keeps the task-bar button, 2 hides without it, and any other value
        // refuses the close.
        switch (core_.user().actionclose) {
            case 0:
                if (!core_.user().blockclosebutton) break;
                event->ignore();
                if (!dialogs_->question.isVisible()) QTimer::singleShot(0, this, &TMainForm::AskExit);
                return;
            case 1: HideToTray(true); event->ignore(); return;
            case 2: HideToTray(false); event->ignore(); return;
            default: event->ignore(); return;
        }
    }
    if (!closing_) {
        // closing_ makes the save and shutdown run once, even if another close event arrives.
        closing_ = true;
        SavePlacementOf(core_.folders().placementFile(), kMainWindowCaption, PlacementKind::Main, *this);
        // The organizer's placement is saved only while its window is visible.
        if (organizerForm_->isVisible()) SaveOrganizerPlacement();
        core_.Shutdown();
        tray_->hide();
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize) FitChildrenInArea();
    auto* child = qobject_cast<QMdiSubWindow*>(watched);
    if (child && event->type() == QEvent::WindowStateChange) childrenMaximized_ = child->isMaximized();
    // A child's needs changed (the file panel opened, a language with longer texts).
    if (child && event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, &TMainForm::KeepChildrenWhole);
    // Only a child's Close passes to the core. Once the frame is closing, children close normally.
    if (!child || event->type() != QEvent::Close || closing_) return QMainWindow::eventFilter(watched, event);
    const auto kind = static_cast<WindowKind>(child->property("quorixKind").toInt());
    const std::string caption = child->property(kCaptionProperty).toByteArray().toStdString();
    // A child no longer in children_ closes normally.
    if (!FindSubWindow(kind, caption)) return QMainWindow::eventFilter(watched, event);
    event->ignore();  // the core closes it and the window follows
    switch (kind) {
        case WindowKind::Server: core_.CloseServerWindow(); break;
        case WindowKind::Channel: core_.CloseChannelWindow(caption); break;
        case WindowKind::Private: core_.ClosePrivateWindow(caption); break;
    }
    return true;
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        // The core is told each time the frame gains or loses activation.
        core_.SetMainWindowActive(active);
        if (active) {
            // Seen: the tray stops cycling and the task-bar button stops flashing.
            trayCycle_.stop();
            tray_->setIcon(QIcon(QPixmap::fromImage(WindowBarPicture(WindowIcon::Server))));
            flashTimer_.stop();
        }
    }
    if (event->type() == QEvent::WindowStateChange) {
        // Leaving the minimised state clears hidden-after-login. Minimising with actionminimize 0
        // or 1 hides to the tray after the state change is handled; other values leave the frame
        // minimised.
        if (!isMinimized()) core_.SetHiddenAfterLogin(false);
        else if (!exiting_) {
            switch (core_.user().actionminimize) {
                case 0: QTimer::singleShot(0, this, [this] { HideToTray(true); }); break;
                case 1: QTimer::singleShot(0, this, [this] { HideToTray(false); }); break;
                default: break;
            }
        }
    }
    // The base handler runs for every event, handled here or not.
    QMainWindow::changeEvent(event);
}

}  // namespace quorix::client
