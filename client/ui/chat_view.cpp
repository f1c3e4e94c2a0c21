#include "client/ui/chat_view.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

#include "client/core/readable_colour.h"
#include "client/core/smiley_pictures.h"
#include "client/ui/looks.h"

namespace quorix::client {

namespace {

// Each run of text remembers the colour its line gave it (a Windows RGB
// value), or kPlainText when it had none, so a later scheme starts again
// from what the line asked for rather than from an earlier adjustment.
constexpr int kGivenColour = QTextFormat::UserProperty + 1;
constexpr int kPlainText = -1;

}  // namespace

ChatView::ChatView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // A clicked link is handed on (anchorClicked) to be opened on the
    // desktop; the view itself never navigates away from the conversation.
    setOpenLinks(false);
    // Nothing is ever undone in a read-only view; keeping undo steps would
    // only grow with every line.
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(static_cast<int>(kMaxChatLines));
}

void ChatView::AppendLine(const ChatLine& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The new line starts without the colours of the end of the previous one.
    if (!document()->isEmpty()) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    const int start = cursor.position();
    cursor.insertHtml(QString::fromUtf8(line.html.data(), static_cast<int>(line.html.size())));
    Restyle(start, cursor.position());
    TrimToCap();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatView::TrimToCap() {
    QTextDocument* doc = document();
    if (doc->characterCount() <= kMaxChatViewCharacters) return;
    // Whole blocks from the front, in one edit, keeping at least the last line.
    QTextBlock last = doc->lastBlock();
    int cut = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid() && block != last; block = block.next()) {
        if (doc->characterCount() - cut <= kMaxChatViewCharacters) break;
        cut = block.position() + block.length();
    }
    if (cut == 0) return;
    QTextCursor cursor(doc);
    cursor.setPosition(0);
    cursor.setPosition(cut, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ChatView::Restyle(int from, int to) {
    const auto background = static_cast<std::uint32_t>(ToWindowsColour(palette().color(QPalette::Base)));
    const QColor plain = palette().color(QPalette::Text);
    struct Run {
        int start, length, given;
        QColor shown;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) continue;
            const QVariant remembered = format.property(kGivenColour);
            int given = kPlainText;
            if (remembered.isValid()) given = remembered.toInt();
            else if (format.hasProperty(QTextFormat::ForegroundBrush))
                given = ToWindowsColour(format.foreground().color());
            const QColor shown = given == kPlainText
                                     ? plain
                                     : WindowsColour(static_cast<std::int32_t>(
                                           ReadableOn(static_cast<std::uint32_t>(given), background)));
            if (remembered.isValid() && format.foreground().color() == shown) continue;
            runs.push_back({fragment.position(), fragment.length(), given, shown});
        }
    }
    QTextCursor cursor(document());
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(run.shown);
        format.setProperty(kGivenColour, run.given);
        cursor.mergeCharFormat(format);
    }
}

void ChatView::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) Restyle(0, document()->characterCount());
}

QVariant ChatView::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("smiley")) {
        const QImage picture = SmileyPicture(name.path().toInt());
        if (!picture.isNull()) return picture;
    }
    return QTextBrowser::loadResource(type, name);
}

}  // namespace quorix::client
