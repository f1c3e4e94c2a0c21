/*
 * Converts the LoadHistoryEvents setting between its text form and HistoryEventsChoice.
 * FormatHistoryEvents writes the same shapes that ReadHistoryEvents parses.
 */
#include "client/settings/history_events.h"

#include "common/text.h"

namespace quorix::client {

namespace {
int NumberAfter(std::string_view text, std::size_t skip) {
    long long value = 0;
    if (text.size() <= skip || !text::ParseInt(text.substr(skip), value)) return 0;
    // Numbers outside 0..1000000, and text that ParseInt rejects, give 0.
    if (value < 0 || value > 1000000) return 0;
    return static_cast<int>(value);
}
}  // namespace

void ReadHistoryEvents(std::string_view text, HistoryEventsChoice& choice) {
    if (text == "no") {
        choice = {};
    } else if (text.find("previous") != std::string_view::npos) {
        choice = {HistoryEventsChoice::Kind::Previous, NumberAfter(text, 9)};
    } else if (text.find("less") != std::string_view::npos) {
        choice = {HistoryEventsChoice::Kind::LessMinutes, NumberAfter(text, 5)};
    }
}

std::string FormatHistoryEvents(const HistoryEventsChoice& choice) {
    switch (choice.kind) {
        case HistoryEventsChoice::Kind::Previous: return "previous_" + std::to_string(choice.count);
        case HistoryEventsChoice::Kind::LessMinutes: return "less_" + std::to_string(choice.count);
        case HistoryEventsChoice::Kind::None: break;
    }
    return "no";
}

}  // namespace quorix::client
