/*
 * Lays an opaque panel over a frame that asks for a password and, while engaged, filters every
 * event the application delivers, so input meant for the frame outside the panel is swallowed.
 * Engage fills in the texts, sizes the panel to the frame, raises it and installs the
 * application-wide filter once. Release removes that filter and hides the panel. Submit hands the
 * typed text to tryUnlock_, and only a true answer releases the cover and emits unlocked(). The
 * filter on the frame itself stays for the cover's whole life and keeps its geometry in step with
 * resizes.
 */
#include "client/ui/lock_cover.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorix::client {

namespace {

// Events by which a person acts on a window.
bool IsInput(QEvent::Type type) {
    // Only these event types are judged by target. Paint, focus, hover and mouse-move events pass,
    // so the frame behind the cover keeps drawing.
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The cover is a child of the frame, so the frame's rect is the area it hides. It stays hidden
// until Engage.
LockCover::LockCover(QWidget* frame, std::function<bool(const QString&)> tryUnlock)
    : QWidget(frame), frame_(frame), tryUnlock_(std::move(tryUnlock)) {
    setObjectName(QStringLiteral("LockCover"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0x7f, 0x7f, 0x80));
    setPalette(shade);
    caption_ = new QLabel(this);
    caption_->setStyleSheet(QStringLiteral("font-weight: bold; color: white;"));
    prompt_ = new QLabel(this);
    prompt_->setStyleSheet(QStringLiteral("color: white;"));
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaximumWidth(240);
    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(caption_, 0, Qt::AlignHCenter);
    layout->addWidget(prompt_, 0, Qt::AlignHCenter);
    layout->addWidget(password_, 0, Qt::AlignHCenter);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(password_, &QLineEdit::returnPressed, this, &LockCover::Submit);
    connect(ok_, &QPushButton::clicked, this, &LockCover::Submit);
    frame_->installEventFilter(this);  // follows the frame's size
    hide();
}

LockCover::~LockCover() {
    // The application filter exists only while engaged, so only then is it removed; qApp is null
    // once the QApplication object is gone.
    if (engaged_ && qApp) qApp->removeEventFilter(this);
}

void LockCover::Engage(const QString& caption, const QString& prompt) {
    caption_->setText(caption);
    prompt_->setText(prompt);
    // Cleared on each engage, so nothing typed earlier is shown again.
    password_->clear();
    setGeometry(frame_->rect());
    raise();
    show();
    password_->setFocus();
    // Installed only on the first Engage; a repeated Engage just refreshes the texts, geometry and
    // focus.
    if (!engaged_) qApp->installEventFilter(this);
    engaged_ = true;
}

void LockCover::Release() {
    // Releasing a cover that is not engaged does nothing.
    if (!engaged_) return;
    engaged_ = false;
    qApp->removeEventFilter(this);
    password_->clear();
    hide();
}

void LockCover::Submit() {
    if (!engaged_) return;
    const QString typed = password_->text();
    // Cleared before the check, so a wrong password leaves the field empty for the next try.
    password_->clear();
    if (!tryUnlock_(typed)) return;
    Release();
    emit unlocked();
}

// Input for the frame outside the cover is dropped.
bool LockCover::Guarded(QObject* target) const {
    // Events for non-widget objects, such as a QWindow, are never blocked.
    if (!target->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(target);
    // The cover and its own password line and Ok button must keep taking input, or unlocking would
    // be impossible.
    if (widget == this || isAncestorOf(widget)) return false;
    // Widgets outside the frame, such as other top-level windows, are not blocked.
    return widget == frame_ || frame_->isAncestorOf(widget);
}

bool LockCover::eventFilter(QObject* watched, QEvent* event) {
    // Handled before the engaged check, so the hidden cover already has the right size when it is
    // next engaged.
    if (watched == frame_ && event->type() == QEvent::Resize) setGeometry(frame_->rect());
    if (!engaged_) return false;
    // Showing, restoring or re-laying out the frame can bring siblings above the cover, so the
    // cover is raised again and the password line is refocused.
    if (watched == frame_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange ||
                              event->type() == QEvent::LayoutRequest)) {
        raise();
        password_->setFocus();
    }
    if (!IsInput(event->type())) return false;
    // No short-cut runs while locked; keys themselves are judged by target.
    if (event->type() == QEvent::Shortcut) return true;
    if (event->type() == QEvent::ShortcutOverride) return false;
    return Guarded(watched);
}

}  // namespace quorix::client
