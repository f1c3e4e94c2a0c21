/*
 * Builds colour schemes and moves them between memory and INI files. BuiltInScheme fills a
 * tchatcolors from the constant tables below. LoadScheme starts from that result and overwrites
 * each value that the file's Items section holds in a valid form; SaveScheme writes every value
 * back under the same keys. ChooseStartupScheme ties these together at start-up: it loads the
 * chosen file or falls back to the built-in scheme, writes that scheme out and records its file
 * name in the settings.
 */
#include "client/settings/color_scheme.h"

#include <charconv>
#include <climits>
#include <optional>

#include "client/settings/client_settings.h"
#include "client/settings/ini_folder.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace quorix::client {

namespace {

constexpr std::string_view kMsSansSerif = "MS Sans Serif";

// One row of the built-in table. A row with hasText false keeps an empty font, size 0 and colour
// 0, and LoadScheme reads only its background.
struct BuiltInItem {
    bool hasText;
    std::int32_t background;
    std::string_view font;
    int size;
    std::int32_t color;
    std::uint8_t style;
};

// Elements 1..24 of "Quorix classic".
constexpr BuiltInItem kClassicItems[kSchemeElements] = {
    {true, 13758972, kMsSansSerif, 8, 0, 0},      {true, 15793150, "Arial", 8, 384, kBold},
    {false, 12500670, {}, 0, 0, 0},               {false, 13758972, {}, 0, 0, 0},
    {true, 13758972, "Arial", 9, 0, 0},           {true, 0, "Tahoma", 9, 8453888, kBold},
    {false, 13758972, {}, 0, 0, 0},               {true, 13758972, kMsSansSerif, 8, 0, 0},
    {true, 13758972, kMsSansSerif, 8, 0, 0},      {false, 13758972, {}, 0, 0, 0},
    {true, 13758972, "Arial", 9, 0, 0},           {false, 13758972, {}, 0, 0, 0},
    {true, 13160660, kMsSansSerif, 8, 0, 0},      {true, 13160660, kMsSansSerif, 8, 0, kBold},
    {false, 13160660, {}, 0, 0, 0},               {false, 13160660, {}, 0, 0, 0},
    {false, 12500670, {}, 0, 0, 0},               {true, 12227177, "Tahoma", 8, 16777215, kBold},
    {false, 12500670, {}, 0, 0, 0},               {true, 13160660, "Tahoma", 8, 0, 0},
    {false, 12500670, {}, 0, 0, 0},               {true, 13758972, kMsSansSerif, 8, 12255232, kBold},
    {false, 13487565, {}, 0, 0, 0},               {false, 8421503, {}, 0, 0, 0},
};

// Rows follow GradientKind (Ok, Cancel, Other) and line up with kButtonPrefixes, so row k gives
// the start and end of buttons[k].
constexpr std::int32_t kClassicButtons[3][2] = {
    {13758972, 12632255}, {13092807, 12632255}, {15793150, 12632255}};
constexpr std::string_view kButtonPrefixes[3] = {"OkBtn", "CancelBtn", "EtcBtn"};

struct StyleWord {
    std::uint8_t bit;
    std::string_view word;
};
// The order in which a style is written.
constexpr StyleWord kStyleWords[] = {
    {kBold, "fsBold"}, {kUnderline, "fsUnderline"}, {kItalic, "fsItalic"}, {kStrikeOut, "fsStrikeOut"}};

constexpr std::string_view kItemsSection = "Items";

// Accepts only a whole decimal integer. Trailing characters, an empty value or a value outside
// long long give nothing, so "12px" and " 12" are not numbers.
std::optional<long long> Number(std::string_view value) {
    long long n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (ec != std::errc() || ptr != end || value.empty()) return std::nullopt;
    return n;
}

// A Windows colour: 0x00BBGGRR, or a system-colour constant (high bit set,
// index in the low byte).
bool ValidColour(long long v) {
    // The second test accepts system-colour constants: a file value of -2147483643 (0x80000005)
    // passes because bits 8 to 30 are clear, while 0x80001005 fails. Values outside the int32
    // range are rejected here, before the cast in ReadColour.
    return (v >= 0 && v <= 0xFFFFFF) || (v >= INT32_MIN && v < 0 && (static_cast<std::uint32_t>(v) & 0x7FFFFF00u) == 0);
}

// Leaves `into` untouched when the key is missing or its value fails Number or ValidColour, which
// is how built-in values survive a partial file.
void ReadColour(const IniDocument& ini, const std::string& key, std::int32_t& into) {
    if (const auto v = Number(ini.ReadString(kItemsSection, key)); v && ValidColour(*v))
        into = static_cast<std::int32_t>(*v);
}

bool ValidSize(std::optional<long long> v) { return v && *v >= kMinFontSize && *v <= kMaxFontSize; }

// The size kept under "_fntsize"; files without it keep a number or the
// style words under "_fnts" (a number there is a size, words give 8).
void ReadElementSize(const IniDocument& ini, const std::string& prefix, SchemeFont& font) {
    // Example: with no _fntsize and _fnts = "12" the size is 12; with _fnts = "fsBold" it is 8;
    // with neither key the built-in size stays. An out-of-range _fntsize such as 100 falls through
    // to the _fnts tests.
    if (const auto v = Number(ini.ReadString(kItemsSection, prefix + "_fntsize")); ValidSize(v)) {
        font.size = static_cast<int>(*v);
    } else if (const auto w = Number(ini.ReadString(kItemsSection, prefix + "_fnts")); ValidSize(w)) {
        font.size = static_cast<int>(*w);
    } else if (ini.Has(kItemsSection, prefix + "_fnts")) {
        font.size = kFallbackFontSize;
    }
}

// An empty or missing name keeps the current one, so a file cannot clear a font name.
void ReadFontName(const IniDocument& ini, const std::string& key, SchemeFont& font) {
    const std::string name = ini.ReadString(kItemsSection, key);
    if (!name.empty()) font.name = name;
}

}  // namespace

