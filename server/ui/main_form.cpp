/*
 * Builds the server's main window: menus, tool bar, tray icon, the dashboard, channel and user
 * panels above the console, and the admin host the console commands call back into. Menu actions
 * are created first under object names. The tool bar and tray entries are separate actions that
 * forward their triggers to those menu actions. Localize, ApplyWindowSettings and RefreshDashboard
 * later find these actions by the same names. Engine signals drive the refreshes: table changes
 * are coalesced by a 50 ms single-shot timer, and dashboard changes refresh at once. Closing goes
 * through closeEvent, which honours the blocked close button and shuts everything down once.
 */
#include "server/ui/main_form.h"

#include "common/date_time.h"
#include "server/admin/console/chat_operations.h"
#include "server/admin/console/service_commands.h"
#include "server/admin/hot_keys.h"
#include "server/core/server_engine.h"
#include "server/ui/console_panel.h"
#include "server/ui/dashboard_panel.h"
#include "server/ui/help_page.h"
#include "server/ui/hot_key_layer.h"
#include "server/ui/pictures.h"
#include "server/ui/product.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"
#include "desktop/key_forwarding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace quorix::server {

namespace {

// resizeEvent gives the console everything but this height, with a minimum of 80 pixels.
constexpr int kTopPanelsHeight = 380;  // the console takes the rest

// This wraps a list in an untitled group box with a 4-pixel margin. Localize later titles the box
// through its object name.
QGroupBox* Framed(QWidget* content, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return box;
}

}  // namespace

// Order matters here. The menus must exist before BuildToolBar and BuildTray look up their
// actions. BuildPanels must create consolePanel_ before the key forwarder uses its command line.
// Localize and RefreshDashboard then rely on every named action being in place.
TMainForm::TMainForm(ServerUi& ui)
    : ui_(ui), engine_(ui.engine()), admin_(ui.engine(), *this),
      hotKey_(std::make_unique<HotKeyLayer>()) {
    setObjectName("MainForm");
    setWindowIcon(ProgramIcon());
    resize(980, 700);
    BuildMenus();
    BuildToolBar();
    BuildPanels();
    BuildTray();
    tablesTimer_ = new QTimer(this);
    // Single-shot with a 50 ms interval, so a burst of tablesChanged signals ends in one
    // RefreshTables.
    tablesTimer_->setSingleShot(true);
    tablesTimer_->setInterval(50);
    connect(tablesTimer_, &QTimer::timeout, this, &TMainForm::RefreshTables);
    connect(&engine_, &ServerEngine::tablesChanged, this, &TMainForm::ScheduleTablesRefresh);
    connect(&engine_, &ServerEngine::dashboardChanged, this, &TMainForm::RefreshDashboard);
    // The hot key toggles the window: it hides a visible window and brings back a hidden one.
    connect(hotKey_.get(), &HotKeyLayer::activated, this, [this] {
        if (isVisible()) HideToTray();
        else RestoreFromTray();
    });
    // Typing anywhere in the window goes to the command line.
    (new KeyForwarder(consolePanel_->commandLine(), this))->WatchWindow(this);
    ui_.SetMainWindow(this);
    Localize();
    connect(&ui_, &ServerUi::languageChanged, this, &TMainForm::Localize);
    // This runs once at start, so Start is already disabled if the service is running before any
    // dashboard signal arrives.
    RefreshDashboard();
}

TMainForm::~TMainForm() {
    // The window unregisters only if it is still the one registered, so a newer main window is
    // left in place.
    if (ui_.mainWindow() == this) ui_.SetMainWindow(nullptr);
}

// This finds an action by its object name and gives null when none matches.
QAction* TMainForm::action(const char* name) const { return findChild<QAction*>(name); }

// Text is left empty here and filled in by Localize. With no menu, the action is added to the
// window itself, so its short-cut works without a visible entry.
QAction* TMainForm::AddAction(QMenu* menu, const char* name, const char* icon,
                              const QKeySequence& keys) {
    auto* act = new QAction(this);
    act->setObjectName(name);
    if (icon) act->setIcon(ThemeIcon(icon));
    if (!keys.isEmpty()) act->setShortcut(keys);
    if (menu) menu->addAction(act);
    else addAction(act);
    return act;
}

