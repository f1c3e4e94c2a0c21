#pragma once
// Where a window stands, written under its caption: the one writer for the
// frame, the organizer and every server, channel and private window.

#include <QWidget>

#include <filesystem>
#include <optional>
#include <string_view>

#include "client/settings/window_placement.h"

namespace quorix::client {

// State and geometry of `window` (a frame or an MDI child) and, for a
// child, the width of its side panel (server, channel) or notes (private).
WindowPlacement PlacementOf(const QWidget& window, std::optional<int> side = std::nullopt,
                            std::optional<int> notes = std::nullopt);
// Puts a top-level window where `placement` says; a minimized one comes back
// normal, and a maximized one takes effect when it is shown.
void RestorePlacementOf(QWidget& window, const WindowPlacement& placement);
bool SavePlacementOf(const std::filesystem::path& settingsTmp, std::string_view caption, PlacementKind kind,
                     const QWidget& window, std::optional<int> side = std::nullopt,
                     std::optional<int> notes = std::nullopt);

}  // namespace quorix::client
