/*
 * Turns a window's placement into the one-line text kept per caption in the settings file, and
 * reads it back. ParsePlacement takes the state words first, then the x, y, w and h numbers from
 * left to right, and then the side and notes widths. FormatPlacement writes the same fields,
 * adding the extra width that the window kind carries. ReadPlacement and WritePlacement join the
 * two to the "windows" section of the ini file.
 */
#include "client/settings/window_placement.h"

#include "common/ini_file.h"

namespace quorix::client {

namespace {

// The number after `tag` (e.g. "w:"), searched from `from`; advances `from`
// so that fields are taken left to right.
std::optional<int> NumberAfter(std::string_view text, std::string_view tag, std::size_t& from) {
    // The search starts at `from`, so a tag found earlier in the line is not read again. When the
    // tag is missing, `from` stays where it was.
    const auto at = text.find(tag, from);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t i = at + tag.size();
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    std::size_t digits = 0;
    // At most nine digits are read, so the value always fits in an int. A tenth digit is left
    // unread.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
        value = value * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    // A tag followed by no digits ("w:" or "x:-") gives nullopt and leaves `from` unchanged, so
    // the next field is searched from the same place.
    if (digits == 0) return std::nullopt;
    from = i;
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

WindowPlacement ParsePlacement(std::string_view text) {
    WindowPlacement p;
    // Either word anywhere in the line sets the state, and "maximized" wins if both appear. In
    // these states x, y, w and h are skipped, and the defaults 0, 0, 100, 100 remain.
    if (text.find("maximized") != std::string_view::npos) p.state = WindowPlacement::State::Maximized;
    else if (text.find("minimized") != std::string_view::npos) p.state = WindowPlacement::State::Minimized;
    std::size_t from = 0;
    if (p.state == WindowPlacement::State::Normal) {
        if (auto v = NumberAfter(text, "x:", from)) p.left = *v;
        if (auto v = NumberAfter(text, "y:", from)) p.top = *v;
        if (auto v = NumberAfter(text, "w:", from)) p.width = *v;
        if (auto v = NumberAfter(text, "h:", from)) p.height = *v;
    }
    // Side and notes are each searched from the end of the last geometry field read, which is the
    // start of the line when the window is maximized or minimized. Resetting `tail` means the
    // order of "s:" and "n:" does not matter. Example: "x:10 y:20 w:300 h:200 s:150" gives side
    // 150.
    std::size_t tail = from;
    p.side = NumberAfter(text, "s:", tail);
    tail = from;
    p.notes = NumberAfter(text, "n:", tail);
    return p;
}

std::string FormatPlacement(PlacementKind kind, const WindowPlacement& p) {
    std::string text;
    switch (p.state) {
        case WindowPlacement::State::Maximized: text = "maximized"; break;
        case WindowPlacement::State::Minimized: text = "minimized"; break;
        case WindowPlacement::State::Normal:
            text = "x:" + std::to_string(p.left) + " y:" + std::to_string(p.top) +
                   " w:" + std::to_string(p.width) + " h:" + std::to_string(p.height);
            break;
    }
    const bool minimized = p.state == WindowPlacement::State::Minimized;
    // A minimized server window is written without a side width, while a channel window always
    // gets one. An absent value is written as 0. A Main window gets neither width.
    if (kind == PlacementKind::Server && !minimized)
        text += " s:" + std::to_string(p.side.value_or(0));
    if (kind == PlacementKind::Channel) text += " s:" + std::to_string(p.side.value_or(0));
    if (kind == PlacementKind::Private) text += " n:" + std::to_string(p.notes.value_or(0));
    return text;
}

std::optional<WindowPlacement> ReadPlacement(const std::filesystem::path& settingsTmp,
                                             std::string_view caption) {
    const std::string value = ReadIniString(settingsTmp, "windows", caption);
    // An empty stored value counts the same as a missing key.
    if (value.empty()) return std::nullopt;
    return ParsePlacement(value);
}

bool WritePlacement(const std::filesystem::path& settingsTmp, std::string_view caption,
                    PlacementKind kind, const WindowPlacement& placement) {
    return WriteIniString(settingsTmp, "windows", caption, FormatPlacement(kind, placement));
}

}  // namespace quorix::client
