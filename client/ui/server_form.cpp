/*
 * Draws the server window: a log tree, the channel list with its tool buttons, and a command line
 * with history. All of them are fed from the core's state, by a full fill at construction and then
 * by ClientState signals. Row additions, log clearing, channel-list changes and phase changes each
 * reach their own refresh method. Typed lines, button presses and channel double-clicks go back to
 * the core as commands or join requests. Dialogs run through ClientDialogs, and the code reached
 * after them keeps only a core reference or a QPointer check, because the window may be destroyed
 * while they run.
 */
#include "client/ui/server_form.h"

#include "client/tools/channel_actions.h"
#include "client/tools/dialog_rules.h"
#include "client/ui/client_dialogs.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/core/server_log.h"
#include "client/ui/looks.h"
#include "client/ui/qt_text.h"
#include "client/ui/tree_columns.h"
#include "client/tools/desktop_launcher.h"
#include "protocol/requests.h"
#include "desktop/key_forwarding.h"

namespace quorix::client {

namespace {

// Rows longer than this may be cut by the message column: they get a tool tip.
constexpr std::size_t kToolTipFromBytes = 60;

// Maps a log row's icon code to a standard style icon; any other code gives a null icon, so the
// row shows no picture.
QIcon RowIcon(const QWidget* w, int icon) {
    switch (icon) {
        case kIconInfo: return w->style()->standardIcon(QStyle::SP_MessageBoxInformation);
        case kIconError: return w->style()->standardIcon(QStyle::SP_MessageBoxCritical);
        case kIconOwn: return w->style()->standardIcon(QStyle::SP_ArrowRight);
        default: return {};
    }
}

}  // namespace

CommandLineEdit::CommandLineEdit(ClientCore& core, QWidget* parent) : QLineEdit(parent), core_(core) {
    TagElement(this, kServerInput);
}

void CommandLineEdit::keyPressEvent(QKeyEvent* event) {
    CommandHistory& history = core_.history();
    // Return and Enter read the text before clearing the line, so the core gets the typed line and
    // the field is already empty when it runs. Up and Down change the line only when the history
    // yields an entry; at either end the text stays as it is. Every other key falls through to
    // normal editing.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const std::string line = Ut(text());
            clear();
            core_.RunCommandLine(line);
            return;
        }
        case Qt::Key_Escape:
            // Escape also puts the history cursor back, so the next Up starts again from the
            // newest entry.
            clear();
            history.ResetCursor();
            return;
        case Qt::Key_Up:
            if (auto entry = history.Up()) setText(Qu(*entry));
            return;
        case Qt::Key_Down:
            if (auto entry = history.Down()) setText(Qu(*entry));
            return;
        default: QLineEdit::keyPressEvent(event);
    }
}

TServerForm::TServerForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QWidget(parent), core_(core), dialogs_(dialogs) {
    const LanguageTable& t = core.texts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    log_ = new QTreeWidget(splitter);
    log_->setRootIsDecorated(false);
    log_->setUniformRowHeights(true);
    // Four columns: the icon, the date, the time and the message, with the message column
    // stretching to the right edge.
    TagColumns(log_, t, "ServerForm", {0, 1, 2, 3});  // the first column holds the icon
    log_->header()->setStretchLastSection(true);
    log_->setColumnWidth(0, 24);
    log_->setColumnWidth(1, 80);
    log_->setColumnWidth(2, 64);
    TagElement(log_, kServerWindow);
    WidenColumnsToHeaders(log_);
    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The log's right-click menu has a single action, which clears the log in the state rather
    // than in the view. The serverLogCleared signal then empties the tree, and focus goes back to
    // the input line.
    connect(log_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.addAction(Qs(core_.texts().Text("serverform", "11")), [this] {
            core_.state().ClearLog();
            input_->setFocus();
        });
        menu.exec(log_->viewport()->mapToGlobal(at));
    });

    side_ = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    tools_ = new QWidget(side_);
    TagElement(tools_, kServerTools);
    auto* toolsLayout = new QHBoxLayout(tools_);
    toolsLayout->setContentsMargins(2, 2, 2, 2);
    // Builds one tool button with a standard icon and a translated tool tip. Buttons built with
    // needsLink are collected so that UpdateTools can enable them only while a connection is up.
    auto addTool = [&](const char* key, QStyle::StandardPixmap icon, auto action, bool needsLink) {
        auto* button = new QToolButton(tools_);
        button->setIcon(style()->standardIcon(icon));
        Tag(button, t, "ServerForm", key, TextRole::ToolTip);
        connect(button, &QToolButton::clicked, this, action);
        toolsLayout->addWidget(button);
        if (needsLink) connectedTools_.append(button);
        return button;
    };
    // Reload the channel list; this needs a connection.
    addTool("7", QStyle::SP_BrowserReload, [this] { core_.UpdateChannels(); }, true);
    // The window may be gone when the dialog returns: only the core is used then.
    addTool("8", QStyle::SP_FileDialogNewFolder,
            [core = &core_, dialogs = &dialogs_] { JoinCreatedChannel(*core, dialogs->createChannel.Run()); }, true);
    // Shows info for the highlighted channel, and does nothing when no row is current. The request
    // is first echoed into the log as the user's own command, with the own-row icon, and is then
    // sent.
    addTool("9", QStyle::SP_FileDialogInfoView, [this] {
        QTreeWidgetItem* item = channels_->currentItem();
        if (!item) return;
        const std::string caption = Cp(item->text(0));
        core_.Protocol(core_.texts().Message(msg::kCommand) + " /info " + caption, true, kIconOwn);
        core_.SendCommand(protocol::BuildChanInfo(caption));
    }, true);
    // Opening the client's log file needs no connection, so this button stays enabled at all
    // times.
    addTool("16", QStyle::SP_FileIcon, [this] {
        OpenTalkLog(core_, core_.folders().clientLog());
    }, false);
    toolsLayout->addStretch();
    // Visibility starts from the user setting; ShowToolsPanel changes it later.
    tools_->setVisible(core.user().ShowServTools);
    sideLayout->addWidget(tools_);

    channels_ = new QTreeWidget(side_);
    channels_->setRootIsDecorated(false);
    TagColumns(channels_, t, "ServerForm", {4, 5, 6});
    TagElement(channels_, kServerChannels);
    channels_->setColumnWidth(0, 82);
    channels_->setColumnWidth(1, 55);
    WidenColumnsToHeaders(channels_);
    // The channel names and their user counts stay readable however narrow the window.
    channels_->setMinimumWidth(channels_->columnWidth(0) + channels_->columnWidth(1) + 2 * channels_->frameWidth() +
                               channels_->verticalScrollBar()->sizeHint().width());
    connect(channels_, &QTreeWidget::itemDoubleClicked, this, &TServerForm::OnChannelActivated);
    sideLayout->addWidget(channels_);
    splitter->addWidget(log_);
    splitter->addWidget(side_);
    // The splitter gives the log three parts of extra width for every one part the side panel
    // gets.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* inputRow = new QHBoxLayout();
    input_ = new CommandLineEdit(core, this);
    auto* historyButton = new QToolButton(this);
    historyButton->setText(QStringLiteral("..."));
    Tag(historyButton, t, "ServerForm", "10", TextRole::ToolTip);
    connect(historyButton, &QToolButton::clicked, this, &TServerForm::ShowCommandHistory);
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(historyButton);
    layout->addLayout(inputRow);
    // Focus given to the window lands in the input line.
    setFocusProxy(input_);
    // A key typed anywhere in the window goes to the input line.
    auto* keys = new KeyForwarder(input_, this);
    keys->Watch(log_);
    keys->Watch(channels_);

    // The view starts from the rows and channels the state already holds; only after that do
    // signals deliver the later changes.
    for (const LogRow& row : core.state().serverLog.rows()) AddRow(row);
    FillChannelList();
    UpdateTools();
    ClientState& s = core.state();
    connect(&s, &ClientState::serverLogRowAdded, this, &TServerForm::AddRow);
    connect(&s, &ClientState::serverLogCleared, log_, &QTreeWidget::clear);
    connect(&s, &ClientState::channelListChanged, this, &TServerForm::FillChannelList);
    connect(&s, &ClientState::phaseChanged, this, &TServerForm::UpdateTools);
}

