// Windows-1251 <-> UTF-8 tables, a UTF-8 decoder that splits invalid input
// into maximal subparts, the transliteration table for old clients and the
// cheap grapheme rules that the conversion and the cut share.

#include "common/unicode_text.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorix::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kJoiner = 0x200D;  // ZERO WIDTH JOINER

// ---- Decoding ----------------------------------------------------------

struct Decoded {
    char32_t cp;          // U+FFFD when not valid
    std::uint32_t length; // bytes taken: the sequence, or the invalid subpart
    bool valid;
};

// The sequence at s[i] (i < s.size()). An invalid one is cut to its maximal
// subpart: the longest start of a well-formed sequence, or one byte (the
// byte ranges of the Unicode standard's table of well-formed UTF-8).
inline Decoded Decode(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {lead, 1, true};
    std::uint32_t trail;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;        // overlong below U+0800
        else if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;        // overlong below U+10000
        else if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {kReplacement, 1, false};     // C0, C1, F5-FF or a stray trail byte
    }
    const std::size_t left = s.size() - i;
    for (std::uint32_t k = 1; k <= trail; ++k) {
        if (k >= left) return {kReplacement, k, false};
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (next < low || next > high) return {kReplacement, k, false};
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (next & 0x3F);
    }
    return {cp, trail + 1, true};
}

// Start of the sequence that ends right before `end` (end > 0): a valid
// sequence when one ends there, otherwise the single byte before it.
std::size_t PreviousStart(std::string_view s, std::size_t end) {
    std::size_t start = end - 1;
    for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80; ++k) --start;
    const Decoded d = Decode(s, start);
    return d.valid && start + d.length == end ? start : end - 1;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- Windows-1251 ------------------------------------------------------

// Unicode of the bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
// 0x98 has no character in the code page and keeps its C1 code point.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t ByteToUnicode(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kHighHalf[b - 0x80];
}

// The UTF-8 form of every byte, so the 1251 -> UTF-8 direction copies.
struct Utf8OfByte {
    std::uint8_t length;
    char bytes[3];
};

constexpr std::array<Utf8OfByte, 256> MakeUtf8OfByte() {
    std::array<Utf8OfByte, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = ByteToUnicode(static_cast<unsigned char>(b));
        Utf8OfByte& e = table[b];
        if (cp < 0x80) {
            e = {1, {static_cast<char>(cp), 0, 0}};
        } else if (cp < 0x800) {
            e = {2, {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0}};
        } else {
            e = {3, {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))}};
        }
    }
    return table;
}

constexpr std::array<Utf8OfByte, 256> kUtf8OfByte = MakeUtf8OfByte();

// Unicode -> byte: a direct table below U+0500 (0 where 1251 has nothing;
// no character at or above U+0080 maps to byte 0), a sorted list above.
constexpr char32_t kDirectLimit = 0x0500;

constexpr std::array<std::uint8_t, kDirectLimit> MakeDirect() {
    std::array<std::uint8_t, kDirectLimit> table{};
    for (int b = 0x80; b < 256; ++b) {
        const char32_t cp = ByteToUnicode(static_cast<unsigned char>(b));
        if (cp < kDirectLimit) table[cp] = static_cast<std::uint8_t>(b);
    }
    return table;
}

constexpr std::array<std::uint8_t, kDirectLimit> kDirect = MakeDirect();

struct HighEntry {
    char16_t cp;
    std::uint8_t byte;
};

constexpr int CountHigh() {
    int n = 0;
    for (char16_t cp : kHighHalf) n += cp >= kDirectLimit;
    return n;
}

constexpr std::array<HighEntry, CountHigh()> MakeHigh() {
    std::array<HighEntry, CountHigh()> table{};
    std::size_t n = 0;
    for (int i = 0; i < 64; ++i)
        if (kHighHalf[i] >= kDirectLimit) table[n++] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    std::sort(table.begin(), table.end(), [](const HighEntry& a, const HighEntry& b) { return a.cp < b.cp; });
    return table;
}

constexpr std::array<HighEntry, CountHigh()> kHigh = MakeHigh();

