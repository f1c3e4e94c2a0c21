#pragma once
// The texts of the server's windows: the built-in English defaults, replaced
// key by key by the current language file. Console and telnet texts are not
// here; they never change with the language.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorix::server {

class LanguageTable {
public:
    LanguageTable();  // every entry at its built-in default

    // Every entry from `file`, the default where the file, its section or
    // the key is missing. Nothing is reported.
    void LoadLanguageTable(const std::filesystem::path& file);

    // The text of (section, key), the section matched without regard to
    // case; empty for an entry the table does not have.
    const std::string& Text(std::string_view section, int key) const;

    std::size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};

// `text` with the first `placeholder` replaced by `value`; unchanged when it
// does not occur.
std::string ReplaceFirst(std::string text, std::string_view placeholder, std::string_view value);

// The language file shipped as english.ini: the title and every default.
std::string EnglishLanguageFile();

}  // namespace quorix::server
