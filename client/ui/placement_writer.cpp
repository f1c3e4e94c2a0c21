/*
 * Saves and restores where a window stands. PlacementOf records the window's state, its geometry
 * and the optional side or notes widths. RestorePlacementOf applies a saved placement to a window.
 * SavePlacementOf combines PlacementOf with WritePlacement under the given caption and kind, and
 * returns WritePlacement's result.
 */
#include "client/ui/placement_writer.h"

namespace quorix::client {

WindowPlacement PlacementOf(const QWidget& window, std::optional<int> side, std::optional<int> notes) {
    WindowPlacement p;
    // A window that is neither maximized nor minimized keeps the state that `WindowPlacement`
    // starts with.
    if (window.isMaximized()) p.state = WindowPlacement::State::Maximized;
    else if (window.isMinimized()) p.state = WindowPlacement::State::Minimized;
    const QRect g = window.geometry();
    p.left = g.x();
    p.top = g.y();
    p.width = g.width();
    p.height = g.height();
    p.side = side;
    p.notes = notes;
    return p;
}

void RestorePlacementOf(QWidget& window, const WindowPlacement& p) {
    // A Minimized placement matches neither branch and leaves the window as it is. A Maximized one
    // adds the flag to the current state bits without setting any geometry.
    if (p.state == WindowPlacement::State::Maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    else if (p.state == WindowPlacement::State::Normal) window.setGeometry(p.left, p.top, p.width, p.height);
}

bool SavePlacementOf(const std::filesystem::path& settingsTmp, std::string_view caption, PlacementKind kind,
                     const QWidget& window, std::optional<int> side, std::optional<int> notes) {
    return WritePlacement(settingsTmp, caption, kind, PlacementOf(window, side, notes));
}

}  // namespace quorix::client
