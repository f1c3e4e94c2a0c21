#pragma once
// Window placement kept in Temp/settings.tmp, section "windows", one key per
// window caption: "maximized", "minimized" or "x:L y:T w:W h:H", with
// " s:" side-panel width (server and channel windows) or " n:" notes width
// (private windows) appended.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorix::client {

inline constexpr std::string_view kMainWindowCaption = "Quorix client";
// The organizer keeps its place under its built-in caption, whatever the language shows.
inline constexpr std::string_view kOrganizerCaption = "Organizer";

enum class PlacementKind { Main, Server, Channel, Private };

struct WindowPlacement {
    enum class State { Normal, Maximized, Minimized };
    State state = State::Normal;
    int left = 0, top = 0, width = 100, height = 100;
    std::optional<int> side;   // " s:" value
    std::optional<int> notes;  // " n:" value
    bool operator==(const WindowPlacement&) const = default;
};

WindowPlacement ParsePlacement(std::string_view text);
std::string FormatPlacement(PlacementKind kind, const WindowPlacement& placement);

// nullopt when no placement is stored under the caption.
std::optional<WindowPlacement> ReadPlacement(const std::filesystem::path& settingsTmp,
                                             std::string_view caption);
bool WritePlacement(const std::filesystem::path& settingsTmp, std::string_view caption,
                    PlacementKind kind, const WindowPlacement& placement);

}  // namespace quorix::client
