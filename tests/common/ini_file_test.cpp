/*
 * Tests the INI layer at two levels. IniDocument parsing and reading must match section and key
 * names ignoring case and spaces, let the first duplicate key win, merge a section named twice,
 * skip malformed lines and cut values at 2047 bytes. ReadInt takes a whole decimal or hex value or
 * falls back, and ReadBool builds on it. Writing changes only the target line or adds one, keeps
 * other lines byte for byte and ends every line with CR LF. The file functions refuse to replace
 * an unreadable file and leave no temporary behind.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "temp_folder.h"

namespace quorix {
namespace {

struct ReadCase {
    const char* name;
    std::string content, section, key;
    std::string expected;  // "<fallback>" when the key must not be found
};

// Test names show the case, not a byte dump of it.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsValue) {
    const ReadCase& c = GetParam();
    // The fallback text cannot come from these inputs, so getting it back proves the key was not
    // found; an empty value returns "" instead.
    EXPECT_EQ(IniDocument::Parse(c.content).ReadString(c.section, c.key, "<fallback>"), c.expected);
}

// Notable cases: lines before any section belong to none; [a] and a later [A] are one section, so
// k=2 is found; a key in another section is not seen; the first of k and K wins; a value of 3000
// bytes reads back as 2047.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"CrLf", "[network]\r\nPort=2004\r\n", "network", "Port", "2004"},
        ReadCase{"NamesIgnoreCase", "[Network]\nPORT=2004\n", "NETWORK", "port", "2004"},
        ReadCase{"SpacesTrimmed", "  [ user ]  \n  Nickname  =  \xC2\xE0\xF1\xFF  \n", "user", "Nickname",
                 "\xC2\xE0\xF1\xFF"},
        ReadCase{"CyrillicBytesKept", "[u]\nk=\xA8\xB8\x98\xFF\x01\n", "u", "k", "\xA8\xB8\x98\xFF\x01"},
        ReadCase{"EqualsInValue", "[a]\nk=x=y\n", "a", "k", "x=y"},
        ReadCase{"EmptyValue", "[a]\nk=\n", "a", "k", ""},
        ReadCase{"MissingKey", "[a]\nk=1\n", "a", "other", "<fallback>"},
        ReadCase{"MissingSection", "[a]\nk=1\n", "b", "k", "<fallback>"},
        ReadCase{"LinesBeforeSectionIgnored", "k=1\n[a]\nx=2\n", "a", "k", "<fallback>"},
        ReadCase{"KeyOfOtherSection", "[a]\nk=1\n[b]\nx=2\n", "b", "k", "<fallback>"},
        ReadCase{"CommentIsNoKey", "[a]\n;k=1\n", "a", ";k", "<fallback>"},
        ReadCase{"FirstDuplicateWins", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        ReadCase{"SectionNamedTwice", "[a]\nx=1\n[b]\n[A]\nk=2\n", "a", "k", "2"},
        ReadCase{"GarbageLinesSkipped",
                 std::string("[a]\nno equals sign\n\x01\x02\xFF\n=orphan\n[broken\nk=v\n") +
                     std::string("\0\0\n", 3), "a",
                 "k", "v"},
        ReadCase{"NoFinalLineBreak", "[a]\nk=last", "a", "k", "last"},
        ReadCase{"LongValueCut", "[a]\nk=" + std::string(3000, 'x') + "\n", "a", "k",
                 std::string(2047, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntCase { const char* value; int64_t expected; };
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class IniReadInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniReadInt, ParsesOrFallsBack) {
    const auto doc = IniDocument::Parse(std::string("[a]\nk=") + GetParam().value + "\n");
    // No case expects -777 as a real value, so getting it back marks a rejected value.
    EXPECT_EQ(doc.ReadInt("a", "k", -777), GetParam().expected) << GetParam().value;
}

// Hex takes 0x or 0X, with any sign before the prefix. The whole trimmed value must be a number,
// so "12abc", "1.5", "0x" and "--1" fall back, as does a decimal past int64. Sixteen hex digits
// are read as a 64-bit word before the sign is applied: 0xFFFFFFFFFFFFFFFF is -1, and negating it
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadInt,
    ::testing::Values(IntCase{"2004", 2004}, IntCase{"-5", -5}, IntCase{"+7", 7}, IntCase{" 42 ", 42},
                      IntCase{"0x1F", 31}, IntCase{"0XfF", 255}, IntCase{"0x00FF8000", 0xFF8000},
                      IntCase{"-0x10", -16}, IntCase{"0", 0}, IntCase{"", -777}, IntCase{"12abc", -777},
                      IntCase{"1.5", -777}, IntCase{"0x", -777}, IntCase{"0xG1", -777},
                      IntCase{"--1", -777}, IntCase{"99999999999999999999", -777},
                      IntCase{"yes", -777},
                      // The sign of a 16-digit word: no overflow of the smallest value
                      // (undefined behaviour before, seen under the sanitizer).
                      IntCase{"-0x8000000000000000", INT64_MIN}, IntCase{"0xFFFFFFFFFFFFFFFF", -1},
                      IntCase{"-0xFFFFFFFFFFFFFFFF", 1}));

// ReadBool goes through the integer reader: any nonzero value is true, 0x0 is false, and a value
// that is not an integer gives the default.
TEST(IniReadBool, AnyNonZeroIntegerIsTrue) {
    const auto doc = IniDocument::Parse("[o]\none=1\nzero=0\ntwo=2\nminus=-1\nhexzero=0x0\nword=yes\n");
    EXPECT_TRUE(doc.ReadBool("o", "one", false));
    EXPECT_FALSE(doc.ReadBool("o", "zero", true));
    EXPECT_TRUE(doc.ReadBool("o", "two", false));
    EXPECT_TRUE(doc.ReadBool("o", "minus", false));
    EXPECT_FALSE(doc.ReadBool("o", "hexzero", true));
    EXPECT_TRUE(doc.ReadBool("o", "word", true));    // not an integer: default
    EXPECT_FALSE(doc.ReadBool("o", "word", false));
    EXPECT_TRUE(doc.ReadBool("o", "missing", true));
}

struct WriteCase {
    const char* name;
    std::string before, section, key, value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, KeepsEverythingElse) {
    const WriteCase& c = GetParam();
    IniDocument doc = IniDocument::Parse(c.before);
    // Serialize ends every line with CR LF, whatever the input used.
    doc.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(doc.Serialize(), c.after);
}

// A replaced key keeps its spelling K and its place. A new key follows the last line of its
// section, before the blank line. A new section is added after a blank line. An unchanged value
// keeps its line's spacing. CR and LF in a value each become a space: "a\r\n[B]\nx=1" turns into
// "a  [B] x=1". A key holding '=' would read back split at the sign, so that write is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"EmptyFile", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"ReplaceInPlace", "; top\n[A]\nx=1\nK=old\ny=2\n\n[B]\nz=3\n", "a", "k", "new",
                  "; top\r\n[A]\r\nx=1\r\nK=new\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        WriteCase{"NewKeyEndsItsSection", "[A]\nx=1\n\n[B]\nz=3\n", "A", "new", "5",
                  "[A]\r\nx=1\r\nnew=5\r\n\r\n[B]\r\nz=3\r\n"},
        WriteCase{"NewSectionAtEnd", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        WriteCase{"UntouchedLinesByteExact", "[A]\n  x = 1 \nk=\xC0\xFF\x98\n", "A", "y", "2",
                  "[A]\r\n  x = 1 \r\nk=\xC0\xFF\x98\r\ny=2\r\n"},
        WriteCase{"SameValueKeepsLine", "[A]\n k = v \n", "a", "K", "v", "[A]\r\n k = v \r\n"},
        WriteCase{"RawValueBytes", "[A]\n", "A", "k", "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8",
                  "[A]\r\nk=\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\r\n"},
        WriteCase{"GarbageKept", "\x01junk\n[A]\nno equals\n", "A", "k", "v",
                  "\x01junk\r\n[A]\r\nno equals\r\nk=v\r\n"},
        WriteCase{"LineBreakCannotInject", "[A]\n", "A", "k", "a\r\n[B]\nx=1",
                  "[A]\r\nk=a  [B] x=1\r\n"},
        WriteCase{"KeyThatCannotBeReadBackIgnored", "[A]\n", "A", "a=b", "v", "[A]\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniDocument, ListsAndErasesSections) {
    // x=0 comes before any section and belongs to none; [A] and [a] are one section.
    IniDocument doc = IniDocument::Parse("x=0\n[A]\nk1=1\n[b]\nk=2\n[a]\nK1=3\nk2=4\n");
    // Each section is listed once, in first-seen order and first spelling.
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"A", "b"}));
    // Keys come from both blocks; K1 repeats k1 and appears once under its first spelling.
    EXPECT_EQ(doc.Keys("a"), (std::vector<std::string>{"k1", "k2"}));
    doc.WriteInt("b", "n", -12);
    doc.WriteBool("b", "f", true);
    EXPECT_EQ(doc.ReadInt("B", "N", 0), -12);
    // WriteBool stores true as "1".
    EXPECT_EQ(doc.ReadString("b", "f"), "1");
    doc.EraseSection("A");
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"b"}));
    // Erasing A removes both of its blocks, so k2 from the [a] block goes too.
    EXPECT_FALSE(doc.Has("a", "k2"));
    EXPECT_TRUE(doc.Has("b", "k"));
}

TEST(IniFile, WritesThroughFileAndReadsBack) {
    testing::TempFolder temp;
    const auto file = temp / "sub/settings.tmp";  // folder made on first write
    // A missing file gives the default.
    EXPECT_EQ(ReadIniString(file, "windows", "Main", "none"), "none");
    ASSERT_TRUE(WriteIniString(file, "windows", "Main", "x:10 y:20 w:640 h:480"));
    ASSERT_TRUE(WriteIniString(file, "windows", "#\xEA\xE0\xED\xE0\xEB", "maximized s:180"));
    // Names match ignoring case, so this replaces Main, and the file keeps the first spellings
    // [windows] and Main.
    ASSERT_TRUE(WriteIniString(file, "WINDOWS", "main", "minimized"));
    EXPECT_EQ(ReadIniString(file, "Windows", "MAIN"), "minimized");
    EXPECT_EQ(ReadIniString(file, "windows", "#\xEA\xE0\xED\xE0\xEB"), "maximized s:180");
    EXPECT_EQ(ReadWholeFile(file).value_or(""),
              "[windows]\r\nMain=minimized\r\n#\xEA\xE0\xED\xE0\xEB=maximized s:180\r\n");
    // A single entry means only the file itself remains: no temporary was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
        << "a temporary file was left behind";
}

TEST(IniFile, UnreadableFileIsNotReplaced) {
    testing::TempFolder temp;
    const auto file = temp / "client.ini";
    std::filesystem::create_directory(file);  // exists, but cannot be read as a file
    // A path that exists but cannot be read is never overwritten.
    EXPECT_FALSE(WriteIniString(file, "a", "k", "v"));
    EXPECT_FALSE(IniDocument::TryLoad(file).has_value());
    // A missing file loads as an empty document; only an unreadable one gives no value.
    EXPECT_TRUE(IniDocument::TryLoad(temp / "missing.ini").has_value());
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(IniFile, ReadOnlyFolderKeepsOldContent) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing::TempFolder temp;
    const auto file = temp / "server.ini";
    ASSERT_TRUE(WriteIniString(file, "network", "port", "2004"));
    ::chmod(temp.path().c_str(), 0500);
    // The folder refuses new files, so the replacement fails.
    EXPECT_FALSE(WriteIniString(file, "network", "port", "2005"));
    ::chmod(temp.path().c_str(), 0700);
    EXPECT_EQ(ReadIniString(file, "network", "port"), "2004");
    // The failed write left no temporary in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

}  // namespace
}  // namespace quorix
