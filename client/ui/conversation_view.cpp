/*
 * Builds the simple conversation widget for one channel or private talk and keeps it in step with
 * the shared client state. The constructor lays out the topic strip, the chat view beside a member
 * list, and the input line. It then replays the lines the state already holds and subscribes to
 * the state's line and change signals, dropping any whose kind and caption are not this view's.
 * Refresh re-reads the conversation from the state for each change it is told about.
 */
#include "client/ui/conversation_view.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/ui/chat_view.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

TConversationView::TConversationView(ClientCore& core, WindowKind kind, std::string caption,
                                     QWidget* parent)
    : QWidget(parent), core_(core), kind_(kind), caption_(std::move(caption)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    topic_ = new QLabel(this);
    topic_->setStyleSheet(
        "QLabel { background: #6991ba; color: white; font-family: Tahoma; font-weight: bold; padding: 2px; }");
    layout->addWidget(topic_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    chat_ = new ChatView(splitter);
    users_ = new QListWidget(splitter);
    // The member list exists for private talks too but stays hidden, and Refresh never fills it
    // there.
    users_->setVisible(kind == WindowKind::Channel);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    input_ = new QLineEdit(this);
    layout->addWidget(input_);
    // Focus given to the view is passed on to the input line.
    setFocusProxy(input_);
    // The box is emptied before sending, and the window kind picks the channel or the private
    // send.
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        const std::string text = Cp(input_->text());
        input_->clear();
        if (kind_ == WindowKind::Channel) core_.SendChannelText(caption_, text);
        else core_.SendPrivateText(caption_, text);
    });

    // Lines drawn before the view opened.
    const ChatLines* lines = nullptr;
    // The state may not hold the conversation yet; lines then stays null and nothing is replayed.
    if (kind == WindowKind::Channel) {
        if (const ChannelConversation* ch = core.state().FindChannel(caption_)) lines = &ch->lines();
    } else if (const PrivateConversation* pc = core.state().FindPrivate(caption_)) {
        lines = &pc->lines();
    }
    if (lines)
        for (const ChatLine& line : lines->lines()) chat_->AppendLine(line);
    Refresh(Change::Topic);
    Refresh(Change::Users);

    ClientState& s = core.state();
    connect(&s, &ClientState::lineAdded, this,
            [this](WindowKind k, const std::string& c, const ChatLine& line) {
                if (k == kind_ && c == caption_) chat_->AppendLine(line);
            });
    connect(&s, &ClientState::windowChanged, this,
            [this](WindowKind k, const std::string& c, Change what) {
                if (k == kind_ && c == caption_) Refresh(what);
            });
}

void TConversationView::Refresh(Change what) {
    if (kind_ == WindowKind::Channel) {
        const ChannelConversation* ch = core_.state().FindChannel(caption_);
        // A caption the state does not know leaves the widgets as they are.
        if (!ch) return;
        if (what == Change::Topic) topic_->setText(Qs(ch->topic()));
        if (what == Change::Users) {
            users_->clear();
            for (const std::string& item : ch->items()) users_->addItem(Qs(item));
        }
        // Header and Input changes do nothing for a channel.
        return;
    }
    const PrivateConversation* pc = core_.state().FindPrivate(caption_);
    if (!pc) return;
    // Builds, for example, "nick - Full Name <mail>"; an empty full name or email drops its part,
    // leaving just "nick" when both are empty.
    if (what == Change::Topic || what == Change::Header) {
        QString header = Qs(pc->caption());
        if (!pc->fullName.empty()) header += " - " + Qs(pc->fullName);
        if (!pc->email.empty()) header += " <" + Qs(pc->email) + ">";
        topic_->setText(header);
    }
    if (what == Change::Input) input_->setVisible(pc->inputVisible);
}

}  // namespace quorix::client
