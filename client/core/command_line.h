#pragma once
// The client's command line: the program folder (--dir), the installer's
// "/upgrade" and "-P FOLDER", and options for a scripted start
// (-host, -port, -nick, --headless).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorix::client {

struct CommandLine {
    std::filesystem::path programDir;  // holds client.ini
    bool upgrade = false;              // "/upgrade": migrate the settings and exit
    std::optional<std::string> pFolder;  // "-P FOLDER" as given
    std::string host;                  // overrides for this run (not saved), 1251
    int port = 0;
    std::string nick;                  // 1251 (the argument was UTF-8)
    bool headless = false;             // no windows: log to stdout, commands from stdin
    bool help = false;                 // --help: print HelpText() and exit
    bool version = false;              // --version: print the version and exit
    std::string error;                 // one-line usage error; the program exits with 2
};

// Our options may stand anywhere; of the remaining arguments the first may
// be "/upgrade" (exact) or "-P" (any case) followed by a folder. Toolkit
// options (-platform X, ...) are skipped; any other word starting with "-"
// is an unknown option.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text, every option explained.
std::string HelpText(std::string_view program);

// Empty when the -P folder is valid (or not given); else the error text of
// the message box ("Error #0018: ..."), and the program ends with code 18.
std::string CheckPFolder(const CommandLine& line);
inline constexpr int kBadPFolderExitCode = 18;

// The folder kept for a valid -P value, with a trailing separator.
std::string PFolderText(const CommandLine& line);

// Per-user data folder used without --dir.
std::filesystem::path DefaultProgramDir();

}  // namespace quorix::client
