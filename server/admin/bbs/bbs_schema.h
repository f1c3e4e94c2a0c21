#pragma once
// Tables of the bulletin-board store and their fields.

#include <span>
#include <string_view>

namespace quorix::server {

struct BbsTable {
    std::string_view name;
    std::string_view createStatement;
    std::span<const std::string_view> columns;  // in table order
};

std::span<const BbsTable> BbsTables();

}  // namespace quorix::server
