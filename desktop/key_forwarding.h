#pragma once
// Typing anywhere in a window lands in its input line. The keys are watched
// on the way to other widgets and handed to the line; the hand-over can
// never come back to the watcher: only keys that type text are taken, never
// on the line itself or on one of its parents (where a key the line ignores
// travels next), and nothing is taken while a handed-over key is delivered.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace quorix {

// True for a key that types printable text without Ctrl, Alt or Meta
// (Shift and AltGr give letters and stay typing keys).
bool TypesText(const QKeyEvent& key);

class KeyForwarder : public QObject {
public:
    // `deliver` gets the key for `line`; the default sends a copy of it.
    using Deliver = std::function<void(QWidget* line, const QKeyEvent& key)>;
    KeyForwarder(QWidget* line, QObject* parent, Deliver deliver = {});
    ~KeyForwarder() override;

    // Keys pressed on `source` (and, for the whole window, anywhere below
    // `window`) go to the line.
    void Watch(QWidget* source);
    void WatchWindow(QWidget* window);
    // Sends a copy of the key to the line (the default delivery).
    static void SendCopy(QWidget* line, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Takes(QObject* watched, const QKeyEvent& key) const;

    QPointer<QWidget> line_;
    QPointer<QWidget> window_;  // set when every widget of a window is watched
    Deliver deliver_;
    bool delivering_ = false;
};

}  // namespace quorix
