#pragma once
// Pieces both programs' command lines share: the toolkit's own options
// (passed through to the window system), the program name as invoked, and
// the one-line error for an option nobody knows, ending with exit status 2
// like other command-line programs.

#include <optional>
#include <string>
#include <string_view>

namespace quorix::cli {

inline constexpr int kUsageExitCode = 2;

// How many values follow a toolkit option ("-platform NAME": 1,
// "-reverse": 0); nullopt when `arg` is not one.
std::optional<int> ToolkitOptionValues(std::string_view arg);

// The last part of argv[0] ("quorix-server" for /usr/bin/quorix-server).
std::string ProgramName(const char* argv0);

// "PROGRAM: unknown option 'ARG' (try PROGRAM --help)"
std::string UnknownOptionError(std::string_view program, std::string_view arg);

}  // namespace quorix::cli
