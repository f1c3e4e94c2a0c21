#include "client/ui/elided_text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "client/ui/qt_text.h"

namespace quorix::client {

namespace {

// What a label of server text asks for at most: room for a topic line,
// never a screen's width of one name.
constexpr int kPreferredLabelWidth = 360;
constexpr int kMinimumLabelWidth = 40;
const QChar kEllipsis(0x2026);

}  // namespace

QString CutText(const QString& text, int limit) {
    if (text.size() <= limit) return text;
    int end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end) + kEllipsis;
}

QString ShortCaption(std::string_view cp1251, int limit) {
    // Only the start is converted: a caption can be as long as a frame.
    const std::size_t bytes = static_cast<std::size_t>(limit) + 1;
    return CutText(Qs(cp1251.substr(0, std::min(cp1251.size(), bytes))), limit);
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::SetFullText(const QString& text) {
    full_ = text;
    Elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const int margins = 2 * margin() + contentsMargins().left() + contentsMargins().right();
    const int wanted = metrics.horizontalAdvance(CutText(full_, kMaxCaptionCharacters * 4)) + margins;
    return {std::min(wanted, kPreferredLabelWidth), QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {kMinimumLabelWidth, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    const int width = std::max(0, contentsRect().width() - 2 * margin());
    // A character is at least a pixel wide: no more text than that is measured.
    QString start = CutText(full_, std::max(1, width));
    start.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = fontMetrics().elidedText(start, Qt::ElideRight, width);
    if (line != text()) QLabel::setText(line);
    // The whole text (nearly) where the label shows only its start.
    setToolTip(line == full_ ? QString() : CutText(full_, kMaxToolTipCharacters));
}

QSize ScreenLimit(const QWidget* widget) {
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace quorix::client
