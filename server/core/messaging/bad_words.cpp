/*
 * Loads, saves and replaces the server's bad-word list, and after each change rebuilds the
 * upper-cased UTF-8 set that FilterText looks words up in.
 */
#include "server/core/messaging/bad_words.h"

#include "common/atomic_file.h"
#include "common/text.h"

namespace quorix::server {

std::size_t BadWordList::LoadServerBadWords(const std::filesystem::path& file) {
    std::vector<std::string> words;
    std::size_t ignored = 0;
    if (auto content = ReadWholeFile(file)) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            // Steps past the newline, or to the end when the last line has none. The CR before it
            // is dropped next, so LF and CR LF files read the same: "a\r\nb" gives "a" and "b".
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            if (words.size() < kCapacity) words.emplace_back(line);
            else ++ignored;
        }
    }
    SetWords(std::move(words));
    return ignored;
}

bool BadWordList::SaveServerBadWords(const std::filesystem::path& file) const {
    std::string content;
    for (const std::string& word : words_) content += word + "\r\n";
    return WriteFileAtomically(file, content);
}

void BadWordList::SetWords(std::vector<std::string> words) {
    if (words.size() > kCapacity) words.resize(kCapacity);
    words_ = std::move(words);
    Index();
}

void BadWordList::Index() {
    upper_.clear();
    // Words are held in code page 1251. Each is upper-cased in 1251 and then converted, so it
    // compares equal to a message word upper-cased in UTF-8.
    for (const std::string& word : words_) upper_.insert(text::Cp1251ToUtf8(text::ToUpper1251(word)));
}

}  // namespace quorix::server
