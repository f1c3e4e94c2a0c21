#include "client/ui/emoji_font.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "client/core/emoji_set.h"

namespace quorix::client {

namespace {

// A highlighter changes how runs are drawn, never the text: what is sent,
// copied or saved stays as typed.
class EmojiHighlighter : public QSyntaxHighlighter {
public:
    explicit EmojiHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
        emoji_.setFontFamilies(QStringList{kColourEmojiFamily});
    }

protected:
    void highlightBlock(const QString& text) override {
        for (const TextRun& run : EmojiRuns(text))
            setFormat(static_cast<int>(run.start), static_cast<int>(run.length), emoji_);
    }

private:
    QTextCharFormat emoji_;
};

}  // namespace

void ShowEmojiInColour(QTextDocument* document) { new EmojiHighlighter(document); }

QFont EmojiOnlyFont(QFont base) {
    base.setFamilies(QStringList{kColourEmojiFamily});
    return base;
}

}  // namespace quorix::client
