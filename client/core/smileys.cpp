/*
 * Holds the 35 smiley codes in table order and finds the next code in a text. The matcher is built
 * once, on the first call to Smileys(). It files each code's 1251 upper- and lower-case forms in
 * buckets keyed by their first byte, so Find checks only the codes that can start at each
 * position. Buckets are filled in table order, so at one position the lower number wins.
 */
#include "client/core/smileys.h"

#include "common/text.h"

namespace quorix::client {

namespace {
constexpr std::array<std::string_view, kSmileyCount> kCodes = {
    ":-)", "=|",  ":-D", "X-.", ":-(", ">:(", "<LOVE>", ";-\"", "(-:", ":-,", ":-.", "@-.",
    ">-[", ":-X", ":))", ":*)", ":-P", ":-|", "8-/",    ">:-0", "(:)", ":D",  ":P",  "8D",
    ":|",  "8-(", "$-|", "<AHTUNG>", "8-)", "8-,", "|-.", ";-/", "8-}", "$-,", "<QUESTION>",
};
}  // namespace

std::string_view SmileyCode(int number) {
    // Numbers outside 1..35, such as 0 or 36, give an empty view.
    if (number < 1 || number > kSmileyCount) return {};
    return kCodes[number - 1];
}

SmileyMatcher::SmileyMatcher() {
    for (int n = 1; n <= kSmileyCount; ++n) {
        const std::string upper = text::ToUpper1251(kCodes[n - 1]);
        const std::string lower = text::ToLower1251(kCodes[n - 1]);
        byFirstByte_[static_cast<unsigned char>(upper[0])].push_back({upper, n});
        // A code with no letters, such as ":-)", folds to itself and is stored only once.
        if (lower != upper) byFirstByte_[static_cast<unsigned char>(lower[0])].push_back({lower, n});
    }
}

SmileyMatch SmileyMatcher::Find(std::string_view text, std::size_t from) const {
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto& candidates = byFirstByte_[static_cast<unsigned char>(text[i])];
        for (const Pattern& p : candidates)
            if (text.compare(i, p.text.size(), p.text) == 0) return {i, p.text.size(), p.number};
    }
    return {};
}

const SmileyMatcher& Smileys() {
    static const SmileyMatcher matcher;
    return matcher;
}

}  // namespace quorix::client
