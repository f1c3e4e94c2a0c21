/*
 * Holds every interface text in one map keyed "section/key": the constructor fills it from the
 * built-in defaults, and Load refills each of those entries from a language INI file or falls back
 * to the default. The numbered accessors (Message, Help, Own, Exchange) turn a number into a key
 * and look it up through Text. A file detected as UTF-8 is converted to 1251 value by value before
 * it is stored. The same defaults also produce the English language file. ListLanguages reads only
 * each file's title, not the whole language.
 */
#include "client/settings/language_table.h"

#include "client/settings/ini_folder.h"
#include "client/settings/language_defaults.h"
#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace quorix::client {

namespace {

// Only the section is lower-cased, so "Messages" and "messages" meet while the key stays exact:
// ("Messages", "5") gives "messages/5", and "05" would be a different slot.
std::string Slot(std::string_view section, std::string_view key) {
    std::string slot = text::ToLower1251(section);
    slot.push_back('/');
    slot.append(key);
    return slot;
}

// Text hands out a reference, so a missing entry needs a string that outlives the call.
const std::string kEmpty;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A language file saved as UTF-8 (by a text editor) would show its letters
// as pairs of 1251 characters: a file with the UTF-8 mark, or with only
// well-formed multi-byte sequences and at least one of them, is converted.
bool LooksLikeUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return true;
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The number of continuation bytes the lead byte asks for: 0 below 0x80, 1 for C2..DF, 2
        // for E0..EF, 3 for F0..F4. Any other lead byte, including a bare continuation byte, gives
        // -1.
        const int follow = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : (c & 0xF0) == 0xE0 ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        // Rejects a sequence cut off by the end of the text: with five bytes and an E0 lead at
        // index 3, 3 + 2 >= 5 fails. For a single byte the added 1 makes the test always pass.
        if (follow < 0 || i + static_cast<std::size_t>(follow) >= bytes.size() + (follow == 0 ? 1 : 0)) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
        multiByte = multiByte || follow > 0;
        i += static_cast<std::size_t>(follow) + 1;
    }
    // Plain ASCII or empty text has no multi-byte sequence, so it is read as 1251 unchanged.
    return multiByte;
}

}  // namespace

LanguageTable::LanguageTable() {
    for (const LanguageDefault& d : LanguageDefaults()) texts_[Slot(d.section, d.key)] = std::string(d.text);
}

void LanguageTable::Load(const std::filesystem::path& file) {
    // A missing or unreadable file reads as empty, so every entry gets its default.
    std::string bytes = ReadWholeFile(file).value_or(std::string());
    const bool utf8 = LooksLikeUtf8(bytes);
    // The mark is stripped only after detection has used it, so the parser does not see it as part
    // of the first line.
    if (std::string_view(bytes).starts_with(kUtf8Mark)) bytes.erase(0, kUtf8Mark.size());
    const IniDocument ini = IniDocument::Parse(bytes);
    // Walking the defaults rather than the file resets every entry, so texts of an earlier
    // language never stay behind. Keys the defaults do not know are ignored.
    for (const LanguageDefault& d : LanguageDefaults()) {
        // A key that is present gives its text even when empty: a language
        // may leave a text out on purpose.
        if (!ini.Has(d.section, d.key)) {
            texts_[Slot(d.section, d.key)] = std::string(d.text);
            continue;
        }
        std::string value = ini.ReadString(d.section, d.key);
        if (utf8) value = text::Utf8ToCp1251(value);
        texts_[Slot(d.section, d.key)] = std::move(value);
    }
}

const std::string& LanguageTable::Text(std::string_view section, std::string_view key) const {
    const auto it = texts_.find(Slot(section, key));
    return it == texts_.end() ? kEmpty : it->second;
}

const std::string& LanguageTable::Message(int key) const {
    return Text("messages", std::to_string(key));
}

const std::string& LanguageTable::Help(int key) const {
    return Text("consolehelp", std::to_string(key));
}

const std::string& LanguageTable::Own(int key) const {
    return Text("clientmessages", std::to_string(key));
}

const std::string& LanguageTable::Exchange(int key) const {
    return Text(kFileExchangeSection, std::to_string(key));
}

// Keys run from kFirstStatus in step with kStatuses: "sended", the third entry, reads key 24. The
// match is exact and case-sensitive.
std::string LanguageTable::ExchangeStatus(std::string_view status) const {
    int key = exchange_text::kFirstStatus;
    for (std::string_view known : exchange_text::kStatuses) {
        if (known == status) return Exchange(key);
        ++key;
    }
    return std::string(status);
}

std::string LanguageTable::ErrorText(int number) const {
    // The prefix from "errors/0" is joined to the numbered text, and the key is the plain decimal
    // number: 4 reads key "4".
    return Text("errors", "0") + Text("errors", std::to_string(number));
}

std::string FillTemplate(std::string_view pattern, std::string_view a1, std::string_view a2,
                         std::string_view a3) {
    // Only the first occurrence of each mark in the pattern is replaced; a
    // value that itself holds a mark is not expanded again.
    const std::string_view values[3] = {a1, a2, a3};
    // Each mark's position is fixed once, in the original pattern, before anything is appended.
    std::size_t at[3];
    for (int i = 0; i < 3; ++i) {
        const char mark[3] = {'%', static_cast<char>('1' + i), 0};
        at[i] = pattern.find(mark);
    }
    std::string out;
    out.reserve(pattern.size() + a1.size() + a2.size() + a3.size());
    // "%2 of %1" with a1 "3" and a2 "7" gives "7 of 3". A second "%1" stays literal, and a value
    // holding "%2" is appended and never scanned.
    for (std::size_t i = 0; i < pattern.size();) {
        int which = -1;
        for (int k = 0; k < 3; ++k)
            if (at[k] == i) which = k;
        if (which >= 0) {
            out.append(values[which]);
            // Skips both characters of the mark.
            i += 2;
        } else {
            out.push_back(pattern[i++]);
        }
    }
    return out;
}

std::string EnglishLanguageFile() {
    IniDocument document;
    // The title is written first, so its section comes before any default.
    document.WriteString("options", "title", "English");
    for (const LanguageDefault& d : LanguageDefaults()) document.WriteString(d.section, d.key, d.text);
    return document.Serialize();
}

std::vector<LanguageEntry> ListLanguages(const std::filesystem::path& folder) {
    std::vector<LanguageEntry> found;
    // At most kMaxLanguages files are listed, in the order the folder helper returns them.
    for (const std::filesystem::path& file : IniFilesIn(folder, kMaxLanguages)) {
        const std::string name = text::Utf8ToCp1251(file.filename().string());
        const std::string title = ReadIniString(file, "options", "title");
        // A file with no or an empty title is offered under its file name.
        found.push_back({name, title.empty() ? name : title});
    }
    return found;
}

}  // namespace quorix::client
