#pragma once
// The global hot key: a key grab on the X11 root window where the display
// offers one. Elsewhere (no display, the offscreen platform) registering
// fails and the caller says so.

#include "common/hot_keys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace quorix {

class HotKeyLayer : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit HotKeyLayer(QObject* parent = nullptr);
    ~HotKeyLayer() override;

    // RegisterQuorixHotKey: false when the key cannot be grabbed (taken by
    // another program, or no X11 display).
    bool Register(const HotKeyChord& chord);
    // UnregisterQuorixHotKey.
    void Unregister();
    bool registered() const { return registered_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated();

private:
    bool registered_ = false;
    unsigned keycode_ = 0;
    unsigned modifiers_ = 0;
};

}  // namespace quorix
