#pragma once
// Shared by the builders of list messages: append records one by one and
// either refuse an oversized list or keep the whole records that fit.

#include <string>
#include <vector>

#include "protocol/payload.h"

namespace quorix::protocol::detail {

// Without `truncated` a list that does not fit refuses the whole message
// (empty result). With it, the message ends after the last whole record that
// fits and *truncated says whether records were left out.
template <class Records, class WriteRecord>
std::string TakeList(PayloadWriter& writer, const Records& records, WriteRecord write,
                     bool* truncated) {
    if (truncated) *truncated = false;
    for (const auto& record : records) {
        const std::size_t before = writer.Size();
        write(writer, record);
        if (writer.Fits()) continue;
        if (!truncated) return std::string();
        writer.Truncate(before);
        *truncated = true;
        break;
    }
    return writer.Take();
}

// Reads records until the payload is used up; `read` consumes at least one
// byte per call whenever the reader is not at its end (a Field() does).
template <class Record, class ReadRecord>
std::vector<Record> ReadList(FieldReader& reader, ReadRecord read) {
    std::vector<Record> records;
    while (!reader.AtEnd()) records.push_back(read(reader));
    return records;
}

}  // namespace quorix::protocol::detail
