#include "client/ui/chat_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "client/core/smiley_pictures.h"

namespace quorix::client {

ChatView::ChatView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // A clicked link is handed on (anchorClicked) to be opened on the
    // desktop; the view itself never navigates away from the conversation.
    setOpenLinks(false);
    document()->setMaximumBlockCount(static_cast<int>(kMaxChatLines));
}

void ChatView::AppendLine(const ChatLine& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty()) cursor.insertBlock();
    cursor.insertHtml(QString::fromUtf8(line.html.data(), static_cast<int>(line.html.size())));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QVariant ChatView::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource && name.scheme() == QLatin1String("smiley")) {
        const QImage picture = SmileyPicture(name.path().toInt());
        if (!picture.isNull()) return picture;
    }
    return QTextBrowser::loadResource(type, name);
}

}  // namespace quorix::client
