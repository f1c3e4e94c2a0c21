#include "server/admin/bbs/bbs_schema.h"

#include <array>

namespace quorix::server {

namespace {

constexpr std::array<std::string_view, 3> kTopicColumns = {"n", "topic", "topic_level"};
constexpr std::array<std::string_view, 7> kItemColumns = {"dt",      "author", "message", "timetolive",
                                                          "topic_n", "sex",    "iconnumber"};

// Text widths are kept as checks; SQLite itself does not limit VARCHAR.
// topic_level 1 is a top-level topic; any other value makes the topic a
// child of the nearest top-level topic before it.
constexpr std::array kTables = {
    BbsTable{"BBS_Topics",
             "CREATE TABLE BBS_Topics ("
             "n INTEGER PRIMARY KEY AUTOINCREMENT, "
             "topic VARCHAR(128) NOT NULL CHECK (length(topic) <= 128), "
             "topic_level INTEGER NOT NULL)",
             kTopicColumns},
    BbsTable{"BBS_Items",
             "CREATE TABLE BBS_Items ("
             "dt DATETIME NOT NULL, "
             "author VARCHAR(128) NOT NULL CHECK (length(author) <= 128), "
             "message VARCHAR(2048) NOT NULL CHECK (length(message) <= 2048), "
             "timetolive TIME NOT NULL, "
             "topic_n INTEGER NOT NULL, "
             "sex INTEGER NOT NULL CHECK (sex IN (0, 1, 2)), "
             "iconnumber INTEGER NOT NULL)",
             kItemColumns},
};

}  // namespace

std::span<const BbsTable> BbsTables() { return kTables; }

}  // namespace quorix::server
