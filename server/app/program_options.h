#pragma once
// Command line of the server program.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::server {

struct ProgramOptions {
    bool help = false;     // --help: print HelpText() and exit
    bool version = false;  // --version: print the version and exit
    bool headless = false;
    bool fingerprint = false;  // --fingerprint: print the TLS certificate's fingerprint and exit
    std::filesystem::path programDir;  // holds server.ini; relative folders resolve here
    std::string error;  // one line; the program exits with status 2
};

// --headless, --dir DIR, --fingerprint, --help, --version and the toolkit's options.
// Without --dir a per-user data folder is used and created.
ProgramOptions ParseProgramOptions(int argc, char** argv);

// The --help text, every option explained.
std::string HelpText(std::string_view program);

}  // namespace quorix::server
