/*
 * Keeps an INI file as a list of sections, each a list of lines, so a rewrite reproduces every
 * line it did not change. Parse splits text into sections and into entries that are either
 * key=value pairs or opaque lines. The first section, which has no header, holds the lines before
 * any header. Serialize writes entries back with CR LF, keeping an entry's original text unless
 * its value changed. Lookups trim names and ignore ASCII case, and a repeated section is searched
 * in file order.
 */
#include "common/ini_file.h"

#include <algorithm>
#include <utility>
#include <optional>
#include <system_error>

#include "common/atomic_file.h"
#include "common/text.h"

namespace quorix {
namespace {

constexpr size_t kMaxValueLength = 2047;  // what the profile functions return at most

// Blanks around names and values, as the profile functions strip them.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A written name or value must stay on its line: a line break in it would
// let a value inject sections or keys into the file.
std::string OneLine(std::string_view s) {
    std::string out(s);
    // Each line break becomes one space, so "a\r\nb" is written as "a  b".
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return text::EqualsNoCaseAscii(a, b); }

// Decimal with optional sign, or hexadecimal after "0x".
std::optional<int64_t> ParseIniInt(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Only a prefix followed by at least one digit is hexadecimal; a bare "0x" goes to the decimal
    // parser.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        // More than 16 hex digits cannot fit 64 bits, so such text is rejected instead of
        // wrapping.
        if (digits.size() > 16) return std::nullopt;
        uint64_t value = 0;
        for (char c : digits) {
            int d = (c >= '0' && c <= '9') ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(d);
        }
        // 16 digits wrap like a 64-bit word; so does the sign, done on the
        // unsigned word (negating the smallest int64_t itself is undefined).
        return static_cast<int64_t>(negative ? uint64_t{0} - value : value);
    }
    long long value = 0;
    if (!text::ParseInt(s, value)) return std::nullopt;
    return value;
}

}  // namespace

std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view fallback) {
    // Load turns an unreadable file into an empty document, so every key then reads as its
    // fallback.
    return IniDocument::Load(file).ReadString(section, key, fallback);
}

bool WriteIniString(const std::filesystem::path& file, std::string_view section,
                    std::string_view key, std::string_view value) {
    std::optional<IniDocument> doc = IniDocument::TryLoad(file);
    if (!doc) return false;  // unreadable: never clobber it
    // Comparing serialized text skips the write when the value is already there. An unchanged file
    // therefore keeps its bytes, including LF-only line ends that Serialize would turn into CR LF.
    const std::string before = doc->Serialize();
    doc->WriteString(section, key, value);
    const std::string after = doc->Serialize();
    return after == before || WriteFileAtomically(file, after);
}

IniDocument IniDocument::Load(const std::filesystem::path& file) {
    return TryLoad(file).value_or(IniDocument{});
}

std::optional<IniDocument> IniDocument::TryLoad(const std::filesystem::path& file) {
    if (const std::optional<std::string> content = ReadWholeFile(file)) return Parse(*content);
    std::error_code ec;
    // Only a file known to be missing reads as empty; if its existence cannot even be checked, the
    // load fails like an unreadable file.
    if (std::filesystem::exists(file, ec) || ec) return std::nullopt;
    return IniDocument{};
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' is taken whole. A final '\n' leaves no text behind, so no extra
        // blank entry is made.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('[')) {
            // The name runs to the last ']', so "[a]b]" names section "a]b". A '[' line with no
            // ']' is parsed below as an ordinary line.
            const size_t close = trimmed.rfind(']');
            if (close != std::string_view::npos) {
                Section& section = doc.sections_.emplace_back();
                section.name = TrimBlanks(trimmed.substr(1, close - 1));
                section.header = line;
                section.headed = true;
                continue;
            }
        }
        Entry entry;
        entry.line = line;
        entry.keyed = false;
        const size_t equals = trimmed.find('=');
        // Comments, lines without '=' and lines with an empty key such as "=5" stay opaque.
        if (!trimmed.starts_with(';') && equals != std::string_view::npos) {
            const std::string_view key = TrimBlanks(trimmed.substr(0, equals));
            if (!key.empty()) {
                entry.key = std::string(key);
                entry.value = std::string(TrimBlanks(trimmed.substr(equals + 1)));
                entry.keyed = true;
            }
        }
        // sections_ starts with the headerless section, so back() exists even for lines above the
        // first header.
        doc.sections_.back().entries.push_back(std::move(entry));
    }
    return doc;
}

bool IniDocument::Save(const std::filesystem::path& file) const {
    return WriteFileAtomically(file, Serialize());
}

std::string IniDocument::Serialize() const {
    std::string out;
    auto put = [&out](std::string_view line) { out.append(line).append("\r\n"); };
    for (const Section& section : sections_) {
        // An empty header marks a section that WriteString created.
        if (section.headed) put(section.header.empty() ? "[" + section.name + "]" : section.header);
        for (const Entry& entry : section.entries) {
            // Opaque entries are written as they stand, blank lines included. A keyed entry whose
            // line was cleared is written as key=value with no spaces.
            if (!entry.line.empty() || !entry.keyed) put(entry.line);
            else put(entry.key + "=" + entry.value);
        }
    }
    return out;
}

