#pragma once
// The server's bad-word list (badwords.dat): at most 500 words, one per line.
// Words are also kept upper-cased in a set (in UTF-8, the form of the texts
// they are looked for in), so the filter costs one lookup per word of a
// message whatever the length of the list.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorix::server {

class BadWordList {
public:
    static constexpr std::size_t kCapacity = 500;

    // Reads the file: empty lines skipped, the first 500 words kept in file
    // order, the rest ignored. A missing file gives an empty list. Returns
    // the number of words left out.
    std::size_t LoadServerBadWords(const std::filesystem::path& file);
    // Writes the list, one word per line with CR LF, in one atomic replace.
    bool SaveServerBadWords(const std::filesystem::path& file) const;

    // Replaces the list (the settings window's edit); capped like a load.
    void SetWords(std::vector<std::string> words);
    const std::vector<std::string>& words() const { return words_; }
    bool empty() const { return words_.empty(); }

    // True when `upperWord` (UTF-8, already upper-cased) is on the list.
    bool ContainsUpper(const std::string& upperWord) const { return upper_.count(upperWord) != 0; }

private:
    void Index();

    std::vector<std::string> words_;
    std::unordered_set<std::string> upper_;
};

}  // namespace quorix::server
