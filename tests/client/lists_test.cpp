// Window placement strings, favourite channels, the bad-word filter and the
// command history.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/command_history.h"
#include "client/settings/bad_words.h"
#include "client/settings/favorites.h"
#include "client/settings/window_placement.h"
#include "common/ini_file.h"
#include "common/secrets.h"

namespace quorix::client {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using State = WindowPlacement::State;

// Braced placements list state, left, top, width, height, side and notes in that order.
TEST(WindowPlacement, ParsesEveryForm) {
    // A state word alone leaves the rectangle at 0, 0, 100, 100 and sets neither side nor notes.
    EXPECT_EQ(ParsePlacement("maximized"), (WindowPlacement{State::Maximized, 0, 0, 100, 100, std::nullopt, std::nullopt}));
    EXPECT_EQ(ParsePlacement("maximized s:180").side, 180);
    EXPECT_EQ(ParsePlacement("minimized n:40").notes, 40);
    const WindowPlacement p = ParsePlacement("x:10 y:20 w:640 h:480 s:126");
    EXPECT_EQ(p.state, State::Normal);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 20);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.side, 126);
    // Missing values take 0, 0, 100, 100.
    EXPECT_EQ(ParsePlacement("x:5"), (WindowPlacement{State::Normal, 5, 0, 100, 100, std::nullopt, std::nullopt}));
    // Text with no known token gives a default-constructed placement.
    EXPECT_EQ(ParsePlacement("garbage"), WindowPlacement{});
}

// The kind decides the extra value written: none for Main, s: for Server and Channel, n: for
// Private, even when the placement carries both.
TEST(WindowPlacement, FormatsPerWindowKind) {
    WindowPlacement normal{State::Normal, 10, 20, 640, 480, 180, 40};
    EXPECT_EQ(FormatPlacement(PlacementKind::Main, normal), "x:10 y:20 w:640 h:480");
    EXPECT_EQ(FormatPlacement(PlacementKind::Server, normal), "x:10 y:20 w:640 h:480 s:180");
    EXPECT_EQ(FormatPlacement(PlacementKind::Private, normal), "x:10 y:20 w:640 h:480 n:40");
    WindowPlacement max{State::Maximized, 0, 0, 1, 1, 180, std::nullopt};
    // A maximized window writes no coordinates, only the state word and the side value its kind
    // keeps.
    EXPECT_EQ(FormatPlacement(PlacementKind::Server, max), "maximized s:180");
    WindowPlacement min{State::Minimized, 0, 0, 1, 1, 90, std::nullopt};
    // A minimized Server window drops s: while a minimized Channel keeps it, so the kind decides
    // this per state too.
    EXPECT_EQ(FormatPlacement(PlacementKind::Server, min), "minimized");
    EXPECT_EQ(FormatPlacement(PlacementKind::Channel, min), "minimized s:90");
}

TEST(WindowPlacement, StoredPerCaptionInSettingsTmp) {
    TempDir dir;
    const auto file = dir.path() / "settings.tmp";
    // A missing file gives no placement at all rather than a default one.
    EXPECT_FALSE(ReadPlacement(file, "#lobby").has_value());
    ASSERT_TRUE(WritePlacement(file, "#lobby", PlacementKind::Channel, {State::Normal, 1, 2, 300, 200, 126, std::nullopt}));
    // The string goes to the [windows] section under the window's caption as key.
    EXPECT_EQ(ReadIniString(file, "windows", "#lobby"), "x:1 y:2 w:300 h:200 s:126");
    EXPECT_EQ(ReadPlacement(file, "#lobby")->width, 300);
}