void TMainForm::BuildMenus() {
    serverMenu_ = menuBar()->addMenu(QString());
    // Start takes its own service icon instead of a theme icon.
    QAction* start = AddAction(serverMenu_, "actStart", nullptr, Qt::Key_F5);
    start->setIcon(StartServiceIcon());
    connect(start, &QAction::triggered, this, [this] { engine_.StartService(); });
    connect(AddAction(serverMenu_, "actRestart", "view-refresh", Qt::Key_F6), &QAction::triggered,
            this, [this] { engine_.RestartService(); });
    connect(AddAction(serverMenu_, "actStop", "process-stop", Qt::Key_F8),
            &QAction::triggered, this, [this] { engine_.StopService(); });
    serverMenu_->addSeparator();
    connect(AddAction(serverMenu_, "actExit", "application-exit", QKeySequence(Qt::ALT | Qt::Key_X)),
            &QAction::triggered, this, &TMainForm::ExitProgram);

    toolsMenu_ = menuBar()->addMenu(QString());
    connect(AddAction(toolsMenu_, "actOptions", "preferences-system", QKeySequence(Qt::ALT | Qt::Key_O)),
            &QAction::triggered, this, &TMainForm::optionsRequested);
    connect(AddAction(toolsMenu_, "actServerSettings", "preferences-desktop-personal",
                      QKeySequence(Qt::ALT | Qt::Key_C)),
            &QAction::triggered, this, &TMainForm::serverSettingsRequested);
    connect(AddAction(toolsMenu_, "actStatistics", "document-print-preview",
                      QKeySequence(Qt::ALT | Qt::Key_S)),
            &QAction::triggered, this, &TMainForm::statisticsRequested);
    toolsMenu_->addSeparator();
    // This entry starts out checked. ApplyWindowSettings later sets it from the saved setting.
    QAction* toolBarItem = AddAction(toolsMenu_, "actMainToolBar", nullptr, QKeySequence(Qt::SHIFT | Qt::Key_F2));
    toolBarItem->setCheckable(true);
    toolBarItem->setChecked(true);
    connect(toolBarItem, &QAction::triggered, this, &TMainForm::ToggleMainToolBar);

    helpMenu_ = menuBar()->addMenu(QString());
    connect(AddAction(helpMenu_, "actHelpContents", "help-browser", Qt::Key_F1), &QAction::triggered,
            this, &TMainForm::OpenHelp);
    connect(AddAction(helpMenu_, "actInternet", "web-browser", QKeySequence()), &QAction::triggered,
            this, [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProductPage))); });
    letterMenu_ = helpMenu_->addMenu(ThemeIcon("mail-message-new"), QString());
    letterMenu_->setObjectName("menuLetter");
    // The body begins with the version and build date, and MailDevelopers appends the current date
    // and time.
    connect(AddAction(letterMenu_, "actBugReport", nullptr, QKeySequence()), &QAction::triggered, this,
            [this] { MailDevelopers("Bug!", (std::string("Bug-report-Quorix-Server-v.") + kServerVersion + "-from-" + kServerBuildDate + "-Now:").c_str()); });
    connect(AddAction(letterMenu_, "actInfoRequest", nullptr, QKeySequence()), &QAction::triggered,
            this, [this] {
                MailDevelopers("Request",
                               (std::string("Information-request-Quorix-Server-v.") + kServerVersion + "-from-" + kServerBuildDate + "-Now:").c_str());
            });
    helpMenu_->addSeparator();
    connect(AddAction(helpMenu_, "actAbout", "help-about", QKeySequence()), &QAction::triggered, this,
            &TMainForm::aboutRequested);

    // The hidden menu: only its short-cut is reachable.
    QAction* history = AddAction(nullptr, "actHistory", nullptr, QKeySequence(Qt::ALT | Qt::Key_H));
    // The hidden action is not in Localize's table, so this fixed text is the only text it ever
    // gets.
    history->setText(QStringLiteral("history"));
    connect(history, &QAction::triggered, this, &TMainForm::historyRequested);
}

