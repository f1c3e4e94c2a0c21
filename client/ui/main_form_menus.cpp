// The main window's menus, tool bar, presence menu, quick messages, tray
// icon and lock.

#include <QAction>
#include <QActionGroup>
#include <QDate>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QTime>
#include <QUrl>

#include <map>

#include "client/core/client_core.h"
#include "common/hot_keys.h"
#include "desktop/hot_key_layer.h"
#include "client/core/chat_log.h"
#include "client/tools/notifications.h"
#include "client/tools/hot_key_notice.h"
#include "client/tools/pictures.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/lock_cover.h"
#include "client/ui/looks.h"
#include "client/ui/main_form.h"
#include "client/ui/private_form.h"
#include "client/ui/server_form.h"
#include "client/ui/tool_windows.h"
#include "client/ui/ui_texts.h"
#include "client/ui/window_menu.h"
#include "client/tools/desktop_launcher.h"

namespace quorix::client {

namespace {

// Recipient of every letter built by Letter below.
constexpr const char* kSupportAddress = "support@quorix.example.org";

// Builds a mailto link from the subject and body and appends the current local date and time to
// the body. The date and time are written as day.month.year, a dash, then hours:minutes:seconds on
// a 24-hour clock. Both callers pass texts joined with dashes rather than spaces.
QString Letter(const char* subject, const char* body) {
    const QString now = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + "-" +
                        QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    return QString::fromLatin1("mailto:%1?subject=%2&body=%3%4")
        .arg(QString::fromLatin1(kSupportAddress), QString::fromLatin1(subject), QString::fromLatin1(body), now);
}

}  // namespace

// Looks for an open private or channel window whose chat log is the given file. Server windows are
// skipped. Each caption's log path is rebuilt with ChatLogPath under the logs folder and compared
// with logFile. The first match is activated and the main window is brought to the front, and the
// method returns true. If nothing matches it returns false and nothing moves.
bool TMainForm::RaiseConversationLoggedIn(const std::filesystem::path& logFile) {
    for (const auto& [key, child] : children_) {
        if (key.first == WindowKind::Server || ChatLogPath(core_.folders().logs, key.second) != logFile) continue;
        ActivateCaption(key.second);
        raise();
        activateWindow();
        return true;
    }
    return false;
}

void TMainForm::BuildMenus() {
    const LanguageTable& t = core_.texts();
    // If two keys produce the same shown text, the first key stays, because emplace never replaces
    // an existing entry. The second use of key "52" below adds nothing new.
    std::map<QString, std::string> keyed;  // texts made here, by key, for switching the language
    auto text = [&t, &keyed](const char* key, const char* builtIn) {
        const QString shown = Tx(t, "MainForm", key, builtIn);
        keyed.emplace(shown, key);
        return shown;
    };

    // Every caption goes through text(), so TagMainTexts can later find the action or menu by its
    // text and tag it with its key.
    QMenu* quorix = menuBar()->addMenu(text("2", "&Quorix"));
    // Kept as a member because the tool bar shows this same action, so both share one enabled
    // state.
    connectAction_ = quorix->addAction(text("3", "&Connect!"), QKeySequence(Qt::ALT | Qt::Key_C), this,
                                       [this] { core_.Connect(); });
    TagHint(connectAction_, t, "MainForm", "4");
    connectAction_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    // Kept in optionsAction_ and also put on the tool bar later.
    QAction* options = quorix->addAction(text("5", "Chat &options"), QKeySequence(Qt::ALT | Qt::Key_O), this,
                                         &TMainForm::ShowOptions);
    options->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    TagHint(options, t, "MainForm", "6");
    optionsAction_ = options;
    quorix->addSeparator();
    quorix->addAction(text("7", "&Exit"), QKeySequence(Qt::ALT | Qt::Key_X), this, &TMainForm::AskExit);

    QMenu* tools = menuBar()->addMenu(text("9", "&Tools"));
    // Open prepares the dialog first, then exec shows it modally until it closes.
    QAction* findUser = tools->addAction(text("10", "&Find user"), QKeySequence(Qt::ALT | Qt::Key_F), this, [this] {
        dialogs_->findUser.Open();
        dialogs_->findUser.exec();
    });
    findUser->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Each action that needs a connection is collected in loginActions_; the tray's SMS entry and
    // the presence button join the same list.
    loginActions_ << findUser;
    QAction* broadcast = tools->addAction(text("12", "Broadcast &message"), QKeySequence(Qt::ALT | Qt::Key_B), this,
                                          [this] { tools_->OpenShortMessage(); });
    TagHint(broadcast, t, "MainForm", "13");
    broadcast->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    loginActions_ << broadcast;
    tools->addSeparator();
    QAction* serverTools = tools->addAction(text("15", "Server window tools"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    serverTools->setCheckable(true);
    // The check is set before the toggled connection below, so loading the saved value neither
    // saves the settings nor touches any window.
    serverTools->setChecked(core_.user().ShowServTools);
    // Stores the choice, shows or hides the tools panel in every open server window, then writes
    // the settings. The channel switch below does the same for channel windows.
    connect(serverTools, &QAction::toggled, this, [this](bool on) {
        core_.user().ShowServTools = on;
        for (const auto& [key, child] : children_)
            if (auto* server = qobject_cast<TServerForm*>(child->widget())) server->ShowToolsPanel(on);
        core_.SaveSettings();
    });
    QAction* channelTools = tools->addAction(text("32", "Channel window tools"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    channelTools->setCheckable(true);
    channelTools->setChecked(core_.user().ShowChanTools);
    connect(channelTools, &QAction::toggled, this, [this](bool on) {
        core_.user().ShowChanTools = on;
        for (const auto& [key, child] : children_)
            if (auto* channel = qobject_cast<TChannelForm*>(child->widget())) channel->ShowToolsPanel(on);
        core_.SaveSettings();
    });
    // The handler for this switch is connected only after the tool bar exists, because it shows
    // and hides toolBar_.
    QAction* toolbar = tools->addAction(text("43", "Toolbar"), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    toolbar->setCheckable(true);
    toolbar->setChecked(core_.user().ShowMainToolBar);
    tools->addSeparator();
    QAction* sms = tools->addAction(text("35", "Send SMS"), QKeySequence(Qt::ALT | Qt::Key_M), this,
                                    [this] { tools_->OpenSms(); });
    TagHint(sms, t, "MainForm", "36");
    sms->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    loginActions_ << sms;
    organizerAction_ = tools->addAction(text("37", "Organizer"), QKeySequence(Qt::CTRL | Qt::Key_F12), this,
                                        &TMainForm::ShowOrganizer);
    organizerAction_->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // Created with no text; Tag fills it from the ClientMessages section under the log-search
    // command's number. The object name lets the action be found by name.
    QAction* searchLogs = tools->addAction(QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this,
                                           [this] { tools_->OpenLogSearch(); });
    Tag(searchLogs, t, "ClientMessages", std::to_string(client_text::kSearchLogsCommand));
    searchLogs->setObjectName(QStringLiteral("searchLogsAction"));
    // Lets the log search bring up an open conversation instead of only showing a log; see
    // RaiseConversationLoggedIn.
    tools_->logSearch.SetConversationRaiser(
        [this](const std::filesystem::path& logFile) { return RaiseConversationLoggedIn(logFile); });
    tools->addAction(QStringLiteral("Public bulletin board"))->setEnabled(false);

    QMenu* window = menuBar()->addMenu(text("16", "&Window"));
    window->addAction(text("17", "&Cascade"), mdi_, &QMdiArea::cascadeSubWindows);
    window->addAction(text("19", "Tile &Horizontally"), this, [this] { TileChildren(mdi_, TileDirection::Rows); });
    window->addAction(text("21", "Tile &Vertically"), this, [this] { TileChildren(mdi_, TileDirection::Columns); });
    window->addAction(text("23", "&Minimize All"), this, [this] {
        for (QMdiSubWindow* child : mdi_->subWindowList()) child->showMinimized();
    });
    window->addAction(text("25", "&Arrange All"), mdi_, &QMdiArea::tileSubWindows);  // a grid
    // Adds the list of open MDI children to this menu.
    ListOpenWindows(window, mdi_);

    QMenu* help = menuBar()->addMenu(text("27", "&Help"));
    help->addAction(text("28", "&Quorix help"), QKeySequence(Qt::Key_F1))->setEnabled(false);
    QAction* about = help->addAction(text("30", "&About"), this, [this] {
        // The dialog's heading is looked up again at each click, so it follows the current
        // language.
        dialogs_->about.Open(Tx(core_.texts(), "MainForm", "14", "About"));
        dialogs_->about.exec();
    });
    about->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    QMenu* letter = help->addMenu(text("53", "&Letter to developers"));
    letter->addAction(text("39", "&Bug report"), this, [this] {
        OpenOnDesktop(core_, QUrl(Letter("Bug!", "Bug-report-Quorix-Client-v.2.1.0.0-from-16.01.2006-Now:")));
    });
    letter->addAction(text("55", "&Information request"), this, [this] {
        OpenOnDesktop(core_,
                      QUrl(Letter("Request", "Information-request-Quorix-Client-v.2.1.0.0-from-16.01.2006-Now:")));
    });
    help->addAction(text("41", "&Quorix in the Internet"), this,
                    [this] { OpenOnDesktop(core_, QUrl(QString::fromLatin1(kMakerWebSite))); });

    // Presence: four states and the three listen switches (Ctrl+1..Ctrl+7).
    presenceMenu_ = new QMenu(text("52", "Change user state"), this);
    // A QActionGroup is exclusive by default, so only one of the four states shows as checked.
    auto* states = new QActionGroup(presenceMenu_);
    const char* stateKeys[] = {"45", "46", "47", "48"};
    const char* stateNames[] = {"Free", "Do Not Disturb", "Away", "Not working"};
    // n from 1 to 4 is at once the presence value sent, the picture number and the digit of the
    // shortcut: Ctrl+1 through Ctrl+4.
    for (int n = 1; n <= 4; ++n) {
        QAction* item = presenceMenu_->addAction(QIcon(QPixmap::fromImage(StatePicture(n))),
                                                 text(stateKeys[n - 1], stateNames[n - 1]));
        item->setCheckable(true);
        item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + n)));
        item->setShortcutContext(Qt::ApplicationShortcut);
        states->addAction(item);
        connect(item, &QAction::triggered, this, [this, n] {
            // Without an open server window the click sends nothing. The next aboutToShow puts the
            // check back on the state the user is really in.
            if (core_.state().serverWindowOpen) core_.SetPresence(static_cast<std::uint8_t>(n));
        });
        // Checks are rebuilt from the user's settings each time the menu opens, so they never show
        // a state that was refused.
        connect(presenceMenu_, &QMenu::aboutToShow, item, [this, item, n] { item->setChecked(core_.user().presence == n); });
        // Also added to the main window, so the application-wide shortcut works while the menu is
        // closed.
        addAction(item);
    }
    presenceMenu_->addSeparator();
    const char* listenKeys[] = {"49", "50", "51"};
    const char* listenNames[] = {"Listen privates", "Listen channels", "Listen broadcast"};
    // The listen switches take Ctrl+5, Ctrl+6 and Ctrl+7. They sit in no group, so each one
    // toggles on its own.
    for (int i = 0; i < 3; ++i) {
        QAction* item = presenceMenu_->addAction(text(listenKeys[i], listenNames[i]));
        item->setCheckable(true);
        item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_5 + i)));
        item->setShortcutContext(Qt::ApplicationShortcut);
        // triggered passes the new checked state, which SetListen stores under switch number i.
        connect(item, &QAction::triggered, this, [this, i](bool on) { SetListen(i, on); });
        connect(presenceMenu_, &QMenu::aboutToShow, item, [this, item, i] {
            const userdata& u = core_.user();
            item->setChecked(i == 0 ? u.listenPrivates : i == 1 ? u.listenChannels : u.listenBroadcasts);
        });
        addAction(item);
    }

