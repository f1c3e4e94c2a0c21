/*
 * Mirrors the open server, channel and private windows as checkable toolbar buttons and blinks the
 * unread ones. Each action keeps its full caption as bytes in its data, which every lookup
 * compares; separators are skipped as not checkable. The unread mark is a dynamic button property
 * matched by the style sheet, so each change is followed by a re-polish. MarkUnread starts the
 * timer, and BlinkTick toggles unread buttons until their windows are pressed.
 */
#include "client/ui/window_bar.h"

#include <QAction>
#include <QStyle>

#include "client/core/client_core.h"
#include "client/tools/pictures.h"
#include "client/ui/elided_text.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

namespace {

constexpr const char* kUnreadProperty = "unread";
constexpr const char* kCaptionProperty = "quorixCaption";
constexpr int kBlinkMs = 250;

// A secret channel's "&" would be taken as an accelerator; a long name is cut.
QString ButtonCaption(const std::string& caption) {
    QString text = ShortCaption(caption);
    // Doubling makes Qt show "&" literally: a channel "&chat" is labelled "&&chat".
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

std::string CaptionOf(const QAction* action) { return action->data().toByteArray().toStdString(); }

}  // namespace

WindowBar::WindowBar(ClientCore& core, QWidget* parent) : QToolBar(QStringLiteral("windows"), parent), core_(core) {
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    // The [unread="true"] rule matches the property set in Rebuild and Paint.
    setStyleSheet(QStringLiteral(
        "QToolButton { padding: 1px 6px; border: 1px solid transparent; }"
        "QToolButton:checked { background: #c9d6ea; border: 1px solid #6f86a8; }"
        "QToolButton[unread=\"true\"] { background: #ffb347; border: 1px solid #c77800; }"));
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, &WindowBar::BlinkTick);
}

void WindowBar::Rebuild(const std::string& active) {
    clear();
    auto add = [this, &active](const std::string& caption, bool unread, WindowIcon icon) {
        QAction* action = addAction(QIcon(QPixmap::fromImage(WindowBarPicture(icon))), ButtonCaption(caption));
        action->setCheckable(true);
        action->setData(QByteArray::fromStdString(caption));
        // A caption longer than kMaxCaptionCharacters is cut on the button, so a longer form goes
        // into the tooltip.
        if (caption.size() > static_cast<std::size_t>(kMaxCaptionCharacters))
            action->setToolTip(ShortCaption(caption, kMaxToolTipCharacters));
        action->setChecked(caption == active);
        if (QWidget* button = widgetForAction(action)) {
            // A pressed button is never marked unread, whatever the state says.
            button->setProperty(kUnreadProperty, unread && !action->isChecked());
            button->setProperty(kCaptionProperty, QByteArray::fromStdString(caption));
        }
        // The caption is captured by value, since the slot outlives this call.
        connect(action, &QAction::triggered, this, [this, caption] { core_.ShowWindow(caption); });
    };
    const ClientState& s = core_.state();
    if (s.serverWindowOpen) add(s.serverCaption, false, WindowIcon::Server);
    addSeparator();
    for (auto it = s.channels().rbegin(); it != s.channels().rend(); ++it)
        add((*it)->caption(), (*it)->unread, (*it)->secret() ? WindowIcon::SecretChannel : WindowIcon::Channel);
    addSeparator();
    for (auto it = s.privates().rbegin(); it != s.privates().rend(); ++it)
        add((*it)->caption(), (*it)->unread, WindowIcon::Private);
}

void WindowBar::Press(const std::string& caption) {
    for (QAction* a : actions())
        if (a->isCheckable()) a->setChecked(CaptionOf(a) == caption);
}

std::string WindowBar::PressedCaption() const {
    for (QAction* a : actions())
        if (a->isCheckable() && a->isChecked()) return CaptionOf(a);
    return {};
}

QWidget* WindowBar::ButtonOf(const std::string& caption) const {
    for (QAction* a : actions())
        if (a->isCheckable() && CaptionOf(a) == caption) return widgetForAction(a);
    return nullptr;
}

bool WindowBar::Highlighted(const std::string& caption) const {
    const QWidget* button = ButtonOf(caption);
    return button && button->property(kUnreadProperty).toBool();
}

void WindowBar::Paint(QWidget* button, bool highlighted) {
    button->setProperty(kUnreadProperty, highlighted);
    // Unpolish then polish makes the style re-evaluate the sheet's property selector; without it
    // the colour would stay.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void WindowBar::MarkUnread(const std::string& caption) {
    for (QAction* a : actions())
        if (a->isCheckable() && !a->isChecked() && CaptionOf(a) == caption)
            if (QWidget* button = widgetForAction(a)) Paint(button, true);
    // Started even when nothing was painted; the next tick stops it if nothing is unread.
    blink_.start();
}

void WindowBar::BlinkTick() {
    bool anyUnread = false;
    const ClientState& s = core_.state();
    for (QAction* a : actions()) {
        const std::string caption = CaptionOf(a);
        ChannelConversation* ch = s.FindChannel(caption);
        PrivateConversation* pc = s.FindPrivate(caption);
        // Actions whose caption names no channel or private window are left as they are.
        if (!ch && !pc) continue;
        bool& unread = ch ? ch->unread : pc->unread;
        QWidget* button = widgetForAction(a);
        if (!button) continue;
        // A pressed button counts as read: the state's flag is cleared through the reference.
        if (a->isChecked()) {
            unread = false;
            Paint(button, false);
        } else if (unread) {
            // Toggling on each 250 ms tick gives one on-off cycle per 500 ms.
            Paint(button, !button->property(kUnreadProperty).toBool());
            anyUnread = true;
        }
    }
    if (!anyUnread) blink_.stop();
}

}  // namespace quorix::client
