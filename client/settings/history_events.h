#pragma once
// The stored choice of "LoadHistoryEvents": "no", "previous_N" or "less_N".

#include <string>
#include <string_view>

namespace quorix::client {

struct HistoryEventsChoice {
    enum class Kind { None, Previous, LessMinutes };
    Kind kind = Kind::None;
    int count = 0;  // events (Previous) or minutes (LessMinutes)
    bool operator==(const HistoryEventsChoice&) const = default;
};

// "no" selects None; a text holding "previous" takes N from after its first
// 9 characters, one holding "less" from after its first 5. Any other text
// leaves `choice` as it was. A number part that is not a number reads as 0.
void ReadHistoryEvents(std::string_view text, HistoryEventsChoice& choice);
std::string FormatHistoryEvents(const HistoryEventsChoice& choice);

}  // namespace quorix::client
