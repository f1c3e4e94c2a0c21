#include "server/app/program_options.h"

#include <cstdlib>
#include <string_view>

namespace quorix::server {

namespace {
std::filesystem::path DefaultProgramDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "quorix" / "server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorix" / "server";
    return std::filesystem::current_path();
}
}  // namespace

ProgramOptions ParseProgramOptions(int argc, char** argv) {
    ProgramOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--dir") {
            if (i + 1 >= argc) {
                options.error = "--dir needs a folder";
                return options;
            }
            options.programDir = argv[++i];
        } else if (arg.rfind("--dir=", 0) == 0) {
            options.programDir = std::string(arg.substr(6));
        } else if (arg == "--help" || arg == "-h") {
            options.error = "usage: server [--headless] [--dir DIR]";
            return options;
        }
        // Anything else is left to the toolkit (e.g. -platform).
    }
    if (options.programDir.empty()) options.programDir = DefaultProgramDir();
    std::error_code ec;
    std::filesystem::create_directories(options.programDir, ec);
    options.programDir = std::filesystem::absolute(options.programDir, ec);
    return options;
}

}  // namespace quorix::server
