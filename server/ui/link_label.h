#pragma once
// A text that opens an address with the system's default handler when
// clicked: blue, red while the mouse is over it.

#include <QLabel>

namespace quorix::server {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent);
    // `target` is what a click opens; empty makes the text inert.
    void SetLink(const QString& text, const QString& target);
    QString target() const { return target_; }

signals:
    void opened(const QString& target);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Paint(bool hovered);
    QString target_;
};

}  // namespace quorix::server
