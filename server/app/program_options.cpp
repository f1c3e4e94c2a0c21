/*
 * Turns the server's command line into a ProgramOptions and writes the help text.
 * ParseProgramOptions reads the arguments left to right and stops at the first one that ends
 * parsing: help, version or an error. When every argument is read, it settles programDir as an
 * absolute folder that it has tried to create. main checks error first, then help, version and
 * fingerprint, in that order.
 */
#include "server/app/program_options.h"

#include "common/program_options.h"

#include <cstdlib>

namespace quorix::server {

namespace {
// Tries XDG_DATA_HOME, then HOME, and treats an empty value as unset; with HOME=/home/u and no
// XDG_DATA_HOME the result is /home/u/.local/share/quorix/server, and with neither set it is the
// current folder.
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
    // argv[0] is read only when argc is positive.
    const std::string program = cli::ProgramName(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fingerprint") {
            options.fingerprint = true;
        } else if (arg == "--dir" || arg == "-d") {
            // --dir as the last argument has no value to take, so parsing stops with an error
            // instead of reading past argv.
            if (i + 1 >= argc) {
                options.error = program + ": " + std::string(arg) + " needs a folder (try " + program + " --help)";
                return options;
            }
            // The pre-increment consumes the value, so "-d /srv/q" sets the folder and the loop
            // goes on after "/srv/q".
            options.programDir = argv[++i];
        } else if (arg.starts_with("--dir=")) {
            // Drops the six characters of "--dir="; a bare "--dir=" leaves the path empty, and the
            // default folder is used below.
            options.programDir = std::string(arg.substr(6));
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returning here means later arguments, even unknown ones, are not checked and
            // programDir stays unresolved; main needs neither for help or version.
            return options;
        } else if (arg == "--version" || arg == "-V") {
            options.version = true;
            return options;
        } else if (const std::optional<int> values = cli::ToolkitOptionValues(arg)) {
            // Skips as many following arguments as the toolkit option takes, so the NAME of
            // "-platform NAME" is not parsed as an unknown option.
            i += *values;  // left to the toolkit, which reads it from argv itself
        } else {
            options.error = cli::UnknownOptionError(program, arg);
            return options;
        }
    }
    if (options.programDir.empty()) options.programDir = DefaultProgramDir();
    // The error_code overloads keep a failure to create or resolve the folder from throwing out of
    // parsing.
    std::error_code ec;
    std::filesystem::create_directories(options.programDir, ec);
    // Made absolute once at startup, so relative --dir values resolve against the folder the
    // program was started in.
    options.programDir = std::filesystem::absolute(options.programDir, ec);
    return options;
}

std::string HelpText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [OPTION]...\n"
           "Run the Quorix chat server: clients connect to it over TCP (port 2004 unless\n"
           "server.ini says otherwise), administrators over telnet or its console.\n"
           "\n"
           "  -d, --dir=DIR     keep the settings (DIR/server.ini), logs, statistics and\n"
           "                    every other file of the server in DIR; without it a\n"
           "                    per-user folder (~/.local/share/quorix/server) is used\n"
           "      --headless    run without windows: log lines go to standard output and\n"
           "                    console commands are read from standard input\n"
           "      --fingerprint print the SHA-256 fingerprint of the TLS certificate\n"
           "                    (made at the first start when server.ini names none)\n"
           "                    and exit; the CERT console command prints it too\n"
           "  -h, --help        display this help and exit\n"
           "  -V, --version     output version information and exit\n"
           "\n"
           "Toolkit options such as -platform NAME are passed to the window system.\n"
           "SIGTERM or SIGINT save everything and end the server; SIGHUP reads the TLS\n"
           "certificate and key again.\n";
}

}  // namespace quorix::server