// Each tool button is a separate action that copies the menu action's icon when it is built and
// triggers the menu action. Being separate, it is not enabled or disabled with that action. A null
// name in the table marks a separator.
void TMainForm::BuildToolBar() {
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName("MainToolBar");
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    struct Button {
        const char* name;
        const char* menuAction;
    };
    const Button buttons[] = {{"tbStart", "actStart"},     {"tbRestart", "actRestart"},
                              {"tbStop", "actStop"},       {nullptr, nullptr},
                              {"tbOptions", "actOptions"}, {"tbServerSettings", "actServerSettings"},
                              {"tbStatistics", "actStatistics"}};
    for (const Button& b : buttons) {
        if (!b.name) {
            toolBar_->addSeparator();
            continue;
        }
        // The menu action must already exist, so BuildMenus has to run first.
        QAction* menuAction = action(b.menuAction);
        auto* act = new QAction(menuAction->icon(), QString(), toolBar_);
        act->setObjectName(b.name);
        connect(act, &QAction::triggered, menuAction, &QAction::trigger);
        toolBar_->addAction(act);
    }
}

void TMainForm::BuildPanels() {
    dashboard_ = new DashboardPanel(ui_, this);

    channels_ = new QTreeWidget(this);
    channels_->setObjectName("ChannelList");
    channels_->setColumnCount(3);
    channels_->setRootIsDecorated(false);
    channels_->setAllColumnsShowFocus(true);
    channels_->setContextMenuPolicy(Qt::CustomContextMenu);
    channels_->header()->setStretchLastSection(true);
    channels_->setColumnWidth(0, 130);
    channels_->setColumnWidth(1, 70);
    connect(channels_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { emit channelInfoRequested(item->text(0)); });
    connect(channels_, &QWidget::customContextMenuRequested, this, &TMainForm::ChannelContextMenu);
    auto* channelBox = Framed(channels_, this);
    channelBox->setObjectName("ChannelsPanel");

    users_ = new QListWidget(this);
    users_->setObjectName("UserList");
    users_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(users_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit userInfoRequested(item->text()); });
    connect(users_, &QWidget::customContextMenuRequested, this, &TMainForm::UserContextMenu);
    auto* userBox = Framed(users_, this);
    userBox->setObjectName("UsersPanel");

    auto* panels = new QSplitter(Qt::Horizontal, this);
    panels->addWidget(dashboard_);
    panels->addWidget(channelBox);
    panels->addWidget(userBox);
    panels->setStretchFactor(0, 0);
    panels->setStretchFactor(1, 1);
    panels->setStretchFactor(2, 0);
    // These are the starting widths of the dashboard, channels and users panels. Only the channel
    // list grows when the window widens.
    panels->setSizes({330, 420, 200});

    consolePanel_ = new ConsolePanel(admin_.console(), this);
    connect(consolePanel_, &ConsolePanel::historyRequested, this, &TMainForm::historyRequested);

    vertical_ = new QSplitter(Qt::Vertical, this);
    vertical_->addWidget(panels);
    vertical_->addWidget(consolePanel_);
    // Neither the panels nor the console can be collapsed to zero height by dragging.
    vertical_->setChildrenCollapsible(false);
    setCentralWidget(vertical_);
}

// The tray menu forwards to the menu actions, as the tool bar does. Each entry gets its own key
// sequence for display, which may differ from the key of the action it triggers.
void TMainForm::BuildTray() {
    tray_ = new QSystemTrayIcon(ProgramIcon(), this);
    trayMenu_ = new QMenu(this);
    struct Item {
        const char* name;
        const char* menuAction;
        QKeySequence keys;
    };
    // The tray menu names F6 for Stop and F8 for Restart, as it always has.
    const Item items[] = {{"trayStart", "actStart", Qt::Key_F5},
                          {"trayStop", "actStop", Qt::Key_F6},
                          {"trayRestart", "actRestart", Qt::Key_F8},
                          {nullptr, nullptr, {}},
                          {"trayExit", "actExit", QKeySequence(Qt::ALT | Qt::Key_X)}};
    for (const Item& item : items) {
        if (!item.name) {
            trayMenu_->addSeparator();
            continue;
        }
        QAction* menuAction = action(item.menuAction);
        auto* act = new QAction(menuAction->icon(), QString(), trayMenu_);
        act->setObjectName(item.name);
        act->setShortcut(item.keys);
        act->setShortcutContext(Qt::WidgetShortcut);  // shown only, the window owns the keys
        connect(act, &QAction::triggered, menuAction, &QAction::trigger);
        trayMenu_->addAction(act);
    }
    tray_->setContextMenu(trayMenu_);
    // Only a plain click, which Qt reports as Trigger, restores the window. The context menu
    // covers the rest.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) RestoreFromTray();
    });
    tray_->show();
}

