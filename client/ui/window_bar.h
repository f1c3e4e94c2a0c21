#pragma once
// The bar of window buttons along the bottom of the frame: one check button
// per open server, channel and private window, drawn from the conversation
// state. A window's unread mark is the state's; the bar only paints it and
// makes it blink until the window's button is pressed.

#include <QTimer>
#include <QToolBar>

#include <string>

namespace quorix::client {

class ClientCore;

class WindowBar : public QToolBar {
    Q_OBJECT
public:
    WindowBar(ClientCore& core, QWidget* parent);

    // All buttons anew from the state, `active` pressed: the server window,
    // then channels, then private windows, the newest of each group first.
    void Rebuild(const std::string& active);
    // Presses the button of `caption` and releases the others.
    void Press(const std::string& caption);
    std::string PressedCaption() const;
    bool Highlighted(const std::string& caption) const;
    // New text in the window of `caption`: its button, unless pressed, is
    // highlighted, and the blinking starts.
    void MarkUnread(const std::string& caption);
    // One blink: a pressed button's window is read, an unread one toggles;
    // the timer stops when nothing is unread.
    void BlinkTick();
    QTimer& blinkTimer() { return blink_; }

private:
    QWidget* ButtonOf(const std::string& caption) const;
    static void Paint(QWidget* button, bool highlighted);

    ClientCore& core_;
    QTimer blink_;
};

}  // namespace quorix::client
