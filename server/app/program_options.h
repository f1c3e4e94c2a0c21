#pragma once
// Command line of the server program.

#include <filesystem>
#include <string>

namespace quorix::server {

struct ProgramOptions {
    bool headless = false;
    std::filesystem::path programDir;  // holds server.ini; relative folders resolve here
    std::string error;
};

// --headless, --dir DIR. Without --dir a per-user data folder is used and
// created.
ProgramOptions ParseProgramOptions(int argc, char** argv);

}  // namespace quorix::server
