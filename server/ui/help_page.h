#pragma once
// The local help page opened by Help: written beside the program's data
// when it is missing, then shown in the system's browser.

#include <filesystem>

namespace quorix::server {

// The help file in `programDir`; created from the built-in page when absent.
// Empty when it cannot be written.
std::filesystem::path EnsureHelpPage(const std::filesystem::path& programDir);

}  // namespace quorix::server
