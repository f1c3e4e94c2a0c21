#include "client/ui/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolButton>

#include "client/core/client_core.h"
#include "client/settings/window_placement.h"
#include "client/ui/conversation_view.h"
#include "client/ui/qt_text.h"
#include "client/ui/server_form.h"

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

}  // namespace

TMainForm::TMainForm(ClientCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    setWindowTitle(Qs(kMainWindowCaption));
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(0x7f, 0x7f, 0x80));
    setCentralWidget(mdi_);
    const LanguageTable& t = core.texts();

    QMenu* quorix = menuBar()->addMenu(Qs(t.Text("mainform", "2")));
    connectAction_ = quorix->addAction(Qs(t.Text("mainform", "3")), QKeySequence(Qt::ALT | Qt::Key_C),
                                       [this] { core_.Connect(); });
    quorix->addSeparator();
    quorix->addAction(Qs(t.Text("mainform", "7")), QKeySequence(Qt::ALT | Qt::Key_X), this,
                      &TMainForm::AskExit);
    QMenu* window = menuBar()->addMenu(Qs(t.Text("mainform", "16")));
    window->addAction(Qs(t.Text("mainform", "17")), mdi_, &QMdiArea::cascadeSubWindows);
    window->addAction(Qs(t.Text("mainform", "19")), mdi_, &QMdiArea::tileSubWindows);

    QToolBar* tools = addToolBar(QStringLiteral("tools"));
    tools->addAction(connectAction_);
    tools->setVisible(core.user().ShowMainToolBar);

    windowBar_ = new QToolBar(QStringLiteral("windows"), this);
    windowBar_->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, windowBar_);
    statusBar();

    ClientState& s = core.state();
    connect(&s, &ClientState::windowOpened, this, &TMainForm::OnWindowOpened);
    connect(&s, &ClientState::windowClosed, this, &TMainForm::OnWindowClosed);
    connect(&s, &ClientState::windowBarChanged, this, &TMainForm::RebuildWindowBar);
    connect(&s, &ClientState::activityNotified, this, &TMainForm::RebuildWindowBar);
    connect(&s, &ClientState::showWindowRequested, this, &TMainForm::ActivateCaption);
    connect(&s, &ClientState::windowButtonPressed, this, &TMainForm::ActivateCaption);
    connect(&s, &ClientState::phaseChanged, this, &TMainForm::UpdateCommands);
    connect(&s, &ClientState::quitRequested, this, &QWidget::close);
    // Until the tray icon exists, hiding after login means minimizing.
    connect(&s, &ClientState::hideToTrayRequested, this, &QWidget::showMinimized);
    connect(&s, &ClientState::restoreRequested, this, [this] {
        if (isMinimized()) showNormal();
    });
    connect(&s, &ClientState::nicknameChanged, this, [this] {
        statusBar()->showMessage("Quorix - " + Qs(core_.user().nickname));
    });
    connect(&s, &ClientState::connectionSettingsMissing, this, [this] {
        QMessageBox::information(this, Qs(kMainWindowCaption),
                                 QStringLiteral("No server or nickname is set. Start the client with "
                                                "-host ADDRESS -nick NAME."));
    });
    connect(&s, &ClientState::messageBoxRequested, this,
            [this](const std::string& title, const std::string& text) {
                QMessageBox::warning(this, Qs(title), Qs(text));
            });
    connect(&s, &ClientState::fileOfferReceived, this, [this](const std::string& nick, int avatar) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Files exchange request"),
            "User " + Qs(nick) + " want send to you files. Are you accepted ?");
        core_.AnswerFileOffer(nick, avatar, answer == QMessageBox::Yes);
    });
    if (core.user().blockclosebutton) setWindowFlag(Qt::WindowCloseButtonHint, false);
    UpdateCommands();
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
    children_[{kind, caption}] = child;
    child->setProperty("quorixKind", static_cast<int>(kind));
    child->setProperty("quorixCaption", QByteArray::fromStdString(caption));
    child->installEventFilter(this);
    const auto placement = ReadPlacement(core_.folders().placementFile(), caption);
    if (core_.user().maximizeafteropen || (placement && placement->state == WindowPlacement::State::Maximized)) {
        child->showMaximized();
    } else if (placement && placement->state == WindowPlacement::State::Minimized) {
        child->showMinimized();
    } else if (placement) {
        child->setGeometry(placement->left, placement->top, placement->width, placement->height);
        child->show();
    } else {
        child->show();
    }
    widget->setFocus();
    return child;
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
    WritePlacement(core_.folders().placementFile(), caption, KindOf(kind), p);
}