void TMainForm::Localize() {
    // The title is entry 1 with its first "%1" replaced by the version string. The tray tooltip
    // shows the same text.
    QString title = ToQt(ReplaceFirst(ui_.language().Text("MainForm", 1), "%1", kServerVersion));
    setWindowTitle(title);
    tray_->setToolTip(title);
    serverMenu_->setTitle(ui_.T("MainForm", 2));
    struct Text {
        const char* name;
        int key;
    };
    const Text texts[] = {
        {"actStart", 3},       {"actRestart", 4},     {"actStop", 5},       {"actExit", 6},
        {"actServerSettings", 8}, {"actOptions", 9},  {"actStatistics", 10}, {"actMainToolBar", 11},
        {"actHelpContents", 13}, {"actInternet", 14}, {"actBugReport", 16}, {"actInfoRequest", 17},
        {"actAbout", 18},      {"trayStart", 3},      {"trayStop", 5},      {"trayRestart", 4},
        {"trayExit", 6}};
    // Every name in this table must be an action created by BuildMenus or BuildTray, because the
    // lookup result is used without a check. The tray entries reuse the keys of the matching menu
    // items.
    for (const Text& t : texts) findChild<QAction*>(t.name)->setText(ui_.T("MainForm", t.key));
    toolsMenu_->setTitle(ui_.T("MainForm", 7));
    helpMenu_->setTitle(ui_.T("MainForm", 12));
    letterMenu_->setTitle(ui_.T("MainForm", 15));
    const Text hints[] = {{"tbStart", 19},   {"tbRestart", 20},        {"tbStop", 21},
                          {"tbOptions", 23}, {"tbServerSettings", 22}, {"tbStatistics", 24}};
    for (const Text& t : hints) findChild<QAction*>(t.name)->setToolTip(ui_.T("MainForm", t.key));

    dashboard_->Localize();
    // The boxes are found by the object names given to them in BuildPanels.
    findChild<QGroupBox*>("ChannelsPanel")->setTitle(WithBlanks(ui_.T("MainForm", 40)));
    findChild<QGroupBox*>("UsersPanel")->setTitle(WithBlanks(ui_.T("MainForm", 44)));
    channels_->setHeaderLabels({ui_.T("MainForm", 41), ui_.T("MainForm", 42), ui_.T("MainForm", 43)});
}

// These window settings are read from the engine's settings and not saved back. A blocked close
// button is shown by leaving the close hint out of the window flags, while closeEvent refuses the
// close itself.
void TMainForm::ApplyWindowSettings() {
    const ServerSettings& settings = engine_.settings();
    toolBar_->setVisible(settings.showMainToolBar);
    action("actMainToolBar")->setChecked(settings.showMainToolBar);
    if (settings.blockCloseButton) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    }
    if (settings.maximizeAfterStart) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::ToggleMainToolBar() {
    ServerSettings& settings = engine_.settings();
    // The change is made in memory and shown before it is saved, so a failed save still leaves the
    // new state in effect until exit.
    settings.showMainToolBar = !settings.showMainToolBar;
    action("actMainToolBar")->setChecked(settings.showMainToolBar);
    toolBar_->setVisible(settings.showMainToolBar);
    if (!SaveServerSettings(engine_.iniFile(), settings))
        ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(QString::fromStdString(engine_.iniFile().string())));
}