// The 1251 byte of a character, or -1.
inline int To1251(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp < kDirectLimit) return kDirect[cp] != 0 ? kDirect[cp] : -1;
    if (cp < kHigh.front().cp || cp > kHigh.back().cp) return -1;
    const auto it = std::lower_bound(kHigh.begin(), kHigh.end(), cp,
                                     [](const HighEntry& e, char32_t c) { return e.cp < c; });
    return it != kHigh.end() && it->cp == cp ? it->byte : -1;
}

// ---- Close forms for old clients ----------------------------------------

// U+00C0-U+017F: the Latin letters of the Latin-1 Supplement and Latin
// Extended-A without their accents; nullptr for the two signs among them.
constexpr const char* kLatin[0x180 - 0xC0] = {
    // U+00C0 ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0 ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",
    // U+00E0 àáâãäåæçèéêëìíîï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0 ðñòóôõö÷øùúûüýþÿ
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100 ĀāĂăĄąĆćĈĉĊċČčĎď
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110 ĐđĒēĔĕĖėĘęĚěĜĝĞğ
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120 ĠġĢģĤĥĦħĨĩĪīĬĭĮį
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130 İıĲĳĴĵĶķĸĹĺĻļĽľĿ
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140 ŀŁłŃńŅņŇňŉŊŋŌōŎŏ
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",
    // U+0150 ŐőŒœŔŕŖŗŘřŚśŜŝŞş
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160 ŠšŢţŤťŦŧŨũŪūŬŭŮů
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170 ŰűŲųŴŵŶŷŸŹźŻżŽžſ
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

struct CloseForm {
    char32_t cp;
    const char* text;  // 1251 bytes, never more than the character's UTF-8
};

// Everything else with a close form, sorted: a few Latin letters beyond
// Extended-A, and the dashes, quotes and spaces 1251 lacks.
constexpr CloseForm kCloseForms[] = {
    {0x0192, "f"},     // ƒ
    {0x0218, "S"},     {0x0219, "s"},  // Ș ș (Romanian)
    {0x021A, "T"},     {0x021B, "t"},  // Ț ț
    {0x02BC, "\x92"},  // modifier apostrophe (Ukrainian) -> ’
    {0x2002, " "},     {0x2003, " "},  {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
    {0x2007, " "},     {0x2008, " "},  {0x2009, " "}, {0x200A, " "},
    {0x2010, "-"},     {0x2011, "-"},  {0x2012, "-"},  // hyphen, no-break hyphen, figure dash
    {0x2015, "\x97"},  // horizontal bar -> —
    {0x201B, "'"},     {0x201F, "\""},
    {0x202F, "\xA0"},  // narrow no-break space
    {0x2032, "'"},     {0x2033, "\""},  // prime, double prime
    {0x2212, "-"},     // minus sign
};

static_assert(std::is_sorted(std::begin(kCloseForms), std::end(kCloseForms),
                             [](const CloseForm& a, const CloseForm& b) { return a.cp < b.cp; }));

inline const char* CloseForm1251(char32_t cp) {
    if (cp >= 0xC0 && cp < 0x180) return kLatin[cp - 0xC0];
    const auto it = std::lower_bound(std::begin(kCloseForms), std::end(kCloseForms), cp,
                                     [](const CloseForm& f, char32_t c) { return f.cp < c; });
    return it != std::end(kCloseForms) && it->cp == cp ? it->text : nullptr;
}

// Cyrillic letters that a combining mark turns into another 1251 letter,
// as text decomposed by some systems (NFD) writes й and ё.
struct Composition {
    char32_t base, mark, composed;
};
constexpr Composition kCompositions[] = {
    {0x0418, 0x0306, 0x0419}, {0x0438, 0x0306, 0x0439},  // Й й
    {0x0415, 0x0308, 0x0401}, {0x0435, 0x0308, 0x0451},  // Ё ё
    {0x0406, 0x0308, 0x0407}, {0x0456, 0x0308, 0x0457},  // Ї ї
    {0x0423, 0x0306, 0x040E}, {0x0443, 0x0306, 0x045E},  // Ў ў
    {0x0413, 0x0301, 0x0403}, {0x0433, 0x0301, 0x0453},  // Ѓ ѓ
    {0x041A, 0x0301, 0x040C}, {0x043A, 0x0301, 0x045C},  // Ќ ќ
};

// The 1251 byte of `base` + `mark`, or -1.
int Compose1251(unsigned char base, char32_t mark) {
    const char32_t cp = ByteToUnicode(base);
    for (const Composition& c : kCompositions)
        if (c.base == cp && c.mark == mark) return To1251(c.composed);
    return -1;
}

// ---- Graphemes, cheaply ---------------------------------------------------

struct Range {
    char32_t first, last;
};

// Characters that extend the grapheme before them: combining marks of the
// scripts a chat sees most (Latin, Greek, Cyrillic diacritics, Hebrew
// points, Arabic vowel signs, kana voicing), the zero-width (non-)joiner,
// variation selectors, emoji skin tones and tags. Not the whole Unicode
// Grapheme_Extend property: an Indic vowel sign, for one, stands alone.
constexpr Range kExtending[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

static_assert(std::is_sorted(std::begin(kExtending), std::end(kExtending),
                             [](const Range& a, const Range& b) { return a.last < b.first; }));

inline bool Extends(char32_t cp) {
    if (cp < 0x0300) return false;
    const auto it = std::upper_bound(std::begin(kExtending), std::end(kExtending), cp,
                                     [](char32_t c, const Range& r) { return c < r.first; });
    return it != std::begin(kExtending) && cp <= std::prev(it)->last;
}

inline bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Whether a grapheme boundary lies before the character at `at` (0 < at <
// size): not before an extending character, not after a joiner, not
// between CR and LF, not inside a pair of regional indicators.
bool NoBoundaryBefore(std::string_view s, std::size_t at) {
    const Decoded here = Decode(s, at);
    if (!here.valid) return false;
    if (Extends(here.cp)) return true;
    const std::size_t before = PreviousStart(s, at);
    const Decoded prev = Decode(s, before);
    if (!prev.valid) return false;
    if (prev.cp == kJoiner) return true;
    if (prev.cp == '\r' && here.cp == '\n') return true;
    if (IsRegionalIndicator(here.cp) && IsRegionalIndicator(prev.cp)) {
        // Indicators pair from the start of their run: odd count before = inside a pair.
        std::size_t run = 1;
        for (std::size_t p = before; p > 0;) {
            const std::size_t q = PreviousStart(s, p);
            const Decoded d = Decode(s, q);
            if (!d.valid || !IsRegionalIndicator(d.cp) || q + d.length != p) break;
            ++run;
            p = q;
        }
        return run % 2 == 1;
    }
    return false;
}

// The folded form of one character for name comparison.
inline char32_t FoldName(char32_t cp) {
    const int byte = To1251(cp);
    return byte < 0 ? cp : ByteToUnicode(static_cast<unsigned char>(ToUpper1251(static_cast<char>(byte))));
}

}  // namespace

// ---- text.h's conversions ----------------------------------------------

std::string Cp1251ToUtf8(std::string_view s) {
    // Sized for the longest form and written through a pointer: one
    // allocation and no size checks per byte.
    std::string out(s.size() * 3, '\0');
    char* to = out.data();
    for (char c : s) {
        const Utf8OfByte& e = kUtf8OfByte[static_cast<unsigned char>(c)];
        to[0] = e.bytes[0];
        to[1] = e.bytes[1];
        to[2] = e.bytes[2];
        to += e.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string Utf8ToCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = Decode(s, i);
        const int byte = d.valid ? To1251(d.cp) : -1;
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += d.length;
    }
    return out;
}

// ---- unicode_text.h --------------------------------------------------------

Cp1251Text Utf8To1251Counted(std::string_view s) {
    Cp1251Text result;
    std::string& out = result.text;
    out.reserve(s.size());
    // The grapheme being written: none yet, its base kept (exactly or in a
    // close form), or its base lost as "?".
    enum class Base { None, Kept, Lost } base = Base::None;
    bool counted = false;      // this grapheme already counted as approximated
    bool composable = false;   // out's last byte is a kept base with no mark behind it yet
    bool joined = false;       // the last character was a joiner
    bool flagOpen = false;     // the lost base is a single regional indicator
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            // A run of ASCII at once: each character is its own byte.
            std::size_t end = i + 1;
            while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) ++end;
            out.append(s, i, end - i);
            i = end;
            base = Base::Kept;
            counted = joined = flagOpen = false;
            composable = true;
            continue;
        }
        const Decoded d = Decode(s, i);
        i += d.length;
        const char32_t cp = d.cp;  // U+FFFD when invalid: a base with no form
        // No character 1251 holds extends a grapheme: the common case
        // (Cyrillic) needs one table look-up.
        const int byte = To1251(cp);
        if (byte < 0 && d.valid && Extends(cp)) {
            if (base == Base::None) {
                out += '?';  // a mark with nothing to stand on
                ++result.lost;
                base = Base::Lost;
            } else if (base == Base::Kept) {
                const int composed = composable ? Compose1251(static_cast<unsigned char>(out.back()), cp) : -1;
                if (composed >= 0) {
                    out.back() = static_cast<char>(composed);
                } else if (!counted) {
                    ++result.approximated;
                    counted = true;
                }
            }
            composable = false;
            joined = cp == kJoiner;
            continue;
        }
        const char* close = byte < 0 ? CloseForm1251(cp) : nullptr;
        if (base == Base::Lost && ((joined && d.valid && byte < 0 && close == nullptr) ||
                                   (flagOpen && IsRegionalIndicator(cp)))) {
            joined = flagOpen = false;  // part of the lost grapheme: its "?" stands for it
            continue;
        }
        joined = flagOpen = false;
        counted = composable = false;
        if (byte >= 0) {
            out += static_cast<char>(byte);
            base = Base::Kept;
            composable = true;
        } else if (close != nullptr) {
            out += close;
            base = Base::Kept;
            ++result.approximated;
            counted = true;
        } else {
            out += '?';
            base = Base::Lost;
            ++result.lost;
            flagOpen = IsRegionalIndicator(cp);
        }
    }
    return result;
}

