#pragma once
// Texts a server decides (channel and nick names, topics, full names) never
// size a widget: a 20,000-character name would widen its window, and with
// it the whole frame and its backing store, past any screen. Captions are
// cut to a few dozen characters; a label of such text shows one line cut at
// its own width and asks for no more than a modest width.

#include <QLabel>
#include <QString>

#include <string_view>

namespace quorix::client {

// Characters of a window title or a window-bar button.
inline constexpr int kMaxCaptionCharacters = 48;
// Characters of the tool tip that shows a cut text whole (or nearly).
inline constexpr int kMaxToolTipCharacters = 1024;

// `text` when it is short, else its first `limit` characters and "…"; never
// cuts between the halves of a surrogate pair.
QString CutText(const QString& text, int limit);
QString ShortCaption(std::string_view cp1251, int limit = kMaxCaptionCharacters);

// One line of plain text cut with "…" at the label's width; when cut, the
// whole text (up to kMaxToolTipCharacters) is its tool tip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void SetFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString full_;
};

// The largest size a top-level window may ask for on the screen of `widget`.
QSize ScreenLimit(const QWidget* widget);

}  // namespace quorix::client
