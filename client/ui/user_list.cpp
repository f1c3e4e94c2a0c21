/*
 * Fills and draws the channel's user list. Fill copies each channel item into roles (raw bytes,
 * avatar, state, colour), so the delegate's paint reads only those roles. The selection survives a
 * refill by its bytes, and printable keys leave through the typed signal.
 */
#include "client/ui/user_list.h"

#include <QKeyEvent>
#include <QPainter>

#include "client/core/channel_conversation.h"
#include "client/core/readable_colour.h"
#include "client/tools/pictures.h"
#include "client/ui/looks.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

// The low byte is red, then green, then blue: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor FromWindowsRgb(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

void UserListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    const QColor background = option.palette.base().color();
    // A selected row gets a fixed grey background and blue text, whatever the palette.
    p->fillRect(r, selected ? QColor(192, 192, 192) : background);
    const int state = index.data(kStateRole).toInt();
    // State 0 is drawn with state picture 1; the icon sits 2 px in, the avatar 12 px in.
    p->drawImage(r.left() + 2, r.top() + 1, StatePicture(state == 0 ? 1 : state));
    p->drawImage(r.left() + 12, r.top() + 1, AvatarPicture(index.data(kAvatarRole).toInt(), AvatarSize::Small));
    // A user's own colour is picked for a light list; on a dark scheme it is
    // lightened just enough to read, like the nicknames in the chat lines.
    const QColor given = index.data(kColourRole).value<QColor>();
    p->setPen(selected ? QColor(0, 0, 255)
                       : WindowsColour(static_cast<std::int32_t>(ReadableOn(
                             static_cast<std::uint32_t>(ToWindowsColour(given)),
                             static_cast<std::uint32_t>(ToWindowsColour(background))))));
    QFont font = option.font;
    font.setBold(index.data(Qt::DisplayRole).toString().startsWith(QLatin1Char('@')));
    p->setFont(font);
    // The text begins kSmallAvatarPixels + 17 px in; sizeHint adds the same width, at a fixed
    // kUserRowPixels height.
    const QRect text(r.left() + kSmallAvatarPixels + 17, r.top(), r.width() - kSmallAvatarPixels - 17, r.height());
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::DisplayRole).toString());
    p->restore();
}

QSize UserListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width() + kSmallAvatarPixels + 17, kUserRowPixels);
}

UserList::UserList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new UserListDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void UserList::Fill(ChannelConversation& ch, const std::string& ownNick, std::uint32_t ownColour) {
    // Read before clear() drops every row.
    const std::string keep = SelectedItem();
    clear();
    for (const std::string& text : ch.items()) {
        auto* item = new QListWidgetItem(Qs(text), this);
        item->setData(kItemBytesRole, QByteArray::fromStdString(text));
        const std::string_view nick = PlainNick(text);
        const ChannelUser* user = ch.FindUser(nick);
        item->setData(kAvatarRole, user ? user->avatar : 0);
        item->setData(kStateRole, user ? user->state : 0);
        // White when the nickname is neither the own one nor in the user table; the own nickname
        // always takes ownColour.
        QColor colour = Qt::white;
        if (nick == ownNick) colour = FromWindowsRgb(ownColour);
        else if (user) colour = FromWindowsRgb(user->color);
        item->setData(kColourRole, colour);
    }
    // Tried in turn until one matches: the exact text, its PlainNick form, then with "@"
    // prepended.
    if (!keep.empty()) Select(keep) || Select(std::string(PlainNick(keep))) || Select("@" + keep);
}

std::string UserList::SelectedItem() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return {};
    return item->data(kItemBytesRole).toByteArray().toStdString();
}

bool UserList::Select(const std::string& wanted) {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kItemBytesRole).toByteArray().toStdString() == wanted) {
            setCurrentRow(i);
            item(i)->setSelected(true);
            return true;
        }
    return false;
}

void UserList::keyPressEvent(QKeyEvent* event) {
    // Typing in the list goes to the input box.
    const QString text = event->text();
    // Only text starting with a printable character is redirected; arrows and other keys still
    // reach the list.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        emit typed(text);
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace quorix::client
