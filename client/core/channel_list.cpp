/*
 * Keeps channel list rows sorted by caption with CaptionLess, which is also the order of channel
 * user lists. Lookup by caption is an exact, case-sensitive linear scan.
 */
#include "client/core/channel_list.h"

#include <algorithm>

#include "common/text.h"

namespace quorix::client {

// Compares byte by byte after 1251 upper-casing. On a common prefix the shorter string sorts
// first. When both strings are equal after upper-casing and have the same length, the raw bytes
// decide, so "ABC" comes before "abc" instead of counting as equal.
bool CaptionLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(text::ToUpper1251(a[i]));
        const auto cb = static_cast<unsigned char>(text::ToUpper1251(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

void ChannelList::Add(ChannelListRow row) {
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), row,
                                     [](const ChannelListRow& x, const ChannelListRow& y) {
                                         return CaptionLess(x.caption, y.caption);
                                     });
    rows_.insert(at, std::move(row));
}

ChannelListRow* ChannelList::Find(std::string_view caption) {
    for (ChannelListRow& row : rows_)
        if (row.caption == caption) return &row;
    return nullptr;
}

void ChannelList::AdjustMembers(std::string_view caption, int delta) {
    // Unknown captions are ignored, and the count is not clamped.
    if (ChannelListRow* row = Find(caption)) row->members += delta;
}

}  // namespace quorix::client