IniDocument::Section* IniDocument::FindSection(std::string_view name) {
    // Reuses the const lookup; the const_cast only removes the const that std::as_const added.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
    name = TrimBlanks(name);
    for (const Section& section : sections_)
        if (section.headed && SameName(section.name, name)) return &section;
    return nullptr;
}

IniDocument::Entry* IniDocument::FindEntry(std::string_view section, std::string_view key) {
    return const_cast<Entry*>(std::as_const(*this).FindEntry(section, key));
}

// A section named twice counts as one: the first occurrence of the key wins.
const IniDocument::Entry* IniDocument::FindEntry(std::string_view section,
                                                 std::string_view key) const {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    for (const Section& s : sections_) {
        if (!s.headed || !SameName(s.name, section)) continue;
        for (const Entry& entry : s.entries)
            if (entry.keyed && SameName(entry.key, key)) return &entry;
    }
    return nullptr;
}

bool IniDocument::Has(std::string_view section, std::string_view key) const {
    return FindEntry(section, key) != nullptr;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    const Entry* entry = FindEntry(section, key);
    if (!entry) return std::string(fallback);
    return entry->value.substr(0, kMaxValueLength);
}

int64_t IniDocument::ReadInt(std::string_view section, std::string_view key,
                             int64_t fallback) const {
    const Entry* entry = FindEntry(section, key);
    if (!entry) return fallback;
    // A value that is not a number, such as "yes", gives `fallback` just as a missing key does.
    return ParseIniInt(entry->value).value_or(fallback);
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // "2" and "-1" read as true. A non-integer makes ReadInt return 1 or 0 from `fallback`, so
    // `fallback` comes back.
    return ReadInt(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const std::string name = OneLine(TrimBlanks(section));
    const std::string keyName = OneLine(TrimBlanks(key));
    // Parse splits a line at its first '=' and keeps empty-key lines opaque, so such a key could
    // not be found after a reload.
    if (keyName.empty() || keyName.find('=') != std::string::npos) return;  // could not be read back
    if (Entry* entry = FindEntry(name, keyName)) {
        std::string line = OneLine(value);
        // Keeping `line` preserves spacing such as "a = 1". Clearing it below makes Serialize
        // write "a=2".
        if (entry->value == line) return;  // the line stays as it was written
        entry->value = std::move(line);
        entry->line.clear();
        return;
    }
    Section* target = FindSection(name);
    if (!target) {
        // A blank line keeps the new section apart from the one above it.
        Section& last = sections_.back();
        // With nothingAbove the new header opens the file, with no blank line before it; with
        // blankAbove the file already ends in a blank line. For example, "[a]\r\nx=1\r\n" plus [b]
        // y=2 gives "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n".
        const bool nothingAbove = !last.headed && last.entries.empty();
        const bool blankAbove = !last.entries.empty() && !last.entries.back().keyed &&
                                TrimBlanks(last.entries.back().line).empty();
        if (!nothingAbove && !blankAbove) last.entries.emplace_back().keyed = false;
        target = &sections_.emplace_back();
        target->name = name;
        target->headed = true;
    }
    // New keys go after the section's last non-blank line, before the blank
    // lines that separate it from the next section.
    auto& entries = target->entries;
    auto insertAt = entries.end();
    while (insertAt != entries.begin()) {
        const Entry& previous = *std::prev(insertAt);
        // A comment line stops the walk, so a new key goes after a trailing comment. For example,
        // with entries x=1, blank, blank, insertAt ends at 1.
        if (previous.keyed || !TrimBlanks(previous.line).empty()) break;
        --insertAt;
    }
    // A default Entry is keyed with an empty line, so Serialize writes it as key=value. A name
    // that occurs twice gets the key in its first section.
    Entry& entry = *entries.emplace(insertAt);
    entry.key = keyName;
    entry.value = OneLine(value);
}

void IniDocument::WriteInt(std::string_view section, std::string_view key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) {
        if (!section.headed) continue;
        // The first spelling of a name is reported, and later sections with the same name in any
        // case are merged into it.
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return SameName(n, section.name); }))
            names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    section = TrimBlanks(section);
    std::vector<std::string> keys;
    for (const Section& s : sections_) {
        if (!s.headed || !SameName(s.name, section)) continue;
        for (const Entry& entry : s.entries) {
            if (!entry.keyed) continue;
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const std::string& k) { return SameName(k, entry.key); }))
                keys.push_back(entry.key);
        }
    }
    return keys;
}

void IniDocument::EraseSection(std::string_view section) {
    section = TrimBlanks(section);
    // Removes every section of that name together with its comments. The blank line before such a
    // section belongs to the section above and stays, and the headerless first section is never
    // removed.
    std::erase_if(sections_, [&](const Section& s) { return s.headed && SameName(s.name, section); });
}

}  // namespace quorix
