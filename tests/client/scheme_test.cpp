// Colour schemes: the built-in scheme, the file round trip, style words,
// button kinds, bad files, the list and the choice at start-up.

#include <gtest/gtest.h>

#include "client/settings/client_settings.h"
#include "client/settings/color_scheme.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/temp_files.h"
#include "common/temp_folder.h"

namespace quorix::client {
namespace {

// BuiltInScheme returns fixed values, reached by item constant or gradient kind. The main
// background item has no text and a default font. Every item has a background.
TEST(ColorScheme, BuiltInValues) {
    const tchatcolors s = BuiltInScheme();
    EXPECT_EQ(s.name, "Quorix classic");
    EXPECT_EQ(s.item(kPrivateNotes).background, 15793150);
    EXPECT_EQ(s.item(kPrivateNotes).font, (SchemeFont{"Arial", 8, 384, kBold}));
    EXPECT_EQ(s.item(kServerInput).font, (SchemeFont{"Tahoma", 9, 8453888, kBold}));
    EXPECT_EQ(s.item(kChannelTopic).font.color, 16777215);
    EXPECT_FALSE(s.item(kMainBackground).hasText);
    EXPECT_EQ(s.item(kMainBackground).background, 8421503);
    EXPECT_EQ(s.item(kMainBackground).font, SchemeFont{});
    for (const SchemeItem& item : s.items) EXPECT_TRUE(item.hasBackground);
    EXPECT_EQ(s.button(GradientKind::Cancel).start, 13092807);
    EXPECT_EQ(s.button(GradientKind::Other).end, 12632255);
}

// ParseStyleWords accepts words glued together in any order and gives 0 for unknown text.
// StyleWords always writes them in the order bold, underline, italic, strike-out, and writes
// nothing for 0. Among the names shown, only "OkBtn" and "CancelButton1" map to their own kinds;
// the rest, including empty, are Other.
TEST(ColorScheme, StyleWordsAndButtonKinds) {
    EXPECT_EQ(ParseStyleWords("fsItalicfsBold"), kBold | kItalic);
    EXPECT_EQ(StyleWords(kBold | kItalic), "fsBoldfsItalic");
    EXPECT_EQ(StyleWords(kBold | kItalic | kUnderline | kStrikeOut), "fsBoldfsUnderlinefsItalicfsStrikeOut");
    EXPECT_EQ(StyleWords(0), "");
    EXPECT_EQ(ParseStyleWords("nonsense"), 0);
    EXPECT_EQ(GradientKindOf("OkBtn"), GradientKind::Ok);
    EXPECT_EQ(GradientKindOf("CancelButton1"), GradientKind::Cancel);
    EXPECT_EQ(GradientKindOf("GradBtn4"), GradientKind::Other);
    EXPECT_EQ(GradientKindOf(""), GradientKind::Other);
}

// TempFiles supplies dir_ and Write for a scratch folder.
class SchemeFiles : public testing::TempFiles {};

// Saving and loading must give an equal scheme. That includes a 1251 display name and a background
// with its high bit set, stored through a negative int32. The styles are written as style words,
// under "11_fnts" for the item and "OkBtnfntStyle" for the button.
TEST_F(SchemeFiles, RoundTripKeepsEveryValue) {
    tchatcolors s = BuiltInScheme();
    s.name = "\xCD\xEE\xF7\xFC";  // Cyrillic display name
    s.item(kChannelText).background = 0x102030;
    s.item(kChannelInput).font = {"Courier New", 14, 0x0000FF, kItalic | kStrikeOut};
    s.button(GradientKind::Ok) = {1, 2, {"Tahoma", 11, 3, kUnderline}};
    s.item(kTextLabels).background = static_cast<std::int32_t>(0x8000000F);  // a system colour
    ASSERT_TRUE(SaveScheme(dir_ / "night.ini", s));
    EXPECT_EQ(LoadScheme(dir_ / "night.ini"), s);
    EXPECT_EQ(ReadIniString(dir_ / "night.ini", "Items", "11_fnts"), "fsItalicfsStrikeOut");
    EXPECT_EQ(ReadIniString(dir_ / "night.ini", "Items", "OkBtnfntStyle"), "fsUnderline");
}

// A bad value replaces only its own field with the built-in one: letters or an empty string for a
// colour, out-of-range numbers, a negative font colour, an empty font name, a zero size, a
// fractional button colour. An item without text ignores every text key in the file.
TEST_F(SchemeFiles, OlderFilesAndBadValuesKeepBuiltIns) {
    // Style words under "_fnts" and no size key: size 8. A number there is a size.
    const tchatcolors s = LoadScheme(Write("old.ini",
        "[Colors]\r\nName=Old\r\n[Items]\r\n5_fnts=fsItalicfsBold\r\n5_fntn=Verdana\r\n11_fnts=12\r\n"
        "10_clgr=abc\r\n8_clgr=99999999\r\n9_clgr=\r\n6_fntc=-5\r\n13_fntn=\r\n2_fntsize=500\r\n"
        "OkBtnCl1=1.5\r\nOkBtnfntSize=0\r\n3_txt=1\r\n3_fntn=Arial\r\n"));
    const tchatcolors classic = BuiltInScheme();
    EXPECT_EQ(s.name, "Old");
    EXPECT_EQ(s.item(kPrivateInput).font, (SchemeFont{"Verdana", 8, 0, kBold | kItalic}));
    EXPECT_EQ(s.item(kChannelInput).font.size, 12);
    EXPECT_EQ(s.item(kChannelText).background, classic.item(kChannelText).background);
    EXPECT_EQ(s.item(kServerWindow).background, classic.item(kServerWindow).background);
    EXPECT_EQ(s.item(kServerChannels).background, classic.item(kServerChannels).background);
    EXPECT_EQ(s.item(kServerInput).font.color, classic.item(kServerInput).font.color);
    EXPECT_EQ(s.item(kTextLabels).font.name, "MS Sans Serif");
    EXPECT_EQ(s.item(kPrivateNotes).font.size, 8);
    EXPECT_EQ(s.button(GradientKind::Ok), classic.button(GradientKind::Ok));
    EXPECT_EQ(s.item(kPrivateTools), classic.item(kPrivateTools));  // no text, whatever the file says

    // Empty, binary and key-without-value files all load as the built-in scheme. The name is
    // copied over first so that only the rest is compared.
    for (const char* content : {"", "\xFF\xFE\x00\x01garbage", "[Items]\r\n1_clgr"}) {
        tchatcolors bad = LoadScheme(Write("bad.ini", content));
        bad.name = classic.name;
        EXPECT_EQ(bad, classic);
    }
    EXPECT_EQ(LoadScheme(dir_ / "missing.ini"), classic);
}

// Only ".ini" files are listed, sorted by file name. The title is the [Colors] Name, or the file
// name when there is none.
TEST_F(SchemeFiles, ListShowsNamesOrFileNames) {
    Write("b.ini", "[Colors]\r\nName=Bright\r\n");
    Write("a.ini", "[Items]\r\n");
    Write("c.txt", "");
    const auto list = ListSchemes(dir_.path());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fileName, "a.ini");
    EXPECT_EQ(list[0].title, "a.ini");
    EXPECT_EQ(list[1].title, "Bright");
    // Adding 120 files beyond the first two shows the list is cut at kMaxSchemes.
    for (int i = 0; i < 120; ++i) Write("s" + std::to_string(100 + i) + ".ini", "");
    EXPECT_EQ(ListSchemes(dir_.path()).size(), static_cast<std::size_t>(kMaxSchemes));
}

// Each case rebuilds the Colors folder and checks which scheme start-up picks, the setting it
// leaves, and whether it changed that setting. An empty setting, a deleted file, a missing classic
// file or a path leading outside the folder each fall back to the classic scheme.
TEST_F(SchemeFiles, StartUpChoice) {
    const std::filesystem::path colors = dir_ / "Colors";  // created when missing
    struct Case {
        const char* colorscheme;
        bool classicExists, chosenExists;
        const char* expectName;
        const char* expectSetting;
        bool changed;
    };
    const Case cases[] = {
        {"", false, false, "Quorix classic", "Quorix classic.ini", true},
        {"Night.ini", true, true, "Night", "Night.ini", false},
        {"Night.ini", true, false, "Quorix classic", "Quorix classic.ini", true},  // deleted file
        {"Night.ini", false, true, "Quorix classic", "Quorix classic.ini", true},  // classic missing
        {"../Night.ini", true, true, "Quorix classic", "Quorix classic.ini", true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(colors);
        std::filesystem::create_directories(colors);
        tchatcolors night = BuiltInScheme();
        night.name = "Night";
        if (c.chosenExists) {
            SaveScheme(colors / "Night.ini", night);
            // A copy is also saved outside the folder, so the "../Night.ini" case has a real file
            // it must still refuse.
            SaveScheme(dir_ / "Night.ini", night);
        }
        // A stale classic file. Whenever the choice changes, this file must be rewritten with the
        // built-in values.
        if (c.classicExists) Write("Colors/Quorix classic.ini", "[Colors]\r\nName=stale\r\n");
        ClientSettings settings;
        settings.colorscheme = c.colorscheme;
        bool changed = false;
        const tchatcolors chosen = ChooseStartupScheme(colors, settings, changed);
        EXPECT_EQ(chosen.name, c.expectName) << c.colorscheme;
        EXPECT_EQ(settings.colorscheme, c.expectSetting) << c.colorscheme;
        EXPECT_EQ(changed, c.changed) << c.colorscheme;
        // Checks that rewrite: the stale name must be gone.
        if (c.changed) EXPECT_EQ(LoadScheme(colors / "Quorix classic.ini"), BuiltInScheme()) << c.colorscheme;
    }
    // With no Colors folder at all, start-up creates it and writes the classic file.
    std::filesystem::remove_all(colors);
    ClientSettings settings;
    bool changed = false;
    ChooseStartupScheme(colors, settings, changed);
    EXPECT_TRUE(std::filesystem::exists(colors / "Quorix classic.ini"));
}

}  // namespace
}  // namespace quorix::client
