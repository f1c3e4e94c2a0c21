// The chat client program. Without a display (or with --headless) it runs
// its core alone: server-window lines on standard output, typed commands
// on standard input.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "client/core/command_line.h"
#include "client/core/startup.h"
#include "common/program_options.h"
#include "client/settings/migrate_settings.h"
#include "headless_client.h"

#ifdef QUORIX_WITH_WINDOWS
#include "client/ui/windowed_client.h"
#endif

namespace {
// Any one of these variables set to a non-empty value counts as a display; unset or empty ones are
// skipped. It is marked maybe_unused because only the windowed build calls it.
[[maybe_unused]] bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}
}

// The checks run in a fixed order: a parse error exits with the usage code before help, version or
// upgrade are looked at, so a bad option next to --help still fails. Upgrade migrates the settings
// and exits with 0 or 1 without starting any client.
int main(int argc, char** argv) {
    using namespace quorix::client;
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::cerr << line.error << "\n";
        return quorix::cli::kUsageExitCode;
    }
    if (line.help) {
        std::cout << HelpText(quorix::cli::ProgramName(argv[0]));
        return 0;
    }
    if (line.version) {
        std::cout << quorix::cli::ProgramName(argv[0]) << " " << QUORIX_VERSION << "\n";
        return 0;
    }
    if (line.upgrade) return MigrateSettings(line.programDir, LegacySettingsFile()) ? 0 : 1;

#ifdef QUORIX_WITH_WINDOWS
    if (!line.headless && HasDisplay()) return RunWindowedClient(argc, argv, line);
#endif
    // This folder check runs only on the headless path, because the windowed client has already
    // returned above.
    if (const std::string error = CheckPFolder(line); !error.empty()) {
        std::cerr << "Quorix error!\n" << error << "\n";
        return kBadPFolderExitCode;
    }
    QCoreApplication app(argc, argv);
    return RunHeadlessClient(app, line);
}
