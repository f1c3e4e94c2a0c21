/*
 * Reads the client's argv into a CommandLine. Our own options may stand anywhere, toolkit options
 * are skipped together with their values, and every other word is collected so the first can be
 * "/upgrade" or "-P FOLDER". Parsing stops at the first usage error, and help or version return at
 * once. Only when no error was found is the program folder chosen, created if absent and made
 * absolute. CheckPFolder and PFolderText then judge and format the -P folder kept in the result.
 */
#include "client/core/command_line.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "client/settings/file_names.h"
#include "client/settings/program_folder.h"
#include "common/program_options.h"
#include "common/text.h"

namespace quorix::client {

// XDG_DATA_HOME wins over HOME. An unset or empty variable falls through, and with neither of them
// the current folder is used.
std::filesystem::path DefaultProgramDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "quorix" / "client";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorix" / "client";
    return std::filesystem::current_path();
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    const std::string program = cli::ProgramName(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> rest;
    // Takes the next argument as the option's value and moves i past it. At the end of argv it
    // records the usage error instead, and that error ends the loop through the loop's condition.
    auto value = [&](int& i, std::string_view name) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            line.error = program + ": " + std::string(name) + " needs a value (try " + program + " --help)";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--dir") {
            if (auto v = value(i, arg)) line.programDir = *v;
        } else if (arg.starts_with("--dir=")) {
            // "--dir=" is six characters, so "--dir=/tmp/q" gives "/tmp/q". An empty value leaves
            // programDir empty, and the default folder is chosen later.
            line.programDir = std::string(arg.substr(6));
        } else if (arg == "-host" || arg == "--host") {
            if (auto v = value(i, arg)) line.host = TextFromArgument(*v);
        } else if (arg == "-nick" || arg == "--nick") {
            if (auto v = value(i, arg)) line.nick = TextFromArgument(*v);
        } else if (arg == "-port" || arg == "--port") {
            if (auto v = value(i, arg)) {
                long long port = 0;
                // Rejects anything that is not a number, and numbers outside the TCP port range
                // such as "0" or "70000".
                if (!text::ParseInt(*v, port) || port < 1 || port > 65535)
                    line.error = program + ": -port needs a number from 1 to 65535";
                else
                    line.port = static_cast<int>(port);
            }
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns before the program folder is chosen or created, so help and version leave
            // the disk untouched.
            line.help = true;
            return line;
        } else if (arg == "--version" || arg == "-V") {
            line.version = true;
            return line;
        } else if (const std::optional<int> values = cli::ToolkitOptionValues(arg)) {
            // values counts the arguments that follow this toolkit option and belong to it. They
            // are skipped, so "-platform offscreen" does not leave "offscreen" among the remaining
            // words.
            i += *values;  // left to the toolkit, which reads it from argv itself
        } else {
            rest.emplace_back(arg);
        }
    }
    if (!line.error.empty()) return line;
    if (!rest.empty()) {
        if (rest[0] == "/upgrade") {
            line.upgrade = true;
        } else if (text::EqualsNoCaseAscii(rest[0], "-P")) {
            // "-P" with nothing after it still sets pFolder, to an empty string, which
            // CheckPFolder then refuses.
            line.pFolder = rest.size() > 1 ? rest[1] : std::string();
        }
    }
    // Words after the first that are not the -P folder are ignored, as the
    // installer's command lines always were; an unknown option is an error.
    for (std::size_t k = 0; k < rest.size(); ++k) {
        // Exempts -P itself at index 0 and its folder at index 1. Traced: "-P -odd" passes with
        // "-odd" as the folder, while "/upgrade -x" fails at index 1 and "-x" alone fails at index
        // 0.
        const bool folderOfP = k == 1 && line.pFolder;
        if (rest[k].starts_with("-") && !folderOfP && !(k == 0 && line.pFolder)) {
            line.error = cli::UnknownOptionError(program, rest[k]);
            return line;
        }
    }
    if (line.programDir.empty()) line.programDir = DefaultProgramDir();
    std::error_code ec;
    // Failures here go into ec instead of throwing and are not reported from this function.
    std::filesystem::create_directories(line.programDir, ec);
    line.programDir = std::filesystem::absolute(line.programDir, ec);
    return line;
}

std::string HelpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [OPTION]... [/upgrade | -P FOLDER]\n"
           "Run the Quorix chat client: with a display its windows open, without one\n"
           "(or with --headless) server-window lines go to standard output and typed\n"
           "commands are read from standard input.\n"
           "\n"
           "      --dir=DIR             keep the settings (DIR/client.ini), logs, received\n"
           "                            files and every other file of the client in DIR;\n"
           "                            without it a per-user folder\n"
           "                            (~/.local/share/quorix/client) is used\n"
           "      -host, --host ADDRESS connect to the server at ADDRESS for this run (the\n"
           "                            saved settings stay as they are)\n"
           "      -port, --port N       use TCP port N (1 to 65535) of the server this run\n"
           "      -nick, --nick NAME    log in as NAME for this run\n"
           "      --headless            run without windows even when a display is there\n"
           "  -h, --help                display this help and exit\n"
           "  -V, --version             output version information and exit\n"
           "\n"
           "  /upgrade                  copy the settings of an older installation into\n"
           "                            DIR, then exit\n"
           "  -P FOLDER                 start with FOLDER as the folder kept for the\n"
           "                            installer; a folder that does not exist ends the\n"
           "                            client with status 18\n"
           "\n"
           "Toolkit options such as -platform NAME are passed to the window system.\n";
}

std::string CheckPFolder(const CommandLine& line) {
    if (!line.pFolder) return {};
    std::error_code ec;
    // An empty folder string, or a path that is not an existing directory, yields the error text.
    if (!line.pFolder->empty() && std::filesystem::is_directory(*line.pFolder, ec)) return {};
    return "Error #0018: Wrong path in -P command line parameter.\n\"" + *line.pFolder +
           "\" not found";
}

std::string PFolderText(const CommandLine& line) {
    // Without -P this is an empty string; otherwise it is the folder as FolderText formats it.
    return line.pFolder ? FolderText(*line.pFolder) : std::string();
}

}  // namespace quorix::client
