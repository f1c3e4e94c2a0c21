#include "client/ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "client/core/client_core.h"
#include "client/settings/window_placement.h"
#include "client/tools/notifications.h"
#include "client/tools/pictures.h"
#include "client/ui/channel_form.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/private_form.h"
#include "client/ui/qt_text.h"
#include "client/ui/server_form.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

namespace {

PlacementKind KindOf(WindowKind kind) {
    switch (kind) {
        case WindowKind::Server: return PlacementKind::Server;
        case WindowKind::Channel: return PlacementKind::Channel;
        case WindowKind::Private: return PlacementKind::Private;
    }
    return PlacementKind::Main;
}

// A secret channel's "&" would be taken as an accelerator.
QString ButtonCaption(const std::string& caption) {
    QString text = Qs(caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

constexpr const char* kCaptionProperty = "quorixCaption";
constexpr const char* kUnreadProperty = "unread";

}  // namespace

TMainForm::TMainForm(ClientCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    setWindowTitle(Qs(kMainWindowCaption));
    dialogs_ = std::make_unique<ClientDialogs>(core, this);
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(0x7f, 0x7f, 0x80));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        if (!child) return;
        childrenMaximized_ = child->isMaximized();
        MarkWindowButton(child->property(kCaptionProperty).toByteArray().toStdString());
    });

    windowBar_ = new QToolBar(QStringLiteral("windows"), this);
    windowBar_->setMovable(false);
    windowBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    windowBar_->setIconSize(QSize(16, 16));
    windowBar_->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 1px 6px; border: 1px solid transparent; }"
        "QToolButton:checked { background: #c9d6ea; border: 1px solid #6f86a8; }"
        "QToolButton[unread=\"true\"] { background: #ffb347; border: 1px solid #c77800; }"));
    addToolBar(Qt::BottomToolBarArea, windowBar_);
    listenPanel_ = new QLabel(this);
    listenPanel_->setFixedWidth(25);
    listenPanel_->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(listenPanel_);
    BuildMenus();
    BuildTray();

    blinkTimer_.setInterval(250);
    connect(&blinkTimer_, &QTimer::timeout, this, &TMainForm::BlinkTick);
    flashTimer_.setInterval(1000);
    connect(&flashTimer_, &QTimer::timeout, this, [this] { QApplication::alert(this, 900); });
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
    connect(&s, &ClientState::quitRequested, this, [this] {
        exiting_ = true;
        close();
    });
    connect(&s, &ClientState::hideToTrayRequested, this, [this] { HideToTray(false); });
    connect(&s, &ClientState::restoreRequested, this, [this] {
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
    connect(&s, &ClientState::connectionSettingsMissing, this, [this] {
        dialogs_->message.Show(Qs(kMainWindowCaption),
                               QStringLiteral("No server or nickname is set. Start the client with "
                                              "-host ADDRESS -nick NAME."),
                               0);
    });
    connect(&s, &ClientState::messageBoxRequested, this,
            [this](const std::string& title, const std::string& text) { dialogs_->message.Show(Qs(title), Qs(text), 3); });
    connect(&s, &ClientState::fileOfferReceived, this, [this](const std::string& nick, int avatar) {
        const bool yes = dialogs_->question.Ask(QStringLiteral("Files exchange request"),
                                                "User " + Qs(nick) + " want send to you files. Are you accepted ?", 1);
        core_.AnswerFileOffer(nick, avatar, yes);
    });
    connect(&s, &ClientState::fingerListReceived, this, [this](ListPurpose purpose) {
        if (purpose != ListPurpose::FindUser) return;
        dialogs_->fingerResults.Fill(core_.state().fingerTable);
        dialogs_->fingerResults.open();
    });
    if (core.user().blockclosebutton) setWindowFlag(Qt::WindowCloseButtonHint, false);
    UpdateCommands();
    UpdateStatusBar();
    RegisterHotKey();
}

TMainForm::~TMainForm() {
    // The children and dialogs observe the core; they go before it does.
    QObject::disconnect(&core_.state(), nullptr, this, nullptr);
}

QMdiSubWindow* TMainForm::FindSubWindow(WindowKind kind, const std::string& caption) const {
    const auto it = children_.find({kind, caption});
    return it == children_.end() ? nullptr : it->second;
}

void TMainForm::RestorePlacement() {
    const auto placement = ReadPlacement(core_.folders().placementFile(), kMainWindowCaption);
    if (!placement) return;
    if (placement->state == WindowPlacement::State::Maximized) showMaximized();
    else if (placement->state == WindowPlacement::State::Minimized) showMinimized();
    else setGeometry(placement->left, placement->top, placement->width, placement->height);
}

QMdiSubWindow* TMainForm::AddChild(WindowKind kind, QWidget* widget, const std::string& caption) {
    QMdiSubWindow* child = mdi_->addSubWindow(widget);
    child->setWindowTitle(Qs(caption));
    child->setAttribute(Qt::WA_DeleteOnClose, false);
    const WindowIcon icon = kind == WindowKind::Server    ? WindowIcon::Server
                            : kind == WindowKind::Private ? WindowIcon::Private
                            : caption.rfind('&', 0) == 0  ? WindowIcon::SecretChannel
                                                          : WindowIcon::Channel;
    child->setWindowIcon(QIcon(QPixmap::fromImage(WindowBarPicture(icon))));
    children_[{kind, caption}] = child;
    child->setProperty("quorixKind", static_cast<int>(kind));
    child->setProperty(kCaptionProperty, QByteArray::fromStdString(caption));
    child->installEventFilter(this);
    const auto placement = ReadPlacement(core_.folders().placementFile(), caption);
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
        child->resize(std::max(480, mdi_->width() * 2 / 3), std::max(320, mdi_->height() * 2 / 3));
        child->show();
    }
    ApplySideWidth(kind, widget, caption);
    widget->setFocus();
    return child;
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
    WindowPlacement p;
    if (child->isMaximized()) p.state = WindowPlacement::State::Maximized;
    else if (child->isMinimized()) p.state = WindowPlacement::State::Minimized;
    const QRect g = child->geometry();
    p.left = g.x();
    p.top = g.y();
    p.width = g.width();
    p.height = g.height();
    if (kind == WindowKind::Server && serverForm_) p.side = serverForm_->sidePanel()->width();
    if (auto* channel = qobject_cast<TChannelForm*>(child->widget())) p.side = channel->sidePanel()->width();
    if (auto* privateForm = qobject_cast<TPrivateForm*>(child->widget())) p.notes = privateForm->notesWidth();
    WritePlacement(core_.folders().placementFile(), caption, KindOf(kind), p);
}