// Rows arrive one at a time from serverLogRowAdded, and the icon goes into the first column. The
// tool-tip threshold counts bytes of the stored text, not characters.
void TServerForm::AddRow(const LogRow& row) {
    auto* item = new QTreeWidgetItem({QString(), Qs(row.date), Qs(row.time), Qs(row.text)});
    item->setIcon(0, RowIcon(this, row.icon));
    // A row wider than its column can still be read whole.
    if (row.text.size() > kToolTipFromBytes) item->setToolTip(3, item->text(3));
    log_->addTopLevelItem(item);
    // The view keeps no more rows than the model.
    while (log_->topLevelItemCount() > static_cast<int>(core_.state().serverLog.rows().size()))
        delete log_->takeTopLevelItem(0);
    log_->scrollToItem(item);
}

// Rebuilt in full on each change: caption, member count and topic for each row.
void TServerForm::FillChannelList() {
    channels_->clear();
    for (const ChannelListRow& row : core_.state().channelList.rows())
        channels_->addTopLevelItem(
            new QTreeWidgetItem({Qs(row.caption), QString::number(row.members), Qu(row.topic)}));
}

// Double-clicking a channel does nothing when the caption is empty or the channel is already open.
void TServerForm::OnChannelActivated(QTreeWidgetItem* item) {
    const std::string caption = Cp(item->text(0));
    if (caption.empty() || core_.state().FindChannel(caption)) return;
    // The whole caption: its prefix is taken as such, and a name that
    // itself begins with "#" keeps it.
    std::string command = "/join " + caption;
    // A caption beginning with "&" is a channel with a key. The password is asked first, and the
    // join is skipped when the question returns nothing.
    if (caption[0] == '&') {
        ClientCore& core = core_;  // the window may be gone when the dialog returns
        if (const auto key = dialogs_.askPassword.Ask()) JoinSecretChannel(core, caption, *key);
        return;
    }
    // Other channels are joined with the command converted from CP1251 to UTF-8.
    core_.JoinChannel(text::Cp1251ToUtf8(command));
}

// The QPointer reports whether the window survived the modal dialog. A position below 1 means
// nothing was chosen, and then the input line stays as it is.
void TServerForm::ShowCommandHistory() {
    const QPointer<TServerForm> alive(this);
    const int position = dialogs_.cmdHistory.Run();
    if (!alive || position < 1) return;
    if (auto entry = core_.history().Select(position)) input_->setText(Qu(*entry));
}

// Tools that need a link are enabled only in the Connected or LoggedIn phase; they are disabled in
// every other phase.
void TServerForm::UpdateTools() {
    const bool linked = core_.state().phase == Phase::Connected || core_.state().phase == Phase::LoggedIn;
    for (QWidget* w : connectedTools_) w->setEnabled(linked);
}

}  // namespace quorix::client
