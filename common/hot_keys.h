#pragma once
// The global hot key that hides a main window to the tray and brings it
// back. server.ini and client.ini keep it as an index into one fixed list of
// key texts.

#include <string_view>

namespace quorix {

inline constexpr int kHotKeyCount = 104;
inline constexpr int kHotKeyId = 1001;  // identifier of the registered hot key

// The key text of `index` ("<Win>+S" for 18); empty when out of range.
std::string_view HotKeyText(int index);

struct HotKeyChord {
    bool ctrl = false, alt = false, shift = false, win = false;
    char key = 'Z';  // 'A'..'Z'

    bool operator==(const HotKeyChord&) const = default;
};

// The key is the last character of the text when it is A..Y, otherwise Z;
// the modifiers are the first of "<Ctrl>+<Alt>+<Shift>", "<Ctrl>+<Alt>",
// "<Ctrl>", "<Win>" that the text contains.
HotKeyChord ParseHotKeyText(std::string_view text);

}  // namespace quorix