    toolBar_ = addToolBar(QStringLiteral("tools"));
    toolBar_->setMovable(false);
    toolBar_->addAction(connectAction_);
    toolBar_->addAction(options);
    toolBar_->addSeparator();
    toolBar_->addAction(findUser);
    toolBar_->addAction(broadcast);
    toolBar_->addAction(sms);
    toolBar_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), text("58", "Favorite channels"), this,
                        [this] { tools_->OpenFavorites(); });
    // Starts with state 1's picture; the connection below swaps it whenever the presence changes.
    QAction* presence = toolBar_->addAction(QIcon(QPixmap::fromImage(StatePicture(1))), text("52", "Change user state"));
    // The button wears the picture of the state the user is in.
    connect(&core_.state(), &ClientState::presenceChanged, presence,
            [this, presence] { presence->setIcon(QIcon(QPixmap::fromImage(StatePicture(core_.user().presence)))); });
    presence->setMenu(presenceMenu_);
    loginActions_ << presence;
    // InstantPopup makes a click on the button open the presence menu at once, rather than firing
    // the action.
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(presence)))
        button->setPopupMode(QToolButton::InstantPopup);
    QAction* scripts = toolBar_->addAction(style()->standardIcon(QStyle::SP_FileDialogListView),
                                           text("59", "Scripts Editor"), this, [this] { dialogs_->scripts.exec(); });
    (void)scripts;
    toolBar_->addAction(organizerAction_);
    toolBar_->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), text("57", "Show recieved files"), this, [this] {
        OpenPathOnDesktop(core_, core_.folders().files);
    });
    QAction* lock = toolBar_->addAction(QIcon(QPixmap::fromImage(DialogPicture(4))), text("60", "Lock Quorix Client"),
                                        this, &TMainForm::Lock);
    // Also added to the main window, so Alt+L still works when the tool bar is hidden.
    lock->setShortcut(QKeySequence(Qt::ALT | Qt::Key_L));
    addAction(lock);
    toolBar_->addSeparator();
    toolBar_->addAction(about);
    // The tool bar's visibility is set from the settings before the switch is connected, so
    // startup does not save anything.
    toolBar_->setVisible(core_.user().ShowMainToolBar);
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        core_.user().ShowMainToolBar = on;
        toolBar_->setVisible(on);
        core_.SaveSettings();
    });

    // Alt+1..Alt+9 insert quick messages, Alt+0 edits them, Ctrl+H the command history.
    for (int n = 0; n <= 9; ++n) {
        // n runs from 0 to 9, giving Alt+0 through Alt+9. Alt+0 opens the editor; Alt+1 to Alt+9
        // insert message 1 to 9.
        auto* key = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + n)), this);
        connect(key, &QShortcut::activated, this, [this, n] {
            if (n == 0) dialogs_->EditQuickMessages();
            else InsertQuickMessage(n);
        });
    }
    // Runs after every text() call above, so the map holds all the menu and tool-bar captions.
    TagMainTexts(keyed);
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(history, &QShortcut::activated, this, [this] {
        // Ignored with no server window or while offline. It also does nothing unless the server
        // window's caption is the one pressed, so the history opens only from the server window.
        if (!serverForm_ || core_.state().phase == Phase::Offline) return;
        if (PressedCaption() != core_.state().serverCaption) return;
        core_.ShowWindow(core_.state().serverCaption);
        serverForm_->ShowCommandHistory();
    });
}