void TMainForm::OnWindowOpened(WindowKind kind, const std::string& caption) {
    if (FindSubWindow(kind, caption)) return;
    if (kind == WindowKind::Server) {
        serverForm_ = new TServerForm(core_);
        AddChild(kind, serverForm_, caption);
    } else {
        AddChild(kind, new TConversationView(core_, kind, caption), caption);
    }
}

void TMainForm::OnWindowClosed(WindowKind kind, const std::string& caption) {
    QMdiSubWindow* child = FindSubWindow(kind, caption);
    if (!child) return;
    SavePlacement(kind, caption, child);
    children_.erase({kind, caption});
    if (kind == WindowKind::Server) serverForm_ = nullptr;
    mdi_->removeSubWindow(child);
    child->deleteLater();
}

void TMainForm::RebuildWindowBar() {
    windowBar_->clear();
    auto add = [this](WindowKind kind, const std::string& caption, bool unread) {
        QAction* action = windowBar_->addAction(ButtonCaption(caption));
        action->setCheckable(true);
        QMdiSubWindow* child = FindSubWindow(kind, caption);
        action->setChecked(child && mdi_->activeSubWindow() == child);
        if (unread) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        connect(action, &QAction::triggered, this, [this, caption] { core_.ShowWindow(caption); });
    };
    const ClientState& s = core_.state();
    if (s.serverWindowOpen) add(WindowKind::Server, s.serverCaption, false);
    windowBar_->addSeparator();
    for (auto it = s.channels().rbegin(); it != s.channels().rend(); ++it)
        add(WindowKind::Channel, (*it)->caption(), (*it)->unread);
    windowBar_->addSeparator();
    for (auto it = s.privates().rbegin(); it != s.privates().rend(); ++it)
        add(WindowKind::Private, (*it)->caption(), (*it)->unread);
}

void TMainForm::ActivateCaption(const std::string& caption) {
    // Channels first, then the server window, then private windows.
    for (WindowKind kind : {WindowKind::Channel, WindowKind::Server, WindowKind::Private})
        if (QMdiSubWindow* child = FindSubWindow(kind, caption)) {
            mdi_->setActiveSubWindow(child);
            break;
        }
    RebuildWindowBar();
}

void TMainForm::AskExit() {
    const LanguageTable& t = core_.texts();
    const auto answer = QMessageBox::question(this, Qs(t.Text("optionsform", "84")),
                                              Qs(t.Message(msg::kQuitQuestion)));
    if (answer != QMessageBox::Yes) return;
    core_.user().PlaySounds = false;  // for the rest of the run
    close();
}

void TMainForm::UpdateCommands() {
    connectAction_->setEnabled(core_.state().phase == Phase::Offline);
}

void TMainForm::closeEvent(QCloseEvent* event) {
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
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* child = qobject_cast<QMdiSubWindow*>(watched);
    if (!child || event->type() != QEvent::Close || closing_) return QMainWindow::eventFilter(watched, event);
    const auto kind = static_cast<WindowKind>(child->property("quorixKind").toInt());
    const std::string caption = child->property("quorixCaption").toByteArray().toStdString();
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
    if (event->type() == QEvent::ActivationChange) core_.SetMainWindowActive(isActiveWindow());
    if (event->type() == QEvent::WindowStateChange && !isMinimized()) core_.SetHiddenAfterLogin(false);
    QMainWindow::changeEvent(event);
}

}  // namespace quorix::client