TEST(Favorites, KeysAreProtectedAndJoinCommandsBuilt) {
    TempDir dir;
    secrets::Protector protector(dir.path() / "key");
    Favorites f;
    // Entries hold name, topic and key; an empty topic or key is allowed.
    ASSERT_TRUE(f.Add({"chat", "", ""}));
    ASSERT_TRUE(f.Add({"club", "our club", "pw1"}));
    // A duplicate name is refused by the name alone, whatever its topic and key.
    EXPECT_FALSE(f.Add({"chat", "x", "y"})) << "name exists";
    const auto file = dir.path() / "favorite.ini";
    // With a Protector the key is stored protected, so the plain "pw1" must not appear anywhere in
    // the file.
    ASSERT_TRUE(f.Save(file, &protector));
    EXPECT_EQ(ReadFile(file).find("pw1"), std::string::npos);

    Favorites back;
    // Loading with a protector built on the same key file restores the plain key.
    back.Load(file, &protector);
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[1], (FavoriteChannel{"club", "our club", "pw1"}));
    EXPECT_EQ(FavoriteJoinCommand(back.entries()[0]), "/join chat");
    // "$key=" is added only for a non-empty key, "$topic=" only for a non-empty topic, and the key
    // always comes first.
    EXPECT_EQ(FavoriteJoinCommand(back.entries()[1]), "/join club $key=pw1 $topic=our club");
    EXPECT_EQ(FavoriteJoinCommand({"news", "daily", ""}), "/join news $topic=daily");

    back.Remove("chat");
    EXPECT_EQ(back.Find("club"), 1);
    // -1 marks a name that is no longer listed.
    EXPECT_EQ(back.Find("chat"), -1);
}

TEST(Favorites, ClearTextKeyFromAnOlderFileIsKept) {
    TempDir dir;
    // The file has a count and numbered name, topic and key entries, the key written as plain
    // text.
    WriteFile(dir.path() / "favorite.ini", "[CHANNELS]\nCount=1\n1_name=a\n1_topic=\n1_key=plainkey\n");
    secrets::Protector protector(dir.path() / "key");
    Favorites f;
    f.Load(dir.path() / "favorite.ini", &protector);
    // A key that is not in protected form is loaded as it stands.
    EXPECT_EQ(f.entries().at(0).key, "plainkey");
}

// One filter run: mode, input text, expected output and whether any word was replaced.
struct FilterCase {
    int mode;
    const char* input;
    const char* expected;
    bool replaced;
};

// Matching is whole-word and ignores case; mode 0 leaves the text alone, 1 puts the given
// replacement, 2 a single "*", 3 nothing.
TEST(BadWordFilter, ModesAndWordSplitting) {
    BadWordList list;
    list.SetWords({"badword", "mist", "bad", "\xEF\xEB\xEE\xF5\xEE"});  // a 1251 word
    const FilterCase cases[] = {
        {1, "hello,BADWORD!", "hello,<censored>!", true},
        {2, "hello,BADWORD!", "hello,*!", true},
        {3, "hello,BADWORD!", "hello,!", true},
        {2, "bad1word", "*1word", true},             // digits split words
        {2, "Mist and MIST", "* and *", true},
        {2, "misty", "misty", false},
        // Texts are UTF-8 and fold as 1251 folds: upper-case Cyrillic matches
        // the listed 1251 word; a word of other letters stays as it is.
        {2, "it's \u041F\u041B\u041E\u0425\u041E.", "it's *.", true},
        {2, "\u043F\u043B\u043E\u0445\u043E\u00E9 \U0001F600bad", "\u043F\u043B\u043E\u0445\u043E\u00E9 \U0001F600bad", false},
        {2, "\"bad\"", "\"bad\"", false},            // quotes are word characters
        {0, "bad", "bad", false},
        {2, "", "", false},
    };
    for (const FilterCase& c : cases) {
        // The replacement text passed here is used only in mode 1.
        const auto r = list.Filter(c.input, c.mode, "<censored>");
        EXPECT_EQ(r.text, c.expected) << c.input << " mode " << c.mode;
        EXPECT_EQ(r.replaced, c.replaced) << c.input;
    }
}

TEST(BadWordFilter, ListFileDropsEmptyLines) {
    TempDir dir;
    // Load accepts both CRLF and LF line ends and drops the empty line between them.
    WriteFile(dir.path() / "badwords.dat", "one\r\n\r\ntwo\n");
    BadWordList list;
    list.Load(dir.path() / "badwords.dat");
    EXPECT_EQ(list.words(), (std::vector<std::string>{"one", "two"}));
    ASSERT_TRUE(list.Save(dir.path() / "out.dat"));
    // Save ends every word with CRLF.
    EXPECT_EQ(ReadFile(dir.path() / "out.dat"), "one\r\ntwo\r\n");
}

