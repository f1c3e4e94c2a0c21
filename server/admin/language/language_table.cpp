/*
 * Holds the window texts under a key built from the upper-cased section and the key number. The
 * constructor fills in every default, LoadLanguageTable sets each default entry again from the
 * file or back to its default, and Text looks entries up with the same key form.
 */
#include "server/admin/language/language_table.h"

#include "common/ini_file.h"
#include "common/text.h"
#include "server/admin/language/language_defaults.h"

namespace quorix::server {

namespace {

// Upper-casing makes section lookups ignore case. The newline separator keeps section "A" key 12
// ("A\n12") apart from section "A1" key 2 ("A1\n2").
std::string EntryName(std::string_view section, int key) {
    return text::ToUpperAscii(section) + '\n' + std::to_string(key);
}

}  // namespace

LanguageTable::LanguageTable() {
    for (const LanguageDefault& entry : LanguageDefaults())
        texts_[EntryName(entry.section, entry.key)] = std::string(entry.text);
}

void LanguageTable::LoadLanguageTable(const std::filesystem::path& file) {
    IniDocument document = IniDocument::Load(file);
    // Only entries that have a default are read. Extra keys in the file are ignored, and no text
    // from an earlier language survives a load.
    for (const LanguageDefault& entry : LanguageDefaults()) {
        std::string key = std::to_string(entry.key);
        texts_[EntryName(entry.section, entry.key)] =
            document.Has(entry.section, key) ? document.ReadString(entry.section, key)
                                             : std::string(entry.text);
    }
}

const std::string& LanguageTable::Text(std::string_view section, int key) const {
    // A static empty string, so the returned reference stays valid for an entry that is not found.
    static const std::string kEmpty;
    auto found = texts_.find(EntryName(section, key));
    return found == texts_.end() ? kEmpty : found->second;
}

std::string ReplaceFirst(std::string text, std::string_view placeholder, std::string_view value) {
    std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

std::string EnglishLanguageFile() {
    IniDocument document;
    document.WriteString("options", "title", "English");
    for (const LanguageDefault& entry : LanguageDefaults())
        document.WriteString(entry.section, std::to_string(entry.key), entry.text);
    return document.Serialize();
}

}  // namespace quorix::server
