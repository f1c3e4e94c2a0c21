/*
 * Maps a stored hot key index to its key text, and parses such a text back into a key and
 * modifiers. The text list is built once, on the first HotKeyText call.
 */
#include "common/hot_keys.h"

#include <array>
#include <string>

namespace quorix {

namespace {

// Win+A..Z, Ctrl+A..Z, Ctrl+Alt+A..Y, then Ctrl+Alt+Shift+Z standing in for
// the missing Ctrl+Alt+Z, then Ctrl+Alt+Shift+A..Z.
std::array<std::string, kHotKeyCount> BuildHotKeyTexts() {
    std::array<std::string, kHotKeyCount> texts;
    std::size_t next = 0;
    const auto add_range = [&](const std::string& modifiers, char last) {
        for (char key = 'A'; key <= last; ++key) texts[next++] = modifiers + key;
    };
    add_range("<Win>+", 'Z');
    add_range("<Ctrl>+", 'Z');
    add_range("<Ctrl>+<Alt>+", 'Y');
    // This is index 77. The last range ends at index 103 with the same text, so two indexes name
    // one chord.
    texts[next++] = "<Ctrl>+<Alt>+<Shift>+Z";
    add_range("<Ctrl>+<Alt>+<Shift>+", 'Z');
    return texts;
}

}  // namespace

std::string_view HotKeyText(int index) {
    static const std::array<std::string, kHotKeyCount> texts = BuildHotKeyTexts();
    if (index < 0 || index >= kHotKeyCount) return {};
    return texts[static_cast<std::size_t>(index)];
}

HotKeyChord ParseHotKeyText(std::string_view text) {
    HotKeyChord chord;
    // Z is never read from the text but comes from the default, so any text not ending in A..Y
    // means Z, and empty text gives Z with no modifiers.
    if (!text.empty() && text.back() >= 'A' && text.back() <= 'Y') chord.key = text.back();
    const auto contains = [&](std::string_view part) {
        return text.find(part) != std::string_view::npos;
    };
    // The longest combination is checked first, because "<Ctrl>" is also found inside
    // "<Ctrl>+<Alt>".
    if (contains("<Ctrl>+<Alt>+<Shift>")) {
        chord.ctrl = chord.alt = chord.shift = true;
    } else if (contains("<Ctrl>+<Alt>")) {
        chord.ctrl = chord.alt = true;
    } else if (contains("<Ctrl>")) {
        chord.ctrl = true;
    } else if (contains("<Win>")) {
        chord.win = true;
    }
    return chord;
}

}  // namespace quorix
