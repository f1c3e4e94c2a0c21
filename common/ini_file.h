#pragma once
// INI-style settings files, the way both programs keep them: bracketed
// section lines, key=value lines, section and key names matched without
// regard to ASCII case, values as raw 8-bit (Windows-1251) bytes.
// Every operation opens the file, does one thing and lets it go; a write
// replaces the file atomically (temporary file, then rename).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

// The value, or `fallback` when the file, section or key is missing.
// Values are cut to 2047 bytes like the profile functions do.
std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view fallback = {});
// Writes one value, creating the file and section when missing; other
// sections and keys stay as they are. False when the file cannot be written.
bool WriteIniString(const std::filesystem::path& file, std::string_view section,
                    std::string_view key, std::string_view value);

// An in-memory INI document for callers that read or write many keys at once
// (settings load/save) and want one file read and one atomic write.
class IniDocument {
public:
    static IniDocument Load(const std::filesystem::path& file);  // missing file: empty document
    // Like Load, but nullopt when the file exists and cannot be read, so a
    // load-change-save cycle never replaces a file it could not read.
    static std::optional<IniDocument> TryLoad(const std::filesystem::path& file);
    static IniDocument Parse(std::string_view text);
    bool Save(const std::filesystem::path& file) const;          // atomic replace
    std::string Serialize() const;                                // CR LF line ends

    bool Has(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // Decimal (a 0x prefix reads as hexadecimal); anything else gives `fallback`.
    int64_t ReadInt(std::string_view section, std::string_view key, int64_t fallback) const;
    // Any integer other than 0 is true; a non-integer gives `fallback`.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInt(std::string_view section, std::string_view key, int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // 1 or 0

    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;
    void EraseSection(std::string_view section);

private:
    // Lines that are not key=value (comments, blank and unreadable lines)
    // are kept as they stand, so a rewrite loses nothing. A keyed entry keeps
    // its original line until its value changes.
    struct Entry {
        std::string key, value;
        std::string line;   // original text; empty for a newly written value
        bool keyed = true;  // false: `line` is an opaque line
    };
    // The first section holds the lines before any section header (never
    // found by name).
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::string header;   // original header line
        bool headed = false;  // false only for that first one
    };
    std::vector<Section> sections_ = std::vector<Section>(1);
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    Entry* FindEntry(std::string_view section, std::string_view key);
    const Entry* FindEntry(std::string_view section, std::string_view key) const;
};

}  // namespace quorix
