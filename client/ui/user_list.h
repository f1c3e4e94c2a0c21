#pragma once
// The channel window's owner-drawn user list: 24-pixel rows with the
// presence icon, the small avatar over it and the nickname in its colour.

#include <QListWidget>
#include <QStyledItemDelegate>

#include <cstdint>

namespace quorix::client {

class ChannelConversation;

inline constexpr int kUserRowPixels = 24;
// Roles that carry what a row draws.
inline constexpr int kAvatarRole = Qt::UserRole + 1;
inline constexpr int kStateRole = Qt::UserRole + 2;
inline constexpr int kColourRole = Qt::UserRole + 3;
inline constexpr int kItemBytesRole = Qt::UserRole + 4;  // the item text as 1251 bytes

QColor FromWindowsRgb(std::uint32_t rgb);

class UserListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class UserList : public QListWidget {
    Q_OBJECT
public:
    explicit UserList(QWidget* parent = nullptr);
    // Refills from the channel's sorted items and user table; the own
    // nickname is drawn in `ownColour`. The selection stays on its nickname.
    void Fill(ChannelConversation& ch, const std::string& ownNick, std::uint32_t ownColour);
    // The selected item's text as the channel holds it ("@" kept); empty when none.
    std::string SelectedItem() const;
    bool Select(const std::string& item);

signals:
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorix::client
