#include "client/core/command_line.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "client/settings/file_names.h"
#include "client/settings/program_folder.h"
#include "common/text.h"

namespace quorix::client {

std::filesystem::path DefaultProgramDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "quorix" / "client";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorix" / "client";
    return std::filesystem::current_path();
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    std::vector<std::string> rest;
    auto value = [&](int& i, std::string_view name) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            line.error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--dir") {
            if (auto v = value(i, arg)) line.programDir = *v;
        } else if (arg.starts_with("--dir=")) {
            line.programDir = std::string(arg.substr(6));
        } else if (arg == "-host" || arg == "--host") {
            if (auto v = value(i, arg)) line.host = TextFromArgument(*v);
        } else if (arg == "-nick" || arg == "--nick") {
            if (auto v = value(i, arg)) line.nick = TextFromArgument(*v);
        } else if (arg == "-port" || arg == "--port") {
            if (auto v = value(i, arg)) {
                long long port = 0;
                if (!text::ParseInt(*v, port) || port < 1 || port > 65535)
                    line.error = "-port needs a number from 1 to 65535";
                else
                    line.port = static_cast<int>(port);
            }
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.error = "usage";
        } else if (arg == "-platform" || arg == "-style" || arg == "-display" ||
                   arg == "-stylesheet" || arg == "-qwindowgeometry" || arg == "-qwindowtitle") {
            ++i;  // a toolkit option and its value
        } else {
            rest.emplace_back(arg);
        }
    }
    if (!line.error.empty()) return line;
    if (!rest.empty()) {
        if (rest[0] == "/upgrade") {
            line.upgrade = true;
        } else if (text::EqualsNoCaseAscii(rest[0], "-P")) {
            line.pFolder = rest.size() > 1 ? rest[1] : std::string();
        }
    }
    if (line.programDir.empty()) line.programDir = DefaultProgramDir();
    std::error_code ec;
    std::filesystem::create_directories(line.programDir, ec);
    line.programDir = std::filesystem::absolute(line.programDir, ec);
    return line;
}

std::string CheckPFolder(const CommandLine& line) {
    if (!line.pFolder) return {};
    std::error_code ec;
    if (!line.pFolder->empty() && std::filesystem::is_directory(*line.pFolder, ec)) return {};
    return "Error #0018: Wrong path in -P command line parameter.\n\"" + *line.pFolder +
           "\" not found";
}

std::string PFolderText(const CommandLine& line) {
    return line.pFolder ? FolderText(*line.pFolder) : std::string();
}

}  // namespace quorix::client
