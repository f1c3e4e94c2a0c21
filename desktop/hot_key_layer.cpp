/*
 * Holds one global hot key on X11 by grabbing the chord on the root window for every Caps Lock and
 * Num Lock combination, and turns matching presses seen by Qt's native event filter into the
 * activated signal. Register, Unregister and the filter share registered_, keycode_ and
 * modifiers_; Register releases any earlier grab first, so at most one chord is held.
 */
#include "desktop/hot_key_layer.h"

#include <QCoreApplication>
#include <QGuiApplication>

// X11 headers last: they define macros (None, Bool, KeyPress) that clash
// with Qt names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace quorix {

namespace {

// Null without a QGuiApplication or when the platform is not X11, the offscreen one for instance,
// so Register then fails.
Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Caps Lock and Num Lock must not stop the key from working, so each
// modifier set is grabbed with every combination of the two.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Set by the handler below. XGrabKey reports errors asynchronously, so the flag means something
// only after an XSync, and the XSync before the grabs sends earlier errors to the previous
// handler.
bool grabFailed = false;
int NoteGrabError(Display*, XErrorEvent*) {
    grabFailed = true;
    return 0;
}

}  // namespace

HotKeyLayer::HotKeyLayer(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HotKeyLayer::~HotKeyLayer() {
    Unregister();
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HotKeyLayer::Register(const HotKeyChord& chord) {
    Unregister();
    Display* display = X11Display();
    if (!display) return false;
    unsigned modifiers = 0;
    if (chord.ctrl) modifiers |= ControlMask;
    if (chord.alt) modifiers |= Mod1Mask;
    if (chord.shift) modifiers |= ShiftMask;
    if (chord.win) modifiers |= Mod4Mask;
    // chord.key is taken as an upper-case letter: 'C' gives XK_a + 2, which is XK_c. A keysym with
    // no key on the current keyboard map gives keycode 0.
    KeyCode keycode = XKeysymToKeycode(display, XK_a + (chord.key - 'A'));
    if (keycode == 0) return false;

    Window root = DefaultRootWindow(display);
    XSync(display, False);
    grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteGrabError);
    for (unsigned lock : kLockVariants)
        XGrabKey(display, keycode, modifiers | lock, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    // Recorded before the failure check so that Unregister can release whichever variants did
    // succeed.
    keycode_ = keycode;
    modifiers_ = modifiers;
    registered_ = true;
    if (grabFailed) {
        Unregister();
        return false;
    }
    return true;
}

void HotKeyLayer::Unregister() {
    if (!registered_) return;
    registered_ = false;
    Display* display = X11Display();
    if (!display) return;
    Window root = DefaultRootWindow(display);
    for (unsigned lock : kLockVariants) XUngrabKey(display, keycode_, modifiers_ | lock, root);
    XSync(display, False);
}

bool HotKeyLayer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!registered_ || eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit marks an event sent by another client; masking it accepts those too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Lock and Mod2 are left out so the key fires whatever Caps Lock and Num Lock are; returning
    // true keeps Qt from handling the press.
    const unsigned relevant = ControlMask | Mod1Mask | ShiftMask | Mod4Mask;
    if (key->detail != keycode_ || (key->state & relevant) != modifiers_) return false;
    emit activated();
    return true;
}

}  // namespace quorix