void TMainForm::RegisterQuorixHotKey() {
    std::string_view text = HotKeyText(engine_.settings().hotKey);
    // The saved hot-key setting is turned into text, parsed and registered. Success ends the
    // method without a message.
    if (hotKey_->Register(ParseHotKeyText(text))) return;
    const QString message = QStringLiteral("Hot key not registered!");
    if (!ServerUi::Interactive()) {
        ui_.ShowPlatformBox(QString(), message);  // to the log: nobody could answer
        return;
    }
    // A second copy of the program meets this at start-up: say it without
    // holding the start-up until the box is closed.
    auto* box = new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the box without blocking, and WA_DeleteOnClose frees it once it is dismissed.
    box->open();
}

void TMainForm::UnregisterQuorixHotKey() { hotKey_->Unregister(); }

void TMainForm::HideToTray() {
    // Without a tray or a hot key a hidden window could never come back.
    if (!QSystemTrayIcon::isSystemTrayAvailable() && !hotKey_->registered() && ServerUi::Interactive()) {
        // Minimizing keeps the window reachable from the task bar when the window has neither a
        // tray nor a hot key to bring it back.
        showMinimized();
        return;
    }
    hide();
}

void TMainForm::RestoreFromTray() {
    // The minimized flag is cleared first, so show() brings the window back at its normal size and
    // not still minimized.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TMainForm::ExitProgram() {
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 13), 0)) return false;
    // exitRequested_ lets closeEvent pass even when the close button is blocked. A "no" answer
    // returns false and leaves the window open.
    exitRequested_ = true;
    return close();
}

void TMainForm::OpenHelp() {
    std::filesystem::path page = EnsureHelpPage(engine_.programDir());
    // When the page cannot be written, nothing is opened and no message is shown.
    if (!page.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void TMainForm::MailDevelopers(const char* subject, const char* bodyStart) {
    datetime::DateTime now = datetime::Now();
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(kDevelopersAddress));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString::fromLatin1(subject));
    // QUrlQuery encodes the values. The body ends in the date, a hyphen and the time, with Latin-1
    // input assumed for the fixed parts.
    query.addQueryItem(QStringLiteral("body"),
                       QString::fromLatin1(bodyStart) + ToQt(datetime::FormatDate(now)) +
                           QLatin1Char('-') + ToQt(datetime::FormatTime(now)));
    url.setQuery(query);
    QDesktopServices::openUrl(url);
}

// The lists may be refilled while a menu is open, so the row's text is
// taken before the menu runs.
void TMainForm::ChannelContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = channels_->itemAt(at);
    if (!item) return;
    // This drops the first character of the column 0 text, the prefixed name that RefreshTables
    // put there.
    std::string channel = FromQt(item->text(0).mid(1));
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("Delete channel (DELCHAN)"));
    if (menu.exec(channels_->viewport()->mapToGlobal(at)) != remove) return;
    // A fresh AdminContext is built for each command, binding the engine and this window as the
    // host.
    AdminContext cx{engine_, *this};
    DelChanCommand(cx, channel);
}

// A right click on empty space still opens the menu. Kill is then disabled and nick stays empty,
// while kill-all stays available. Each chosen command is recorded through protocol before it runs.
void TMainForm::UserContextMenu(const QPoint& at) {
    QListWidgetItem* item = users_->itemAt(at);
    std::string nick = item ? FromQt(item->text()) : std::string();
    QMenu menu(this);
    QAction* kill = menu.addAction(QStringLiteral("Kill user (KILL)"));
    kill->setEnabled(item != nullptr);
    QAction* killAll = menu.addAction(QStringLiteral("Kill all users (KILALL)"));
    QAction* chosen = menu.exec(users_->viewport()->mapToGlobal(at));
    AdminContext cx{engine_, *this};
    if (chosen == kill) {
        engine_.protocol("<Command>:KILL " + nick, true);
        KillUserCommand(cx, nick);
    } else if (chosen == killAll) {
        engine_.protocol("<Command>:KILLALL", true);
        KillAllUsers(cx, std::string_view());
    }
}

void TMainForm::ScheduleTablesRefresh() {
    // A running timer is not restarted. Otherwise a steady stream of changes would keep pushing
    // the refresh back and it would never run.
    if (!tablesTimer_->isActive()) tablesTimer_->start();
}

