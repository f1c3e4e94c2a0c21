#pragma once
// The server window's channel list: one row per channel of the last channel
// list reply, kept sorted by caption like the list view shows it.

#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

struct ChannelListRow {
    std::string caption;  // "#" or "&" + name
    int members = 0;
    std::string topic;
    bool operator==(const ChannelListRow&) const = default;
};

class ChannelList {
public:
    void Clear() { rows_.clear(); }
    void Add(ChannelListRow row);  // keeps the rows sorted
    ChannelListRow* Find(std::string_view caption);
    // Adds `delta` to the member count of the row with that caption, if any.
    void AdjustMembers(std::string_view caption, int delta);
    const std::vector<ChannelListRow>& rows() const { return rows_; }

private:
    std::vector<ChannelListRow> rows_;
};

// Order of sorted lists: case-insensitive (1251 letters included), then bytes.
bool CaptionLess(std::string_view a, std::string_view b);

}  // namespace quorix::client
