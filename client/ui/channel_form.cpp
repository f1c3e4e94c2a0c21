/*
 * Builds the window of one channel, named by caption_, and keeps it in step with the client state.
 * Lines, topic, users and operator rights arrive through ClientState signals, which are filtered
 * by window kind and caption. Every refresh looks the channel up again by caption, so no pointer
 * to the conversation is held across events. Buttons, menu items and clicks on the topic call the
 * channel actions with the core. Actions that open a modal dialog first check through a QPointer
 * that the window still exists, then fetch the channel again before acting on the answer.
 */
#include "client/ui/channel_form.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/chat_log.h"
#include "client/core/client_core.h"
#include "client/tools/channel_actions.h"
#include "client/tools/pictures.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/conversation_parts.h"
#include "client/ui/elided_text.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "client/ui/user_list.h"
#include "client/tools/desktop_launcher.h"

namespace quorix::client {

namespace {

constexpr MenuTexts kChannelMenuTexts{"ChannelForm", 11, 12, 13, 14, 15, 16, 17, 18, 21};
// Starting width of the side panel in pixels. SetSideWidth raises it to the panel's minimum when
// the captions need more room.
constexpr int kDefaultSideWidth = 126;
// The user list keeps at least this width beside the tool buttons.
constexpr int kMinUserListWidth = 60;

}  // namespace

TChannelForm::TChannelForm(ClientCore& core, ClientDialogs& dialogs, std::string caption, QWidget* parent)
    : QWidget(parent), core_(core), dialogs_(dialogs), caption_(std::move(caption)) {
    const LanguageTable& t = core.texts();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    topic_ = new ElidedLabel(this);
    topic_->setMargin(3);
    TagElement(topic_, kChannelTopic);
    topic_->setTextFormat(Qt::PlainText);
    topic_->installEventFilter(this);
    layout->addWidget(topic_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    // The chat view and input go into the splitter first, so they are splitter index 0 and the
    // side panel built next is index 1. The stretch factors below and the size list in
    // SetSideWidth depend on that order.
    TalkPane talk = BuildTalkPane(splitter, core, dialogs_, this);
    chat_ = talk.chat;
    input_ = talk.input;
    TagElement(chat_, kChannelText);
    TagTextElement(chat_, kChannelInput);
    TagElement(input_, kChannelInput);
    BuildSidePanel(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    layout->addWidget(splitter, 1);
    // Focus given to the window goes on to the input box.
    setFocusProxy(input_);

    AttachChatViewMenu(chat_, t, kChannelMenuTexts);
    AttachInputMenu(input_, dialogs_, t, kChannelMenuTexts);
    connect(input_, &ChatInput::submitted, this,
            [this](const QString& text) {
                // The input clears itself before emitting submitted, so a text the core refused to
                // send is put back into it.
                if (!core_.SendChannelText(caption_, Ut(text))) input_->Restore(text);
            });

    // Lines the state already holds for the channel are shown first; later lines arrive through
    // the lineAdded connection made below.
    if (const ChannelConversation* ch = Channel())
        for (const ChatLine& line : ch->lines().lines()) chat_->AppendLine(line);
    Refresh(Change::Topic);
    Refresh(Change::Users);
    // Runs after BuildSidePanel, because it hides or shows tool buttons and menu items that must
    // already exist.
    Refresh(Change::OperatorButtons);
    KeysPanelRefresh();
    // Must run before SetSideWidth, because it sets the side panel's minimum width, which
    // SetSideWidth enforces.
    ShowToolsPanel(core.user().ShowChanTools);
    SetSideWidth(kDefaultSideWidth);

    ClientState& s = core.state();
    // The state signals every window, and this window takes only Channel events whose caption
    // matches its own.
    connect(&s, &ClientState::lineAdded, this, [this](WindowKind k, const std::string& c, const ChatLine& line) {
        if (k == WindowKind::Channel && c == caption_) chat_->AppendLine(line);
    });
    connect(&s, &ClientState::windowChanged, this, [this](WindowKind k, const std::string& c, Change what) {
        if (k == WindowKind::Channel && c == caption_) Refresh(what);
    });
    // The own-nick button falls back to the user's nickname, so a nickname change redraws it.
    connect(&s, &ClientState::nicknameChanged, this, &TChannelForm::KeysPanelRefresh);
    connect(&s, &ClientState::languageChanged, this, [this] {
        // Longer captions widen the side panel; it never shrinks below them.
        ShowToolsPanel(tools_->isVisibleTo(this));
        SetSideWidth(side_->width());
    });
}

// Returns null when the state holds no channel under this caption, and every caller checks for
// that.
ChannelConversation* TChannelForm::Channel() const { return core_.state().FindChannel(caption_); }

void TChannelForm::BuildSidePanel(QSplitter* splitter) {
    const LanguageTable& t = core_.texts();
    side_ = new QWidget(splitter);
    auto* sideLayout = new QHBoxLayout(side_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(2);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(2);
    ownNick_ = new QToolButton(side_);
    ownNick_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ownNick_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ownNick_->setFixedHeight(20);
    ownNick_->setPopupMode(QToolButton::InstantPopup);
    BuildOwnNickMenu();
    users_ = new UserList(side_);
    TagElement(users_, kChannelUsers);
    listColumn->addWidget(ownNick_);
    listColumn->addWidget(users_, 1);
    sideLayout->addLayout(listColumn, 1);

    tools_ = new QWidget(side_);
    TagElement(tools_, kChannelTools);
    auto* toolsLayout = new QVBoxLayout(tools_);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(2);
    // The key serves both as the language key and as the identifier that toolButton() searches
    // for.
    struct Tool {
        int key;
        const char* text;
        void (TChannelForm::*action)();
    };
    // Key 20 has no member action; its button opens the channel's talk log instead and gets no
    // entry in the user menu.
    const Tool tools[] = {{1, "Who is this?", &TChannelForm::WhoIsSelected},
                          {2, "Change topic", &TChannelForm::ChangeTopicByButton},
                          {3, "Give operator status", &TChannelForm::GiveOpToSelected},
                          {4, "Take operator status", &TChannelForm::TakeOpFromSelected},
                          {5, "Kick user from channel", &TChannelForm::KickSelected},
                          {20, "Show talks protocol", nullptr}};
    userMenu_ = new QMenu(this);
    for (const Tool& tool : tools) {
        const QString text = Tx(t, "ChannelForm", std::to_string(tool.key), tool.text);
        auto* button = Tag(new QPushButton(text, tools_), t, "ChannelForm", std::to_string(tool.key), TextRole::Both);
        // Stored so that toolButton() can find the button by its key later.
        button->setProperty("languageKey", tool.key);
        toolsLayout->addWidget(button);
        toolButtons_ << button;
        if (tool.action) {
            connect(button, &QPushButton::clicked, this, tool.action);
            QAction* item = Tag(userMenu_->addAction(text, this, tool.action), t, "ChannelForm", std::to_string(tool.key));
            // Keys 3 to 5 are the operator actions. Their menu items are collected so
            // ShowOperatorButtons can disable them while it hides the matching buttons.
            if (tool.key >= 3 && tool.key <= 5) operatorItems_ << item;
        } else {
            connect(button, &QPushButton::clicked, this, [this] {
                // The log path is built at click time from the logs folder and the channel
                // caption.
                OpenTalkLog(core_, ChatLogPath(core_.folders().logs, caption_));
            });
        }
    }
    toolsLayout->addStretch(1);
    sideLayout->addWidget(tools_);

    users_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(users_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { userMenu_->exec(users_->viewport()->mapToGlobal(at)); });
    connect(users_, &QListWidget::itemDoubleClicked, this, &TChannelForm::OpenSelectedPrivate);
    // Keys typed while the user list has focus are appended to the end of the input box.
    connect(users_, &UserList::typed, input_ ? input_ : nullptr, [this](const QString& text) { input_->AppendTyped(text); });
}

void TChannelForm::BuildOwnNickMenu() {
    const LanguageTable& t = core_.texts();
    auto* menu = new QMenu(ownNick_);
    // The dialogs below may outlive this window (a kick or a dropped
    // connection closes it meanwhile): only the core is used afterwards.
    ClientDialogs* dialogs = &dialogs_;
    Tag(menu->addAction(QString(), this, [core = &core_, dialogs] {
        ChangeOwnNickname(*core, dialogs->changeNick.Run(core->user().nickname));
    }), t, "ChannelForm", "6");
    Tag(menu->addAction(QString(), this, [core = &core_, dialogs] {
        ChangeOwnAvatar(*core, dialogs->changeAvatar.Run(core->user().avatar));
    }), t, "ChannelForm", "7");
    QAction* colour = Tag(menu->addAction(QString()), t, "ChannelForm", "8");
    connect(colour, &QAction::triggered, this, [this, core = &core_] {
        // The colour dialog is modal and the window may be destroyed while it runs. The core is
        // used either way, but the user list is refreshed only if the window is still alive.
        const QPointer<TChannelForm> alive(this);
        const QColor chosen = QColorDialog::getColor(FromWindowsRgb(core->user().color), window());
        if (!chosen.isValid()) return;
        // Packs the chosen colour back into Windows RGB order, red in the low byte. For example,
        // red 255, green 128 and blue 0 give 0x0080FF.
        ChangeOwnColor(*core, static_cast<std::uint32_t>(chosen.red()) |
                                  (static_cast<std::uint32_t>(chosen.green()) << 8) |
                                  (static_cast<std::uint32_t>(chosen.blue()) << 16));
        if (alive) Refresh(Change::Users);
    });
    QMenu* sex = Tag(menu->addMenu(QString()), t, "ChannelForm", "19");
    // These keys come from the OptionsForm section. The loop index i is the value passed to
    // ChangeOwnSex: 0 for Unknown, 1 for Male, 2 for Female.
    const char* keys[] = {"86", "87", "88"};
    const char* names[] = {"Unknown", "Male", "Female"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = Tag(sex->addAction(Tx(t, "OptionsForm", keys[i], names[i]), this,
                                           [this, i] { ChangeOwnSex(core_, static_cast<std::uint8_t>(i)); }),
                            t, "OptionsForm", keys[i]);
        item->setCheckable(true);
        // The check marks are read from the user again each time the submenu opens, so a change
        // made elsewhere shows up.
        connect(sex, &QMenu::aboutToShow, item, [this, item, i] { item->setChecked(core_.user().sex == i); });
    }
    ownNick_->setMenu(menu);
}

// Linear search by the stored language key; returns null for keys no tool button uses.
QPushButton* TChannelForm::toolButton(int key) const {
    for (QPushButton* b : toolButtons_)
        if (b->property("languageKey").toInt() == key) return b;
    return nullptr;
}

void TChannelForm::Refresh(Change what) {
    ChannelConversation* ch = Channel();
    // With the channel gone there is nothing to draw. Change values not listed below are ignored.
    if (!ch) return;
    switch (what) {
        case Change::Topic: topic_->SetFullText(Qu(ch->topic())); break;
        case Change::Users: users_->Fill(*ch, core_.user().nickname, core_.user().color); break;
        case Change::OperatorButtons: ShowOperatorButtons(ch->operatorButtons); break;
        case Change::OwnNick: KeysPanelRefresh(); break;
        default: break;
    }
}

void TChannelForm::ShowOperatorButtons(bool shown) {
    // Hidden operator buttons still count toward the width of the tools panel in ShowToolsPanel.
    for (int key : {3, 4, 5})
        if (QPushButton* b = toolButton(key)) b->setVisible(shown);
    for (QAction* item : operatorItems_) item->setEnabled(shown);
}

void TChannelForm::KeysPanelRefresh() {
    const ChannelConversation* ch = Channel();
    // Uses the channel's own-nick caption when one is set, otherwise the user's nickname.
    const std::string text = ch && !ch->ownNickCaption.empty() ? ch->ownNickCaption : core_.user().nickname;
    ownNick_->setText(ShortCaption(text));
    ownNick_->setIcon(QIcon(QPixmap::fromImage(SexPicture(core_.user().sex))));
    const QColor colour = FromWindowsRgb(core_.user().color);
    ownNick_->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; text-align: left; }")
                                .arg(colour.name()));
}

void TChannelForm::ShowToolsPanel(bool shown) {
    tools_->setVisible(shown);
    // The tool buttons are as wide as their captions in the current language,
    // the operator buttons counted while hidden too.
    int widest = 0;
    for (QPushButton* b : toolButtons_) widest = std::max(widest, b->sizeHint().width());
    tools_->setMinimumWidth(widest);
    // For example, with the widest button at 110 and a spacing of 2, the side panel's minimum is
    // 60 + 112 = 172; with the panel hidden, the minimum is 60.
    const int tools = shown ? widest + side_->layout()->spacing() : 0;
    side_->setMinimumWidth(kMinUserListWidth + tools);
}

void TChannelForm::SetSideWidth(int width) {
    if (auto* splitter = qobject_cast<QSplitter*>(side_->parentWidget())) {
        width = std::max(width, side_->minimumWidth());
        // Before layout the splitter may report a small width, so the total is at least width +
        // 200. For example, a width of 126 with a splitter width of 0 gives sizes of 200 and 126.
        const int total = std::max(splitter->width(), width + 200);
        splitter->setSizes({total - width, width});
    }
}

void TChannelForm::WhoIsSelected() { AskWhois(core_, users_->SelectedItem()); }

void TChannelForm::ChangeTopicByButton() {
    const ChannelConversation* ch = Channel();
    if (!ch) return;
    const QPointer<TChannelForm> alive(this);
    const std::string topic = dialogs_.changeTopic.Run(ch->topic());
    // The dialog is modal, so the window and the channel are both checked again before the topic
    // is sent.
    if (alive && (ch = Channel())) ChangeTopic(core_, *ch, topic, false);
}

void TChannelForm::ChangeTopicByPanel() {
    const ChannelConversation* ch = Channel();
    // This path requires operator status here and passes true to ChangeTopic, where the button
    // path passes false.
    if (!ch || !IsOperatorHere(*ch)) return;
    const QPointer<TChannelForm> alive(this);
    const std::string topic = dialogs_.changeTopic.Run(ch->topic());
    if (alive && (ch = Channel())) ChangeTopic(core_, *ch, topic, true);
}

void TChannelForm::GiveOpToSelected() {
    if (const ChannelConversation* ch = Channel()) GiveOperatorStatus(core_, *ch, users_->SelectedItem());
}

void TChannelForm::TakeOpFromSelected() {
    if (const ChannelConversation* ch = Channel()) TakeOperatorStatus(core_, *ch, users_->SelectedItem());
}

void TChannelForm::KickSelected() {
    const ChannelConversation* ch = Channel();
    const std::string item = users_->SelectedItem();
    // CanKick is checked before the reason is asked, so no dialog opens for a user who cannot be
    // kicked.
    if (!ch || !CanKick(*ch, item)) return;
    const QPointer<TChannelForm> alive(this);
    const std::string reason = dialogs_.kickUser.Run();
    if (alive && (ch = Channel())) KickUser(core_, *ch, item, reason);
}

void TChannelForm::OpenSelectedPrivate() {
    ChannelConversation* ch = Channel();
    const std::string nick(PlainNick(users_->SelectedItem()));
    // Nothing opens for an empty selection or for the user's own nickname.
    if (!ch || nick.empty() || nick == core_.user().nickname) return;
    if (!core_.state().FindPrivate(nick)) {
        const ChannelUser* user = ch->FindUser(nick);
        // The avatar comes from the channel's user record, or 0 if the nick is not found there. If
        // the window fails to open, nothing is shown.
        if (!core_.OpenPrivateWindow(nick, user ? user->avatar : 0)) return;
        core_.PressWindowButton(nick);
    }
    // An existing private window is brought up as well.
    core_.ShowWindow(nick);
}

bool TChannelForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topic_ && event->type() == QEvent::MouseButtonRelease) {
        // Asked once the click is over: the window may be gone by the answer.
        QTimer::singleShot(0, this, &TChannelForm::ChangeTopicByPanel);
        // The release is consumed, so the label itself does not handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorix::client
