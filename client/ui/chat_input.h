#pragma once
// The input box of channel and private windows: Enter sends, F12 converts
// the keyboard layout, the backquote brings the server window up, and the
// box grows with its lines (whole lines of its font, up to eight).

#include <QPlainTextEdit>

namespace quorix::client {

class ClientCore;

inline constexpr int kMaxShownLines = 8;

class ChatInput : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChatInput(ClientCore& core, QWidget* parent = nullptr);
    // Inserts at the caret and takes the focus (quick messages, smileys).
    void InsertAtCaret(const QString& text);
    // Appends a key typed into the chat view or the user list.
    void AppendTyped(const QString& text);
    // A key typed elsewhere in the window, handled at the end of the text
    // as if typed here (the backquote still brings the server window up).
    void TakeTyped(const QKeyEvent& key);
    // Puts a submitted text back (it was not sent), the caret at its end.
    void Restore(const QString& submitted);

signals:
    // The whole text, lines joined by CR LF; the box is already cleared.
    void submitted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitHeight();
    ClientCore& core_;
};

}  // namespace quorix::client
