#pragma once
// Colour schemes: the colours and fonts every client window takes, kept in
// INI files in the Colors folder. "Quorix classic" is built in and written
// to "Quorix classic.ini" whenever it is needed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

struct ClientSettings;

inline constexpr int kSchemeElements = 24;
inline constexpr int kMaxSchemes = 100;
inline constexpr int kMinFontSize = 1, kMaxFontSize = 64;
// The size of an element whose file keeps none (files written before sizes were kept).
inline constexpr int kFallbackFontSize = 8;
inline constexpr std::string_view kClassicSchemeName = "Quorix classic";
inline constexpr std::string_view kClassicSchemeFile = "Quorix classic.ini";

// Font style members, as bits.
enum FontStyle : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

// The elements by number (1-based), named after what they colour.
enum SchemeElement : int {
    kInputPanels = 1, kPrivateNotes, kPrivateTools, kPrivateText, kPrivateInput, kServerInput,
    kPrivateFiles, kServerWindow, kServerChannels, kChannelText, kChannelInput, kChannelUsers,
    kTextLabels, kDivisionHeader, kPanelsColor, kWindowsColor, kChannelTools, kChannelTopic,
    kServerTools, kStatusLine, kBroadcastPanel, kBroadcastText, kMainNavigation, kMainBackground
};

struct SchemeFont {
    std::string name;  // empty: the element shows no text
    int size = 0;
    std::int32_t color = 0;  // Windows colour, 0x00BBGGRR
    std::uint8_t style = 0;  // FontStyle bits
    bool operator==(const SchemeFont&) const = default;
};

struct SchemeItem {
    bool hasText = true, hasBackground = true;
    std::int32_t background = 0;
    SchemeFont font;
    bool operator==(const SchemeItem&) const = default;
};

enum class GradientKind : int { Ok = 0, Cancel = 1, Other = 2 };

struct SchemeButton {
    std::int32_t start = 0, end = 0;  // gradient colours
    SchemeFont font;
    bool operator==(const SchemeButton&) const = default;
};

struct tchatcolors {
    std::string name;                               // display name (1251)
    std::array<SchemeItem, kSchemeElements> items;  // element n at items[n - 1]
    std::array<SchemeButton, 3> buttons;            // by GradientKind

    const SchemeItem& item(int element) const { return items[element - 1]; }
    SchemeItem& item(int element) { return items[element - 1]; }
    const SchemeButton& button(GradientKind kind) const { return buttons[static_cast<int>(kind)]; }
    SchemeButton& button(GradientKind kind) { return buttons[static_cast<int>(kind)]; }
    bool operator==(const tchatcolors&) const = default;
};

// The built-in "Quorix classic" scheme.
tchatcolors BuiltInScheme();

// "fsBold", "fsUnderline", "fsItalic", "fsStrikeOut" in that order, joined.
std::string StyleWords(std::uint8_t style);
// Every style word found anywhere in `value` adds its member.
std::uint8_t ParseStyleWords(std::string_view value);

// A gradient button's kind by the first letter of its component name.
GradientKind GradientKindOf(std::string_view componentName);

// LoadScheme: the file over the built-in scheme; a missing file, key or a
// value that is not a number (or out of range) keeps the built-in value.
tchatcolors LoadScheme(const std::filesystem::path& file);
// SaveScheme: the whole record, replacing the file atomically.
bool SaveScheme(const std::filesystem::path& file, const tchatcolors& scheme);

struct SchemeEntry {
    std::string fileName;  // in the Colors folder (1251)
    std::string title;     // Colors/Name, or the file name
};
// ListSchemes: the "*.ini" files of the Colors folder by file name, at most 100.
std::vector<SchemeEntry> ListSchemes(const std::filesystem::path& colorsFolder);

// The scheme chosen at start-up: the file named by `colorscheme` when it and
// "Quorix classic.ini" exist; otherwise the built-in scheme (SetDefaultScheme:
// `colorscheme` becomes "Quorix classic.ini") written to that file.
// `settingsChanged` tells the caller to save client.ini.
tchatcolors ChooseStartupScheme(const std::filesystem::path& colorsFolder, ClientSettings& settings,
                                bool& settingsChanged);

// The path of a scheme file name (1251) in the Colors folder; empty for a
// name that is not a plain file name.
std::filesystem::path SchemePath(const std::filesystem::path& colorsFolder, std::string_view fileName);

}  // namespace quorix::client