void TMainForm::OnWindowOpened(WindowKind kind, const std::string& caption) {
    if (FindSubWindow(kind, caption)) return;
    switch (kind) {
        case WindowKind::Server:
            serverForm_ = new TServerForm(core_, *dialogs_);
            AddChild(kind, serverForm_, caption);
            break;
        case WindowKind::Channel: AddChild(kind, new TChannelForm(core_, *dialogs_, caption), caption); break;
        case WindowKind::Private: AddChild(kind, new TPrivateForm(core_, *dialogs_, caption), caption); break;
    }
}

void TMainForm::OnWindowClosed(WindowKind kind, const std::string& caption) {
    QMdiSubWindow* child = FindSubWindow(kind, caption);
    if (!child) return;
    SavePlacement(kind, caption, child);
    children_.erase({kind, caption});
    if (kind == WindowKind::Server) {
        serverForm_ = nullptr;
        // The topic and channel-name histories are kept with the server window.
        dialogs_->changeTopic.SaveHistory();
        dialogs_->createChannel.SaveHistory();
    }
    mdi_->removeSubWindow(child);
    child->deleteLater();
}

void TMainForm::RebuildWindowBar() {
    windowBar_->clear();
    auto add = [this](WindowKind kind, const std::string& caption, bool unread, WindowIcon icon) {
        QAction* action = windowBar_->addAction(QIcon(QPixmap::fromImage(WindowBarPicture(icon))), ButtonCaption(caption));
        action->setCheckable(true);
        action->setData(QByteArray::fromStdString(caption));
        QMdiSubWindow* child = FindSubWindow(kind, caption);
        action->setChecked(child && mdi_->activeSubWindow() == child);
        if (QWidget* button = windowBar_->widgetForAction(action)) {
            button->setProperty(kUnreadProperty, unread && !action->isChecked());
            button->setProperty(kCaptionProperty, QByteArray::fromStdString(caption));
        }
        connect(action, &QAction::triggered, this, [this, caption] { core_.ShowWindow(caption); });
    };
    const ClientState& s = core_.state();
    if (s.serverWindowOpen) add(WindowKind::Server, s.serverCaption, false, WindowIcon::Server);
    windowBar_->addSeparator();
    for (auto it = s.channels().rbegin(); it != s.channels().rend(); ++it)
        add(WindowKind::Channel, (*it)->caption(), (*it)->unread,
            (*it)->secret() ? WindowIcon::SecretChannel : WindowIcon::Channel);
    windowBar_->addSeparator();
    for (auto it = s.privates().rbegin(); it != s.privates().rend(); ++it)
        add(WindowKind::Private, (*it)->caption(), (*it)->unread, WindowIcon::Private);
}

std::string TMainForm::PressedCaption() const {
    for (QAction* a : windowBar_->actions())
        if (a->isCheckable() && a->isChecked()) return a->data().toByteArray().toStdString();
    return {};
}

bool TMainForm::ButtonHighlighted(const std::string& caption) const {
    for (QAction* a : windowBar_->actions())
        if (a->data().toByteArray().toStdString() == caption)
            if (QWidget* button = windowBar_->widgetForAction(a)) return button->property(kUnreadProperty).toBool();
    return false;
}

void TMainForm::MarkWindowButton(const std::string& caption) {
    for (QAction* a : windowBar_->actions())
        if (a->isCheckable()) a->setChecked(a->data().toByteArray().toStdString() == caption);
}