// A typed word is lower-cased and added unless the list holds it in any
// case (an imported list keeps its capitals).
TEST(BadWordFilter, AddingAWordIgnoresCase) {
    // "Mist" is listed with a capital, as an imported list may have it.
    const std::vector<std::string> listed = {"Mist", "fog"};
    struct Case {
        const char* typed;
        std::optional<std::string> added;
    };
    const Case cases[] = {
        {"MIST", std::nullopt}, {"mist", std::nullopt}, {"Fog", std::nullopt},
        {"Rain", "rain"},       {"\xC4\xCE\xC6\xC4\xDC", "\xE4\xEE\xE6\xE4\xFC"},  // 1251 capitals
        {"", std::nullopt},
    };
    // BadWordToAdd returns the lower-cased word, or nullopt when the word is empty or listed in
    // any case.
    for (const Case& c : cases) EXPECT_EQ(BadWordToAdd(listed, c.typed), c.added) << c.typed;
    // A list already holding kMaxBadWords entries takes no new word, even one not listed.
    EXPECT_EQ(BadWordToAdd(std::vector<std::string>(kMaxBadWords, "w"), "new"), std::nullopt);
}

TEST(BadWordFilter, UnreadableListFileIsReported) {
    TempDir dir;
    // A folder in place of the list file cannot be read as one.
    std::filesystem::create_directories(dir.path() / "folder.dat");
    BadWordList list;
    // Load reports failure with false and leaves the list empty, as it does for a missing file.
    EXPECT_FALSE(list.Load(dir.path() / "folder.dat"));
    EXPECT_TRUE(list.words().empty());
    EXPECT_FALSE(list.Load(dir.path() / "missing.dat"));
}

TEST(CommandHistory, SameLineMovesToTheEnd) {
    CommandHistory h;
    h.Add("/ping");
    h.Add("/clist");
    h.Add("/ping");
    EXPECT_EQ(h.entries(), (std::vector<std::string>{"/clist", "/ping"}));
    // The cursor is one past the newest entry in a count from 1: two entries give 3.
    EXPECT_EQ(h.cursor(), 3);
}

TEST(CommandHistory, UpAndDownWrapAround) {
    CommandHistory h;
    // With an empty history both directions return nothing.
    EXPECT_FALSE(h.Up().has_value());
    EXPECT_FALSE(h.Down().has_value());
    h.Add("/one");
    EXPECT_EQ(h.Up(), "/one");
    EXPECT_EQ(h.Up(), "/one") << "one entry: the same every time";
    h.Add("/two");
    h.Add("/three");
    // Each Add moves the cursor past the newest again, so Up restarts from "/three".
    EXPECT_EQ(h.Up(), "/three");
    EXPECT_EQ(h.Up(), "/two");
    EXPECT_EQ(h.Up(), "/one");
    // Up from the oldest wraps round to the newest.
    EXPECT_EQ(h.Up(), "/three");
    // Down from the newest wraps to the oldest.
    EXPECT_EQ(h.Down(), "/one");
    EXPECT_EQ(h.Down(), "/two");
    h.ResetCursor();
    EXPECT_EQ(h.Down(), "/one") << "beyond the newest wraps to the oldest";
}

TEST(CommandHistory, KeepsTheNewestHundredAndSurvivesRestart) {
    TempDir dir;
    CommandHistory h;
    for (int i = 0; i < 105; ++i) h.Add("/cmd" + std::to_string(i));
    // Only the newest kMaxHistory lines are kept: 105 adds drop "/cmd0" to "/cmd4".
    EXPECT_EQ(h.entries().size(), kMaxHistory);
    EXPECT_EQ(h.entries().front(), "/cmd5");
    ASSERT_TRUE(h.Save(dir.path() / "history.tmp"));
    CommandHistory back;
    back.Load(dir.path() / "history.tmp");
    EXPECT_EQ(back.entries(), h.entries());
    // Load also places the cursor past the newest: a hundred entries give 101.
    EXPECT_EQ(back.cursor(), 101);
}

}  // namespace
}  // namespace quorix::client
