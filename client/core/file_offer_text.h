#pragma once
// The question a file offer asks: the offer's text and, below it, the files
// with their sizes, when the offer names them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/requests.h"

namespace quorix::client {

// A size as people read it: "1 byte", "512 bytes", "1.5 KB", "12 MB" (1 KB
// is 1024 bytes; one decimal below 10 of a unit).
std::string HumanSize(std::int64_t bytes);

// `question` with `nick` put in, then one line per file: "name (size)". A
// control byte of a name shows as "?", so a name cannot pose as more lines.
// Past kOfferLinesShown files one line says how many more there are.
inline constexpr std::size_t kOfferLinesShown = 20;
// UTF-8: the question (1251) and the names of the files as written.
std::string FileOfferQuestion(std::string_view question, std::string_view nick,
                              const std::vector<protocol::FileEntry>& files);

}  // namespace quorix::client
