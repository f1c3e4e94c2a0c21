/*
 * Joins the requested date and time parts into the chat-line stamp.
 */
#include "client/core/stamp.h"

namespace quorix::client {

std::string BuildStamp(bool datestamp, bool timestamp, datetime::DateTime now) {
    std::string inner;
    if (datestamp) inner = datetime::FormatDate(now);
    if (timestamp) {
        if (!inner.empty()) inner.push_back(' ');
        inner += datetime::FormatTime(now);
    }
    // With both flags off the result is empty, with no brackets.
    if (inner.empty()) return inner;
    return "[" + inner + "] ";
}

}  // namespace quorix::client
