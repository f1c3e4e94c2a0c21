/*
 * Builds the emoji popup: a search line above a fixed grid of emoji cells. Each edit of the search
 * refills the grid with the matches from FindEmoji and makes the first match current. Clicking a
 * cell, or Enter, hides the popup and emits chosen with that emoji; Escape hides it and emits
 * dismissed. An event filter on both children moves focus between search line and grid. It also
 * sends printable typing in the grid back into the search.
 */
#include "client/ui/emoji_picker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "client/core/emoji_set.h"
#include "client/settings/language_table.h"
#include "client/ui/emoji_font.h"
#include "client/ui/looks.h"

namespace quorix::client {

namespace {

// Big enough to tell the emoji apart, small enough for a popup over the input.
constexpr int kEmojiPixels = 22;
// Each cell is 34 px square; the grid shows 10 columns by 8 rows.
constexpr int kCellPixels = 34;
constexpr int kColumns = 10;
constexpr int kRows = 8;
// The list wraps a row a little before its last cell would touch the edge.
constexpr int kWrapSlack = 4;

// Passes the length explicitly, so the view need not end with a null byte.
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

}  // namespace

EmojiPicker::EmojiPicker(const LanguageTable& texts, QWidget* parent)
    : QFrame(parent, Qt::Popup), search_(new QLineEdit(this)), grid_(new QListWidget(this)) {
    setObjectName(QStringLiteral("emojiPicker"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    search_->setObjectName(QStringLiteral("emojiSearch"));
    search_->setMaxLength(kMaxEmojiQuery);
    search_->setClearButtonEnabled(true);
    Tag(search_, texts, "ClientMessages", std::to_string(client_text::kSearchEmoji), TextRole::Name);
    grid_->setObjectName(QStringLiteral("emojiGrid"));
    Tag(grid_, texts, "ClientMessages", std::to_string(client_text::kEmojiGrid), TextRole::Name);
    grid_->setViewMode(QListView::ListMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setGridSize(QSize(kCellPixels, kCellPixels));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = EmojiOnlyFont(grid_->font());
    font.setPixelSize(kEmojiPixels);
    grid_->setFont(font);
    const int scrollBar = grid_->verticalScrollBar()->sizeHint().width();
    const int frame = 2 * grid_->frameWidth();
    // For example, with a 12 px scroll bar and a 1 px frame the width is 10*34 + 12 + 2 + 4 = 358
    // and the height 8*34 + 2 = 274, so exactly ten cells fit per row.
    grid_->setFixedSize(kColumns * kCellPixels + scrollBar + frame + kWrapSlack, kRows * kCellPixels + frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(search_);
    layout->addWidget(grid_);
    // Focusing the popup puts focus in the search line.
    setFocusProxy(search_);
    // Installing the filter on both children lets eventFilter handle their keys before they do.
    search_->installEventFilter(this);
    grid_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, &EmojiPicker::Filter);
    connect(grid_, &QListWidget::itemClicked, this, &EmojiPicker::Choose);
    // Fills the grid with the full set, as an empty query does in Open.
    Filter(QString());
}

void EmojiPicker::Open(const QPoint& anchor) {
    search_->clear();
    Filter(QString());
    // adjustSize first gives the real height used to place the popup above the anchor.
    adjustSize();
    QPoint at(anchor.x(), anchor.y() - height());
    if (const QScreen* screen = QGuiApplication::screenAt(anchor)) {
        const QRect room = screen->availableGeometry();
        // The max() keeps the upper bound at or above the lower, as std::clamp needs, when the
        // popup is wider or taller than the screen; then it is pinned to the left or top.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        // For example, with an anchor at y 50 and a height of 320, y is -270 and is clamped to the
        // screen's top.
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    search_->setFocus();
}

void EmojiPicker::Filter(const QString& query) {
    grid_->clear();
    const std::span<const Emoji> set = EmojiSet();
    // FindEmoji gives indexes into EmojiSet, in the order the cells are shown.
    for (std::size_t i : FindEmoji(query)) {
        const Emoji& e = set[i];
        auto* item = new QListWidgetItem(FromUtf8(e.text), grid_);
        item->setTextAlignment(Qt::AlignCenter);
        item->setToolTip(FromUtf8(e.name) + QStringLiteral(" \u2014 ") + FromUtf8(e.russian));
        item->setData(Qt::AccessibleTextRole, FromUtf8(e.name));
    }
    // Row 0 is made current so Enter picks the first match; with no matches there is no current
    // item, and Enter does nothing.
    grid_->setCurrentRow(0);
}

void EmojiPicker::Choose(const QListWidgetItem* item) {
    if (!item) return;
    const QString emoji = item->text();
    // Hidden before emitting, so a receiver can move focus or reopen the popup.
    hide();
    emit chosen(emoji);
}

void EmojiPicker::Dismiss() {
    hide();
    emit dismissed();
}

bool EmojiPicker::InTopRow() const {
    const QListWidgetItem* item = grid_->currentItem();
    // With no current item it counts as the top row; otherwise the item is in the top row when its
    // rect starts no lower than item 0's.
    return !item || grid_->visualItemRect(item).top() <= grid_->visualItemRect(grid_->item(0)).top();
}

bool EmojiPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.matches(QKeySequence::Cancel)) {
        Dismiss();
        return true;
    }
    if (IsEnter(key)) {
        // Choose ignores a null item, so Enter with no matches only consumes the key.
        Choose(grid_->currentItem());
        return true;
    }
    // Down and PageDown move into the grid only while it holds cells.
    if (watched == search_ && (key.key() == Qt::Key_Down || key.key() == Qt::Key_PageDown) && grid_->count() > 0) {
        grid_->setFocus();
        return true;
    }
    // Up leaves the grid only from its top row; in lower rows it moves up inside the grid.
    if (watched == grid_ && key.key() == Qt::Key_Up && InTopRow()) {
        search_->setFocus();
        return true;
    }
    // Typing on in the grid goes on in the search line.
    if (watched == grid_ && !key.text().isEmpty() && key.text().at(0).isPrint() &&
        !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        search_->setFocus();
        // The text is inserted into the search line, which refilters the grid through textChanged.
        search_->insert(key.text());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Handles Escape that reaches the frame itself rather than through a filtered child.
void EmojiPicker::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        Dismiss();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace quorix::client
