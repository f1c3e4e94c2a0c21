/*
 * A plain-text input whose height follows its lines: every text change recomputes a fixed height.
 * Enter clears the box and passes the whole text out through submitted. Other keys play the core's
 * typing sounds before normal editing. Text from other widgets comes in through AppendTyped or
 * TakeTyped, always at the end of the text.
 */
#include "client/ui/chat_input.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

#include "client/core/client_core.h"
#include "client/tools/dialog_rules.h"
#include "client/ui/qt_text.h"
#include "desktop/key_forwarding.h"

namespace quorix::client {

ChatInput::ChatInput(ClientCore& core, QWidget* parent) : QPlainTextEdit(parent), core_(core) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    setFont(font);
    // The height is based on block count, so wrapping would add visual lines that blockCount does
    // not count; scrolling is off for the same reason.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInput::FitHeight);
    // Sizes the empty box to one line at the start.
    FitHeight();
}

void ChatInput::InsertAtCaret(const QString& text) {
    insertPlainText(text);
    setFocus();
}

void ChatInput::AppendTyped(const QString& text) {
    moveCursor(QTextCursor::End);
    insertPlainText(text);
    setFocus();
    core_.PlaySound(SoundEvent::ChatType);
}

void ChatInput::Restore(const QString& submitted) {
    QString text = submitted;
    // The submitted text was joined with CR LF; converting it back restores the lines the box held
    // before.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(text);
    moveCursor(QTextCursor::End);
    FitHeight();
}

void ChatInput::TakeTyped(const QKeyEvent& key) {
    moveCursor(QTextCursor::End);
    KeyForwarder::SendCopy(this, key);
}

void ChatInput::FitHeight() {
    // Whole lines of the font in use, descenders included, plus the
    // document's margin and the frame: nothing typed is cut off.
    const int lines = std::clamp(document()->blockCount(), 1, kMaxShownLines);
    const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
    setFixedHeight(fontMetrics().lineSpacing() * lines + 2 * margin + 2 * frameWidth());
}

void ChatInput::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Shift+Enter falls through to normal editing and inserts a new line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
        QString text = toPlainText();
        // For example, "a\nb" becomes "a\r\nb".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        clear();
        // The box is already empty and shrunk when submitted is emitted, so a slot can call
        // Restore. An empty box emits nothing.
        FitHeight();
        if (!text.isEmpty()) emit submitted(text);
        return;
    }
    if (key == Qt::Key_F12) {
        // The whole text is replaced by its converted form and the caret moves to the end.
        setPlainText(Qs(ConvertKeyboardLayout(Cp(toPlainText()))));
        moveCursor(QTextCursor::End);
        return;
    }
    // Matched on the produced text, not the key code, so any key that yields a backquote counts;
    // the backquote is never inserted.
    if (event->text() == QLatin1String("`")) {
        core_.ShowWindow(core_.state().serverCaption);
        return;
    }
    // Backspace has its own sound, and keys that produce no text, such as arrows, play none.
    if (key == Qt::Key_Backspace) core_.PlaySound(SoundEvent::ChatBs);
    else if (!event->text().isEmpty()) core_.PlaySound(SoundEvent::ChatType);
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace quorix::client