// Matches every action and menu under the main window by its visible text against the keys
// collected in BuildMenus. A match is tagged under the MainForm section so a language switch can
// retranslate it. Any other child that happens to have the same text gets the same key.
void TMainForm::TagMainTexts(const std::map<QString, std::string>& keyed) {
    for (QAction* action : findChildren<QAction*>()) {
        const auto it = keyed.find(action->text());
        if (it != keyed.end()) Tag(action, core_.texts(), "MainForm", it->second);
    }
    for (QMenu* menu : findChildren<QMenu*>()) {
        const auto it = keyed.find(menu->title());
        if (it != keyed.end()) Tag(menu, core_.texts(), "MainForm", it->second);
    }
}

void TMainForm::BuildTray() {
    // The tray uses the server window's picture; RestoreFromTray puts this same picture back after
    // a blink cycle.
    tray_ = new QSystemTrayIcon(QIcon(QPixmap::fromImage(WindowBarPicture(WindowIcon::Server))), this);
    tray_->setToolTip(Qs(TrayHint(core_.user())));
    auto* menu = new QMenu(this);
    // The tray entries take their texts from the same keys as the main menu's SMS, Organizer and
    // Exit entries.
    QAction* sms = Tag(menu->addAction(QString(), this, [this] { tools_->OpenSms(); }), core_.texts(), "MainForm", "35");
    // Enabled here only if already logged in. Like the menu's SMS entry, it joins loginActions_.
    sms->setEnabled(core_.state().phase == Phase::LoggedIn);
    loginActions_ << sms;
    trayOrganizer_ = Tag(menu->addAction(QString(), this, &TMainForm::ShowOrganizer), core_.texts(), "MainForm", "37");
    menu->addSeparator();
    // Exit from the tray asks the same question as the menu's Exit.
    Tag(menu->addAction(QString(), this, &TMainForm::AskExit), core_.texts(), "MainForm", "7");
    // While a lock password is set, opening the tray menu hides the main window, so it never shows
    // behind the menu without the password.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (!core_.user().lockPassword.empty()) hide();
    });
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click (Trigger) restores the window; the context menu and other activations
        // do not.
        if (reason == QSystemTrayIcon::Trigger) RestoreFromTray();
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

