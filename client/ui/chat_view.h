#pragma once
// Read-only rich-text view of chat lines. Smiley pictures are served from
// the client's own drawings; the document keeps at most the same number of
// lines as the conversation model, trimming the oldest.
//
// A view holds at most kMaxChatLines lines and kMaxChatViewCharacters
// characters, trimming the oldest lines.
//
// Lines arrive with the colours the conversation gave them (nick, event);
// the view draws their plain parts (stamp, message) in its palette's text
// colour and keeps every given colour readable on its background. A new
// palette (another colour scheme) restyles the lines already shown.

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
    void changeEvent(QEvent* event) override;

private:
    // Text colours of the characters from `from` to `to` from the palette.
    void Restyle(int from, int to);
    void TrimToCap();
};

}  // namespace quorix::client