bool CanHold1251(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = Decode(s, i);
        if (!d.valid || To1251(d.cp) < 0) return false;
        i += d.length;
    }
    return true;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = Decode(s, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::string RepairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t copied = 0;  // s[copied, i) is valid and not yet in out
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded d = Decode(s, i);
        if (!d.valid) {
            out.append(s, copied, i - copied);
            AppendUtf8(out, kReplacement);
            copied = i + d.length;
        }
        i += d.length;
    }
    out.append(s, copied);
    return out;
}

std::string_view CutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    // The last code-point boundary at or before maxBytes: step back to the
    // lead byte of a valid sequence that runs past the limit.
    std::size_t cut = maxBytes;
    if (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) {
        std::size_t lead = cut;
        for (int k = 0; k < 3 && lead > 0 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80; ++k) --lead;
        const Decoded d = Decode(s, lead);
        if (d.valid && lead + d.length > cut) cut = lead;
    }
    // Then back to the start of the grapheme, unless that leaves nothing.
    std::size_t grapheme = cut;
    while (grapheme > 0 && NoBoundaryBefore(s, grapheme)) grapheme = PreviousStart(s, grapheme);
    return s.substr(0, grapheme > 0 ? grapheme : cut);
}

std::string ToUpperUtf8Name(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = Decode(s, i);
        if (d.valid) AppendUtf8(out, FoldName(d.cp));
        else out.append(s, i, d.length);
        i += d.length;
    }
    return out;
}

bool EqualsNoCaseUtf8(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Decoded x = Decode(a, i);
        const Decoded y = Decode(b, j);
        if (x.valid != y.valid) return false;
        if (x.valid) {
            if (FoldName(x.cp) != FoldName(y.cp)) return false;
        } else if (a.substr(i, x.length) != b.substr(j, y.length)) {
            return false;
        }
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

std::string Cp1251WhereItHolds(std::string_view utf8) {
    return CanHold1251(utf8) ? Utf8ToCp1251(utf8) : std::string(utf8);
}

std::string Utf8FromWhereItHolds(std::string_view line) {
    return IsValidUtf8(line) && !CanHold1251(line) ? std::string(line) : Cp1251ToUtf8(line);
}

}  // namespace quorix::text