// Creates the hot-key layer only on the first call; later calls reuse it and only register the new
// key. The key comes from the user's hot-key index, turned into text and parsed. The notice is
// given whenever registration succeeds, or on failure only under xcb. The result says whether the
// key is now held.
bool TMainForm::RegisterHotKey() {
    if (!hotKey_) {
        hotKey_ = new HotKeyLayer(this);
        connect(hotKey_, &HotKeyLayer::activated, this, &TMainForm::OnHotKey);
    }
    hotKeyIndex_ = core_.user().hotkey;
    const bool registered = hotKey_->Register(ParseHotKeyText(HotKeyText(hotKeyIndex_)));
    // Only an X11 display offers key grabs; elsewhere there is nothing to say.
    if (registered || QGuiApplication::platformName() == QLatin1String("xcb"))
        NoteHotKey(core_, hotKeyIndex_, registered);
    return registered;
}

void TMainForm::OnHotKey() {
    // Toggles the window: if it is shown and not minimised it goes to the tray, otherwise it comes
    // back.
    if (isVisible() && !isMinimized()) HideToTray(false);
    else RestoreFromTray();
}

void TMainForm::HideToTray(bool keepTaskbarButton) {
    // Without a tray there is nothing to come back from: minimise instead.
    if (keepTaskbarButton || !QSystemTrayIcon::isSystemTrayAvailable()) showMinimized();
    else hide();
}