void TMainForm::ActivateCaption(const std::string& caption) {
    // Channels first, then the server window, then private windows.
    for (WindowKind kind : {WindowKind::Channel, WindowKind::Server, WindowKind::Private})
        if (QMdiSubWindow* child = FindSubWindow(kind, caption)) {
            mdi_->setActiveSubWindow(child);
            break;
        }
    RebuildWindowBar();
    MarkWindowButton(caption);
}

void TMainForm::OnActivity(const std::string& caption) {
    userdata& u = core_.user();
    const bool active = isActiveWindow();
    if (FlashWanted(u, active, flashTimer_.isActive())) flashTimer_.start();
    for (QAction* a : windowBar_->actions())
        if (a->data().toByteArray().toStdString() == caption && !a->isChecked())
            if (QWidget* button = windowBar_->widgetForAction(a)) {
                button->setProperty(kUnreadProperty, true);
                button->style()->unpolish(button);
                button->style()->polish(button);
            }
    const std::string unread = UnreadList(core_.state());
    if (!active && !hasFocus()) {
        if (BalloonWanted(u, false) && !unread.empty()) {
            QString list = Qs(unread);
            list.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            tray_->showMessage(QStringLiteral("Quorix information"), list, QSystemTrayIcon::Information, 10000);
        }
        if (!trayCycle_.isActive()) trayCycle_.start();
    }
    blinkTimer_.start();
}

void TMainForm::BlinkTick() {
    bool anyUnread = false;
    const ClientState& s = core_.state();
    for (QAction* a : windowBar_->actions()) {
        const std::string caption = a->data().toByteArray().toStdString();
        ChannelConversation* ch = s.FindChannel(caption);
        PrivateConversation* pc = s.FindPrivate(caption);
        if (!ch && !pc) continue;
        bool& unread = ch ? ch->unread : pc->unread;
        QWidget* button = windowBar_->widgetForAction(a);
        if (a->isChecked()) {
            unread = false;
            if (button) button->setProperty(kUnreadProperty, false);
        } else if (unread && button) {
            button->setProperty(kUnreadProperty, !button->property(kUnreadProperty).toBool());
            anyUnread = true;
        }
        if (button) {
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
    }
    if (!anyUnread) blinkTimer_.stop();
}

void TMainForm::AskExit() {
    const LanguageTable& t = core_.texts();
    if (!dialogs_->question.Ask(Tx(t, "optionsform", "84", "Warning!"), Qs(t.Message(msg::kQuitQuestion)), 1)) return;
    core_.user().PlaySounds = false;  // for the rest of the run
    exiting_ = true;
    close();
}

void TMainForm::UpdateCommands() {
    const Phase phase = core_.state().phase;
    if (connectAction_) connectAction_->setEnabled(phase == Phase::Offline);
    for (QAction* a : loginActions_) a->setEnabled(phase == Phase::LoggedIn);
}

void TMainForm::UpdateStatusBar() { listenPanel_->setText(Qs(ListenFlagsText(core_.user()))); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // The title-bar close follows actionclose; the Exit command always ends.
    if (!exiting_ && !closing_) {
        switch (core_.user().actionclose) {
            case 0: break;
            case 1: HideToTray(true); event->ignore(); return;
            case 2: HideToTray(false); event->ignore(); return;
            default: event->ignore(); return;
        }
    }
    if (!closing_) {
        closing_ = true;
        WindowPlacement p;
        if (isMaximized()) p.state = WindowPlacement::State::Maximized;
        else if (isMinimized()) p.state = WindowPlacement::State::Minimized;
        p.left = geometry().x();
        p.top = geometry().y();
        p.width = geometry().width();
        p.height = geometry().height();
        WritePlacement(core_.folders().placementFile(), kMainWindowCaption, PlacementKind::Main, p);
        core_.Shutdown();
        tray_->hide();
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* child = qobject_cast<QMdiSubWindow*>(watched);
    if (child && event->type() == QEvent::WindowStateChange) childrenMaximized_ = child->isMaximized();
    if (!child || event->type() != QEvent::Close || closing_) return QMainWindow::eventFilter(watched, event);
    const auto kind = static_cast<WindowKind>(child->property("quorixKind").toInt());
    const std::string caption = child->property(kCaptionProperty).toByteArray().toStdString();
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
        core_.SetMainWindowActive(active);
        if (active) {
            // Seen: the tray stops cycling and the task-bar button stops flashing.
            trayCycle_.stop();
            tray_->setIcon(QIcon(QPixmap::fromImage(WindowBarPicture(WindowIcon::Server))));
            flashTimer_.stop();
        }
    }
    if (event->type() == QEvent::WindowStateChange) {
        if (!isMinimized()) core_.SetHiddenAfterLogin(false);
        else if (!exiting_) {
            switch (core_.user().actionminimize) {
                case 0: QTimer::singleShot(0, this, [this] { HideToTray(true); }); break;
                case 1: QTimer::singleShot(0, this, [this] { HideToTray(false); }); break;
                default: break;
            }
        }
    }
    QMainWindow::changeEvent(event);
}

}  // namespace quorix::client
