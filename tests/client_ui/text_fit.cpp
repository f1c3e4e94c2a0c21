// The fit check of the window tests: font metrics of each text against its
// widget's geometry.

#include "text_fit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace quorix::client::uitest {

// Drops each '&' that has a character after it and keeps that character, so "Save &as" becomes
// "Save as" and "&&" becomes one '&'; a final lone '&' is kept, and the result is trimmed.
QString Readable(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out.trimmed();
}

namespace {

// How many pixels a label's text needs beyond the room it has, laid out as
// the label does (plain or rich text, wrapped to the room's width when
// `wrap`): 0 when it fits.
struct Shortfall {
    // Missing pixels in each direction; both stay 0 when the text fits.
    int width = 0, height = 0;
};
Shortfall TextShortfall(const QLabel* w, const QString& text, const QRect& room, bool wrap) {
    QTextDocument doc;
    doc.setDefaultFont(w->font());
    doc.setDocumentMargin(0);
    // This mirrors QLabel's choice for AutoText through Qt::mightBeRichText. Rich text is laid out
    // as HTML unchanged, and plain text loses its accelerator marks first.
    const bool rich = w->textFormat() == Qt::RichText || (w->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) doc.setHtml(text);
    else doc.setPlainText(Readable(text));
    // Without wrapping the width is unbounded, so idealWidth is the one-line width and the height
    // check is skipped (0).
    if (wrap) doc.setTextWidth(room.width());
    // For example, an idealWidth of 120.3 rounds up to 121; with a room 118 px wide the width
    // shortfall is 3.
    const int needWidth = static_cast<int>(std::ceil(doc.idealWidth()));
    const int needHeight = wrap ? static_cast<int>(std::ceil(doc.size().height())) : 0;
    return {std::max(0, needWidth - room.width()), wrap ? std::max(0, needHeight - room.height()) : 0};
}

}  // namespace

std::vector<std::string> CutTexts(const std::vector<QWidget*>& windows) {
    std::vector<std::string> cut;
    // A text that already holds U+2026 (horizontal ellipsis) was shortened on purpose and is
    // skipped.
    const QChar ellipsis(0x2026);
    for (QWidget* window : windows) {
        if (!window->isVisible()) continue;
        auto report = [&](QWidget* w, const QString& text, const std::string& what) {
            cut.push_back(window->windowTitle().toStdString() + ": " + w->metaObject()->className() + " \"" +
                          text.toStdString() + "\" " + what);
        };
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Skips widgets that belong to another top-level window parented here, such as a
            // dialog, and widgets hidden inside this window.
            if (w->window() != window || !w->isVisibleTo(window)) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const QString text = l->text();
                if (text.trimmed().isEmpty() || text.contains(ellipsis)) continue;
                // Horizontal inset is margin plus indent, with a negative indent (automatic)
                // counted as 0; vertical inset is margin alone.
                const int margin = l->margin() + std::max(0, l->indent());
                // For example, margin 2 and indent 4 on a 100x30 contents rect give adjusted(6, 2,
                // -6, -2), a room of 88x26.
                const QRect room = l->contentsRect().adjusted(margin, l->margin(), -margin, -l->margin());
                const Shortfall s = TextShortfall(l, text, room, l->wordWrap());
                if (s.width > 0 || s.height > 0)
                    report(l, text, "needs " + std::to_string(room.width() + s.width) + "x" +
                                        std::to_string(room.height() + s.height) + " px, has " +
                                        std::to_string(room.width()) + "x" + std::to_string(room.height()));
            } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
                if (b->text().isEmpty()) continue;
                QStyleOptionButton option;
                option.initFrom(b);
                option.text = b->text();
                option.icon = b->icon();
                option.iconSize = b->iconSize();
                const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
                // The style's contents rect for the indicator kind already excludes the box or
                // circle, so only the caption's space is compared.
                const QRect room = b->style()->subElementRect(
                    check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, b);
                // An icon adds its width plus 4 px of spacing; only width is checked for buttons.
                const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
                const int needed = b->fontMetrics().horizontalAdvance(Readable(b->text())) + icon;
                if (needed > room.width())
                    report(b, b->text(), "needs " + std::to_string(needed) + " px, has " + std::to_string(room.width()));
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (g->title().trimmed().isEmpty()) continue;
                // The option is filled as a group box fills it for painting, so the style returns
                // the label rect the title is drawn in.
                QStyleOptionGroupBox option;
                option.initFrom(g);
                option.text = g->title();
                option.lineWidth = 1;
                option.textAlignment = g->alignment();
                option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                if (g->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
                const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
                // The title is cut when its rect starts left of the box or ends past its right
                // edge.
                if (label.left() < 0 || label.right() > g->rect().right())
                    report(g, g->title(), "needs " + std::to_string(label.width()) + " px from " + std::to_string(label.left()) +
                                              ", has " + std::to_string(g->width()));
            } else if (auto* list = qobject_cast<QListWidget*>(w); list && !w->inherits("quorix::client::UserList")) {
                // An item needs what the list's own delegate asks for it; it has
                // its row inside the viewport, scrolled to the start. (A channel's
                // member list is as wide as the user drags its splitter.)
                const int viewport = list->viewport()->width();
                for (int row = 0; row < list->count(); ++row) {
                    QListWidgetItem* item = list->item(row);
                    if (item->isHidden() || item->text().isEmpty()) continue;
                    // The needed width comes from the delegate's size hint for the row.
                    const int needed = list->sizeHintForIndex(list->model()->index(row, 0)).width();
                    // Adding the horizontal scroll value moves the row back to its unscrolled
                    // position, so scrolling does not change the room.
                    const QRect shown = list->visualItemRect(item).translated(list->horizontalScrollBar()->value(), 0);
                    // The room is the part of the row inside columns 0 to viewport-1; for example,
                    // a row spanning 0 to 199 in a 150 px viewport has 150.
                    const int room = std::min(shown.right(), viewport - 1) - std::max(shown.left(), 0) + 1;
                    if (needed > room)
                        report(list, item->text(), "needs " + std::to_string(needed) + " px, has " + std::to_string(room));
                }
            }
        }
    }
    // Entries follow the order of windows and then of findChildren; the vector is empty when every
    // text fits.
    return cut;
}

}  // namespace quorix::client::uitest
