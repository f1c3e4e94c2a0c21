#pragma once
// Read-only rich-text view of chat lines. Smiley pictures are served from
// the client's own drawings; the document keeps at most the same number of
// lines as the conversation model, trimming the oldest.

#include <QTextBrowser>

#include "client/core/chat_line.h"

namespace quorix::client {

class ChatView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);
    void AppendLine(const ChatLine& line);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace quorix::client