tchatcolors BuiltInScheme() {
    tchatcolors s;
    s.name = std::string(kClassicSchemeName);
    for (int n = 1; n <= kSchemeElements; ++n) {
        const BuiltInItem& b = kClassicItems[n - 1];
        SchemeItem& item = s.item(n);
        item.hasText = b.hasText;
        item.hasBackground = true;
        item.background = b.background;
        item.font = {std::string(b.font), b.size, b.color, b.style};
    }
    // All three buttons get the same font name and size 8; only their gradient pair differs.
    for (int k = 0; k < 3; ++k)
        s.buttons[k] = {kClassicButtons[k][0], kClassicButtons[k][1], {std::string(kMsSansSerif), 8, 0, 0}};
    return s;
}

// The words are joined with no separator: style 5 (kBold | kUnderline) gives "fsBoldfsUnderline".
// ParseStyleWords reads that back because it searches for each word anywhere in the text.
std::string StyleWords(std::uint8_t style) {
    std::string out;
    for (const StyleWord& w : kStyleWords)
        if (style & w.bit) out.append(w.word);
    return out;
}

std::uint8_t ParseStyleWords(std::string_view value) {
    std::uint8_t style = 0;
    for (const StyleWord& w : kStyleWords)
        if (value.find(w.word) != std::string_view::npos) style |= w.bit;
    return style;
}

GradientKind GradientKindOf(std::string_view componentName) {
    if (componentName.empty()) return GradientKind::Other;
    // Only the first letter counts, and case matters: "OkBtn" gives Ok, while "okBtn" or an empty
    // name gives Other.
    if (componentName[0] == 'O') return GradientKind::Ok;
    if (componentName[0] == 'C') return GradientKind::Cancel;
    return GradientKind::Other;
}

tchatcolors LoadScheme(const std::filesystem::path& file) {
    tchatcolors s = BuiltInScheme();
    const IniDocument ini = IniDocument::Load(file);
    const std::string name = ini.ReadString("Colors", "Name");
    if (!name.empty()) s.name = name;
    for (int n = 1; n <= kSchemeElements; ++n) {
        // Which elements show text and background is fixed by the element,
        // whatever a file says about it.
        SchemeItem& item = s.item(n);
        const std::string p = std::to_string(n);
        ReadColour(ini, p + "_clgr", item.background);
        // Elements without text read only their background; any font keys for them in the file are
        // ignored.
        if (!item.hasText) continue;
        ReadFontName(ini, p + "_fntn", item.font);
        ReadColour(ini, p + "_fntc", item.font.color);
        ReadElementSize(ini, p, item.font);
        // A numeric _fnts still replaces the style, with 0 because it holds no words, after
        // ReadElementSize has taken it as the size.
        if (ini.Has(kItemsSection, p + "_fnts")) item.font.style = ParseStyleWords(ini.ReadString(kItemsSection, p + "_fnts"));
    }
    for (int k = 0; k < 3; ++k) {
        SchemeButton& b = s.buttons[k];
        const std::string p(kButtonPrefixes[k]);
        ReadColour(ini, p + "Cl1", b.start);
        ReadColour(ini, p + "Cl2", b.end);
        ReadFontName(ini, p + "fntName", b.font);
        ReadColour(ini, p + "fntColor", b.font.color);
        // Buttons have no _fnts fallback; only a valid fntSize changes the size.
        if (const auto v = Number(ini.ReadString(kItemsSection, p + "fntSize")); ValidSize(v)) b.font.size = static_cast<int>(*v);
        if (ini.Has(kItemsSection, p + "fntStyle")) b.font.style = ParseStyleWords(ini.ReadString(kItemsSection, p + "fntStyle"));
    }
    return s;
}

