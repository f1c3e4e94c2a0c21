#pragma once
// The client's own bad-word list (Temp/badwords.dat, one word per line) and
// the filter applied to incoming channel phrases and own private phrases.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

inline constexpr int kMaxBadWords = 500;

enum class BadWordMode { Off = 0, ReplaceByText = 1, ReplaceByStar = 2, Remove = 3 };

class BadWordList {
public:
    // Empty lines are dropped; a missing file gives an empty list. False
    // when the file could not be read (the list is then empty).
    bool Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;
    void SetWords(std::vector<std::string> words);
    const std::vector<std::string>& words() const { return words_; }

    struct Result {
        std::string text;
        bool replaced = false;  // at least one word was replaced (the caller plays "badword")
    };
    // Splits the text (UTF-8, as people write) into separator and word runs
    // and replaces each word equal (case-insensitively, as 1251 folds) to a
    // listed word. The words and `replacement` are 1251, as the list file and
    // the settings keep them. Modes outside 1..3 leave the text unchanged.
    Result Filter(std::string_view text, int mode, std::string_view replacement) const;

private:
    std::vector<std::string> words_;
    std::vector<std::string> upper_;  // words_ upper-cased, for comparing
};

bool IsBadWordSeparator(unsigned char c);

// Adding a typed word to `words`: the word lower-cased, or nullopt when it
// is empty, the list holds it in any case, or the list is full.
std::optional<std::string> BadWordToAdd(const std::vector<std::string>& words, std::string_view typed);

}  // namespace quorix::client
