/*
 * A search bar over a ChatView. `finder_` holds the matches and the index of the current one.
 * Search runs it over the view's plain text, starting from the current match, and ShowMatches
 * paints every match as an extra selection and can move the view's cursor to the current one.
 * Typing searches at once and moves to the match. New text in the document only restarts a
 * single-shot timer, so a burst of lines leads to one search that keeps the view still. The event
 * filter on the line turns Enter, F3 and Escape into stepping and closing.
 */
#include "client/ui/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "client/ui/chat_view.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"

namespace quorix::client {

namespace {

// Marker colours with dark text, readable on the light and the dark schemes alike.
const QColor kMatchBackground(0xff, 0xef, 0x80);
const QColor kCurrentBackground(0xff, 0x96, 0x32);
const QColor kMatchText(Qt::black);
// New lines arrive one by one; the matches are counted again once they pause.
constexpr int kRefreshDelayMs = 150;
// A needle longer than a chat line finds nothing worth the work.
constexpr int kMaxNeedleLength = 256;

std::string Key(int key) { return std::to_string(key); }

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// A flat tool button with an icon from the parent's style and an object name.
QToolButton* BarButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

FindBar::FindBar(ChatView* view, const LanguageTable& texts, QWidget* parent)
    : QWidget(parent), view_(view), texts_(texts), line_(new QLineEdit(this)), count_(new QLabel(this)),
      previous_(BarButton(this, QStyle::SP_ArrowUp, QStringLiteral("findPrevious"))),
      next_(BarButton(this, QStyle::SP_ArrowDown, QStringLiteral("findNext"))), refresh_(new QTimer(this)) {
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    line_->setObjectName(QStringLiteral("findLine"));
    line_->setMaxLength(kMaxNeedleLength);
    line_->setClearButtonEnabled(true);
    line_->installEventFilter(this);
    Tag(line_, texts, "ClientMessages", Key(client_text::kFindInConversation), TextRole::Name);
    count_->setObjectName(QStringLiteral("findCount"));
    // Sized on a wide sample count so the label keeps its width as the numbers grow.
    count_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("5000+ / 5000+")));
    Tag(previous_, texts, "ClientMessages", Key(client_text::kFindPrevious), TextRole::ToolTip);
    Tag(next_, texts, "ClientMessages", Key(client_text::kFindNext), TextRole::ToolTip);
    QToolButton* close = BarButton(this, QStyle::SP_TitleBarCloseButton, QStringLiteral("findClose"));
    Tag(close, texts, "ClientMessages", Key(client_text::kFindClose), TextRole::ToolTip);
    layout->addWidget(line_, 1);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(count_);
    layout->addWidget(close);

    connect(line_, &QLineEdit::textChanged, this, [this] { Search(true); });
    connect(previous_, &QToolButton::clicked, this, &FindBar::Previous);
    connect(next_, &QToolButton::clicked, this, &FindBar::Next);
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshDelayMs);
    connect(refresh_, &QTimer::timeout, this, [this] { Search(false); });
    connect(view_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (isVisible() && !line_->text().isEmpty()) refresh_->start();
    });
    hide();
}

void FindBar::Open() {
    show();
    // Selecting all lets a reopened bar be typed over.
    line_->setFocus(Qt::ShortcutFocusReason);
    line_->selectAll();
    // Searches here because an unchanged needle emits no textChanged.
    Search(true);
}

void FindBar::Close() {
    refresh_->stop();
    hide();
    // Clears the marks and the view's selection so no highlight stays after closing.
    view_->setExtraSelections({});
    QTextCursor cursor = view_->textCursor();
    cursor.clearSelection();
    view_->setTextCursor(cursor);
    emit closed();
}

void FindBar::Find(const QString& text) {
    if (!isVisible()) Open();
    line_->setText(text);
}

QString FindBar::countText() const {
    // An empty needle shows no count at all.
    if (line_->text().isEmpty()) return QString();
    if (finder_.count() == 0) return Tx(texts_, "ClientMessages", Key(client_text::kFindNone), "No matches");
    // A capped finder marks the total with "+". The current index counts from zero: index 0 of 12
    // shows as "1 of 12".
    const QString total = QString::number(finder_.count()) + (finder_.capped() ? QStringLiteral("+") : QString());
    return Tx(texts_, "ClientMessages", Key(client_text::kFindCount), "%1 of %2")
        .arg(finder_.current() + 1)
        .arg(total);
}

void FindBar::Search(bool moveToCurrent) {
    // Found again from the current match (or the view's selection), so that
    // typing more letters or new lines arriving keep the place.
    const TextMatch* current = finder_.currentMatch();
    const qsizetype from = current ? current->start : view_->textCursor().selectionStart();
    finder_.Find(view_->document()->toPlainText(), line_->text(), from);
    ShowMatches(moveToCurrent);
}

void FindBar::Step(bool forward) {
    if (!isVisible()) Open();
    // The view is repainted only when the finder reports that it moved.
    if (forward ? finder_.Next() : finder_.Previous()) ShowMatches(true);
}

void FindBar::ShowMatches(bool moveToCurrent) {
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat match, current;
    match.setBackground(kMatchBackground);
    match.setForeground(kMatchText);
    current.setBackground(kCurrentBackground);
    current.setForeground(kMatchText);
    for (std::size_t i = 0; i < finder_.count(); ++i) {
        const TextMatch& m = finder_.matches()[i];
        QTextCursor cursor(view_->document());
        cursor.setPosition(static_cast<int>(m.start));
        cursor.setPosition(static_cast<int>(m.start + m.length), QTextCursor::KeepAnchor);
        // The current match gets the orange background and all others get the yellow one.
        marks.append({cursor, static_cast<int>(i) == finder_.current() ? current : match});
    }
    view_->setExtraSelections(marks);
    // Both arrows are disabled when there are no matches.
    previous_->setEnabled(finder_.count() > 0);
    next_->setEnabled(finder_.count() > 0);
    count_->setText(countText());
    // The timer's refresh repaints the marks but leaves the cursor and scroll position where they
    // are.
    if (!moveToCurrent) return;
    if (const TextMatch* m = finder_.currentMatch()) {
        QTextCursor cursor(view_->document());
        cursor.setPosition(static_cast<int>(m->start));
        cursor.setPosition(static_cast<int>(m->start + m->length), QTextCursor::KeepAnchor);
        view_->setTextCursor(cursor);
        view_->ensureCursorVisible();
    }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool back = key.modifiers() & Qt::ShiftModifier;
        // Enter or F3 steps forward and, with Shift, back; returning true keeps the key from the
        // line edit.
        if (IsEnter(key) || key.key() == Qt::Key_F3) {
            Step(!back);
            return true;
        }
        // Escape closes the bar and is consumed here.
        if (key.key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorix::client