void TMainForm::RefreshTables() {
    // The timer is stopped in case this is called directly while a refresh is still pending.
    tablesTimer_->stop();
    const ServerState& state = engine_.state();
    // The selection is remembered by text and found again after the rebuild. If that channel or
    // user is gone, nothing is selected.
    QString currentChannel = channels_->currentItem() ? channels_->currentItem()->text(0) : QString();
    channels_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const auto& c : state.channels()) {
        auto* row = new QTreeWidgetItem({ToQt(c->prefixedName()), QString::number(c->memberCount),
                                         QString::fromStdString(c->topic)});
        rows.append(row);
    }
    channels_->addTopLevelItems(rows);
    for (QTreeWidgetItem* row : rows)
        if (row->text(0) == currentChannel) channels_->setCurrentItem(row);

    QString currentUser = users_->currentItem() ? users_->currentItem()->text() : QString();
    users_->clear();
    QStringList nicks;
    nicks.reserve(state.userCount());
    for (const auto& u : state.users()) nicks.append(ToQt(u->nickname));
    // Nicks are sorted without regard to case, so "bob" and "Bob" sort as equals, and the user's
    // selection is found again by an exact match.
    nicks.sort(Qt::CaseInsensitive);
    users_->addItems(nicks);
    if (!currentUser.isEmpty()) {
        QList<QListWidgetItem*> found = users_->findItems(currentUser, Qt::MatchExactly);
        if (!found.isEmpty()) users_->setCurrentItem(found.first());
    }
}

void TMainForm::RefreshDashboard() {
    dashboard_->Refresh(engine_.dashboard());
    // Start has nothing to do while the service runs: its menu, tool bar
    // and tray entries are disabled until it stops.
    const bool running = engine_.serverRunning();
    // The menu, tool bar and tray Start entries are three separate actions, so each one is
    // switched on its own. A missing name is skipped.
    for (const char* name : {"actStart", "tbStart", "trayStart"})
        if (QAction* start = findChild<QAction*>(QString::fromLatin1(name))) start->setEnabled(!running);
}

// --- AdminHost ----------------------------------------------------------------

void TMainForm::ClearLogWindow() { consolePanel_->ClearLog(); }

void TMainForm::CloseProgram() {
    // The command that asked is still running: close once it has returned.
    QTimer::singleShot(0, this, [this] {
        exitRequested_ = true;
        close();
    });
}

void TMainForm::ShowMessage(const std::string& text) { ui_.ShowPlatformBox(QString(), ToQt(text)); }

std::string TMainForm::AskInput(const std::string& caption, const std::string& prompt) {
    // Without a user to answer, and also on cancel, the result is an empty string. Callers cannot
    // tell these apart from an empty answer.
    if (!ServerUi::Interactive()) return std::string();
    std::optional<QString> answer = ui_.AskText(ToQt(caption), ToQt(prompt), QString(), 2);
    return answer ? FromQt(*answer) : std::string();
}

// --- window events ------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
    // Only ExitProgram and CloseProgram set exitRequested_. Without it, a blocked close button
    // makes every close attempt do nothing.
    if (engine_.settings().blockCloseButton && !exitRequested_) {
        event->ignore();
        return;
    }
    // closing_ makes shutdown run once. The admin host closes before the engine shuts down, then
    // the hot key and tray are released, and closed is emitted last.
    if (closing_) return;
    closing_ = true;
    event->accept();
    admin_.Close();
    engine_.Shutdown();
    hotKey_->Unregister();
    tray_->hide();
    emit closed();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Hiding is deferred until the state change has finished. It is skipped during shutdown, so
    // closing a minimized window does not trigger a hide.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        !closing_)
        QTimer::singleShot(0, this, &TMainForm::HideToTray);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // For example, at a height of 700 the console gets max(80, 700 - 380) = 320. If the splitter
    // is 640 high, the sizes become {320, 320}. At a height of 400 the console gets 80.
    int consoleHeight = qMax(80, height() - kTopPanelsHeight);
    int total = vertical_->height();
    if (total > consoleHeight) vertical_->setSizes({total - consoleHeight, consoleHeight});
}

}  // namespace quorix::server