bool SaveScheme(const std::filesystem::path& file, const tchatcolors& s) {
    // Starts from an empty document, so keys the file held besides these are not kept.
    IniDocument ini;
    ini.WriteString("Colors", "Name", s.name);
    for (int n = 1; n <= kSchemeElements; ++n) {
        const SchemeItem& item = s.item(n);
        const std::string p = std::to_string(n);
        // _txt and _bck are written for every element, although LoadScheme takes both from the
        // built-in scheme.
        ini.WriteBool(kItemsSection, p + "_txt", item.hasText);
        ini.WriteBool(kItemsSection, p + "_bck", item.hasBackground);
        ini.WriteInt(kItemsSection, p + "_clgr", item.background);
        ini.WriteString(kItemsSection, p + "_fntn", item.font.name);
        ini.WriteString(kItemsSection, p + "_fnts", StyleWords(item.font.style));
        ini.WriteInt(kItemsSection, p + "_fntsize", item.font.size);
        ini.WriteInt(kItemsSection, p + "_fntc", item.font.color);
    }
    for (int k = 0; k < 3; ++k) {
        const SchemeButton& b = s.buttons[k];
        const std::string p(kButtonPrefixes[k]);
        ini.WriteInt(kItemsSection, p + "Cl1", b.start);
        ini.WriteInt(kItemsSection, p + "Cl2", b.end);
        ini.WriteString(kItemsSection, p + "fntName", b.font.name);
        ini.WriteInt(kItemsSection, p + "fntSize", b.font.size);
        ini.WriteInt(kItemsSection, p + "fntColor", b.font.color);
        ini.WriteString(kItemsSection, p + "fntStyle", StyleWords(b.font.style));
    }
    std::error_code ec;
    // A failure to create the folder is not reported here; the result of ini.Save decides the
    // return value.
    std::filesystem::create_directories(file.parent_path(), ec);
    return ini.Save(file);
}

std::vector<SchemeEntry> ListSchemes(const std::filesystem::path& colorsFolder) {
    std::vector<SchemeEntry> found;
    for (const std::filesystem::path& file : IniFilesIn(colorsFolder, kMaxSchemes)) {
        // The file name is turned into 1251 text so it compares with the colorscheme setting and
        // SchemePath can turn it back into a path.
        const std::string name = text::Utf8ToCp1251(file.filename().string());
        const std::string title = ReadIniString(file, "Colors", "Name");
        found.push_back({name, title.empty() ? name : title});
    }
    return found;
}

std::filesystem::path SchemePath(const std::filesystem::path& colorsFolder, std::string_view fileName) {
    return FileInFolder(colorsFolder, fileName);
}

tchatcolors ChooseStartupScheme(const std::filesystem::path& colorsFolder, ClientSettings& settings,
                                bool& settingsChanged) {
    settingsChanged = false;
    std::error_code ec;
    const std::filesystem::path classic = SchemePath(colorsFolder, kClassicSchemeFile);
    const std::filesystem::path chosen = SchemePath(colorsFolder, settings.colorscheme);
    // Both files must exist: an existing chosen file alone still sends control to the default
    // branch when the classic file is missing. An empty or unsafe colorscheme makes chosen empty
    // and takes the same branch.
    if (!chosen.empty() && std::filesystem::exists(classic, ec) && std::filesystem::is_regular_file(chosen, ec))
        return LoadScheme(chosen);
    // SetDefaultScheme.
    tchatcolors scheme = BuiltInScheme();
    // Writing the built-in scheme here means the classic file exists on the next start, so the
    // first test can pass then.
    SaveScheme(classic, scheme);
    // settingsChanged is set only when the stored name actually changes, so the caller is asked to
    // save only then.
    if (settings.colorscheme != kClassicSchemeFile) {
        settings.colorscheme = std::string(kClassicSchemeFile);
        settingsChanged = true;
    }
    return scheme;
}

}  // namespace quorix::client
