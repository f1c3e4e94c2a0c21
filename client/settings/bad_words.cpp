/*
 * Loads, saves and applies the bad-word list. SetWords keeps the 1251 words and their UTF-8
 * upper-cased forms side by side, and Load goes through it, so both lists stay in step. Filter
 * cuts UTF-8 input into alternating runs of separator and word bytes and compares each whole word
 * run with the upper-cased forms.
 */
#include "client/settings/bad_words.h"

#include "common/atomic_file.h"
#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

bool IsBadWordSeparator(unsigned char c) {
    // Digits, white space other than tab, and most ASCII punctuation separate words. Letters, '"',
    // '\'', ':', '<', '>' and every byte from 0x7F up belong to words, so UTF-8 letters never
    // split a word.
    return c == '\n' || c == '\r' || c == ' ' || c == '!' || (c >= '#' && c <= '&') ||
           (c >= '(' && c <= '9') || c == ';' || c == '=' || c == '?' || c == '@' ||
           (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool BadWordList::Load(const std::filesystem::path& file) {
    std::vector<std::string> words;
    const std::optional<std::string> content = ReadWholeFile(file);
    if (content) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            const auto eol = rest.find('\n');
            std::string_view line = rest.substr(0, eol);
            rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
            // Files with CRLF endings read the same as files with LF endings.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // Lines past kMaxBadWords are dropped without notice.
            if (!line.empty() && static_cast<int>(words.size()) < kMaxBadWords)
                words.emplace_back(line);
        }
    }
    // This runs even when reading failed, so a failed load clears the list.
    SetWords(std::move(words));
    return content.has_value();
}

std::optional<std::string> BadWordToAdd(const std::vector<std::string>& words, std::string_view typed) {
    // Duplicates are compared in 1251 upper case, so "Word" is refused when "word" is already
    // listed.
    if (typed.empty() || words.size() >= static_cast<std::size_t>(kMaxBadWords)) return std::nullopt;
    const std::string upper = text::ToUpper1251(typed);
    for (const std::string& w : words)
        if (text::ToUpper1251(w) == upper) return std::nullopt;
    return text::ToLower1251(typed);
}

bool BadWordList::Save(const std::filesystem::path& file) const {
    std::string content;
    // Written with CRLF endings, which Load strips again.
    for (const std::string& w : words_) content += w + "\r\n";
    return WriteFileAtomically(file, content);
}

void BadWordList::SetWords(std::vector<std::string> words) {
    words_ = std::move(words);
    upper_.clear();
    for (const std::string& w : words_) upper_.push_back(text::ToUpperUtf8Name(text::Cp1251ToUtf8(w)));
}

BadWordList::Result BadWordList::Filter(std::string_view input, int mode,
                                        std::string_view replacement) const {
    Result result;
    // Mode 0, an unknown mode or an empty list returns the input as it came, with replaced false.
    if (input.empty() || mode < 1 || mode > 3 || words_.empty()) {
        result.text = std::string(input);
        return result;
    }
    result.text.reserve(input.size());
    std::size_t i = 0;
    while (i < input.size()) {
        const bool separator = IsBadWordSeparator(static_cast<unsigned char>(input[i]));
        std::size_t end = i;
        while (end < input.size() &&
               IsBadWordSeparator(static_cast<unsigned char>(input[end])) == separator)
            ++end;
        const std::string_view run = input.substr(i, end - i);
        i = end;
        if (separator) {
            result.text.append(run);
            continue;
        }
        // Runs are compared whole: a listed "bad" does not match inside "badly".
        const std::string upper = text::ToUpperUtf8Name(run);
        bool bad = false;
        for (const std::string& w : upper_)
            if (w == upper) {
                bad = true;
                break;
            }
        if (!bad) {
            result.text.append(run);
            continue;
        }
        // Mode 1 appends the 1251 replacement converted to UTF-8, and mode 2 appends one star
        // whatever the word's length. Mode 3 appends nothing, so the word vanishes and the
        // separators on both sides stay.
        result.replaced = true;
        if (mode == 1) result.text.append(text::Cp1251ToUtf8(replacement));
        else if (mode == 2) result.text.push_back('*');
    }
    return result;
}

}  // namespace quorix::client