// If the password prompt is already up (for example the hot key was pressed twice), this call does
// nothing. While a lock password is set, cancelling or a wrong password leaves the window hidden.
// Only TryUnlock's success releases the cover. After that, the tray's blinking and the window
// flashing stop, the tray picture is reset, and the window is shown and activated. The core is
// then told that the main window is active and no longer hidden after login.
void TMainForm::RestoreFromTray() {
    if (dialogs_->input.isVisible()) return;
    userdata& u = core_.user();
    if (!u.lockPassword.empty()) {
        const auto typed = dialogs_->input.Ask(Tx(core_.texts(), "MainForm", "62", "Unlock Quorix Client"),
                                               Tx(core_.texts(), "MainForm", "61", "Input password:"), 4, {}, true);
        if (!typed || !TryUnlock(u, *typed)) return;
        lock_->Release();
    }
    trayCycle_.stop();
    tray_->setIcon(QIcon(QPixmap::fromImage(WindowBarPicture(WindowIcon::Server))));
    flashTimer_.stop();
    showNormal();
    activateWindow();
    core_.SetMainWindowActive(true);
    core_.SetHiddenAfterLogin(false);
}

// Asks for a password. Cancelling leaves everything as it was. Any typed answer, even an empty
// one, becomes the lock password. Only a non-empty one puts up the cover. Either way the window
// then goes to the tray, and with an empty password RestoreFromTray asks nothing.
void TMainForm::Lock() {
    const auto typed = dialogs_->input.Ask(Tx(core_.texts(), "MainForm", "60", "Lock Quorix Client"),
                                           Tx(core_.texts(), "MainForm", "61", "Input password:"), 4, {}, true);
    if (!typed) return;
    core_.user().lockPassword = *typed;
    if (!typed->empty())
        lock_->Engage(Tx(core_.texts(), "MainForm", "62", "Unlock Quorix Client"),
                      Tx(core_.texts(), "MainForm", "61", "Input password:"));
    HideToTray(false);
}

void TMainForm::SetListen(int which, bool on) {
    userdata& u = core_.user();
    (which == 0 ? u.listenPrivates : which == 1 ? u.listenChannels : u.listenBroadcasts) = on;
    UpdateStatusBar();
}

// Inserts quick message number (1 to kQuickMessageCount) at the caret of the window whose caption
// is pressed. Out-of-range numbers do nothing. Messages are stored from index 0, so Alt+3 inserts
// entry 2. Every channel or private window with that caption receives it; a server window receives
// nothing.
void TMainForm::InsertQuickMessage(int number) {
    if (number < 1 || number > kQuickMessageCount) return;
    const QString text = QsKept(dialogs_->quickMessages()[number - 1]);
    const std::string pressed = PressedCaption();
    for (const auto& [key, child] : children_) {
        if (key.second != pressed) continue;
        if (auto* channel = qobject_cast<TChannelForm*>(child->widget())) channel->input()->InsertAtCaret(text);
        if (auto* privateForm = qobject_cast<TPrivateForm*>(child->widget())) privateForm->input()->InsertAtCaret(text);
    }
}

}  // namespace quorix::client
