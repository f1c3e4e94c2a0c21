// The chat server program. With --headless it runs without windows: every
// log line goes to standard output and console commands are read from
// standard input.

#include "common/program_options.h"
#include "server/app/headless_console.h"
#include "server/app/program_options.h"
#include "server/core/certificate_fingerprint.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

#ifdef QUORIX_WITH_WINDOWS
#include "server/ui/windowed_server.h"
#endif

int main(int argc, char** argv) {
    quorix::server::ProgramOptions options = quorix::server::ParseProgramOptions(argc, argv);
    if (!options.error.empty()) {
        std::cerr << options.error << "\n";
        return quorix::cli::kUsageExitCode;
    }
    if (options.help) {
        std::cout << quorix::server::HelpText(quorix::cli::ProgramName(argv[0]));
        return 0;
    }
    if (options.version) {
        std::cout << quorix::cli::ProgramName(argv[0]) << " " << QUORIX_VERSION << "\n";
        return 0;
    }
    if (options.fingerprint) {
        QCoreApplication app(argc, argv);
        return quorix::server::PrintCertificateFingerprint(options.programDir, std::cout, std::cerr);
    }
#ifdef QUORIX_WITH_WINDOWS
    if (!options.headless) return quorix::server::RunWindowedServer(argc, argv, options);
#endif
    // Without windows nothing needs the GLib event loop, and Qt's own costs
    // less per wake-up: a server carrying one message at a time wakes once
    // per message.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    return quorix::server::RunHeadlessServer(app, options);
}
