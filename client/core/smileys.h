#pragma once
// The 35 smiley codes, in table order (the order decides ties), and the
// search for the next code in a text. A code matches in its upper-case or
// its lower-case form only.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

inline constexpr int kSmileyCount = 35;
inline constexpr int kSmileyPixels = 19;

// Code of smiley n (1-based).
std::string_view SmileyCode(int number);

struct SmileyMatch {
    std::size_t position = std::string_view::npos;  // npos: none found
    std::size_t length = 0;
    int number = 0;
};

class SmileyMatcher {
public:
    SmileyMatcher();
    // The occurrence that starts earliest at or after `from`; at one position
    // the lower table number wins.
    SmileyMatch Find(std::string_view text, std::size_t from = 0) const;

private:
    struct Pattern {
        std::string text;
        int number;
    };
    std::array<std::vector<Pattern>, 256> byFirstByte_;  // in table order
};

const SmileyMatcher& Smileys();

}  // namespace quorix::client
