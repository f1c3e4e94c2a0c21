/*
 * Runs the client without windows: a ClientCore whose state signals are printed to standard output
 * as UTF-8 lines, while commands are read line by line from standard input. Server log rows and
 * chat captions are converted from Windows-1251 before printing; a quit request shuts the core
 * down and ends the event loop. StartClient runs before the input notifier exists, and
 * DeferredStart is queued to run once the loop is going.
 */
#include "headless_client.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

#include "client/core/client_core.h"
#include "client/core/sound_player.h"
#include "client/core/startup.h"
#include "common/text.h"

namespace quorix::client {

namespace {

void Print(const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int RunHeadlessClient(QCoreApplication& app, const CommandLine& line) {
    MultimediaSoundPlayer sounds;
    CoreOptions options;
    options.programDir = line.programDir;
    options.sounds = &sounds;
    ClientCore core(options);
    ClientState& state = core.state();

    QObject::connect(&state, &ClientState::serverLogRowAdded, &app, [](const LogRow& row) {
        std::string text;
        // The time stamp is added only when the row has a date.
        if (!row.date.empty()) text = "[" + row.date + " " + row.time + "] ";
        Print(text::Cp1251ToUtf8(text + row.text));  // the server window's rows are 1251
    });
    QObject::connect(&state, &ClientState::lineAdded, &app,
                     [](WindowKind, const std::string& caption, const ChatLine& l) {
                         // Only the caption is converted; the line's plain text is printed as it
                         // comes.
                         Print(text::Cp1251ToUtf8(caption + ": ") + l.plain);
                     });
    QObject::connect(&state, &ClientState::connectionSettingsMissing, &app, [] {
        Print("No server or nickname configured: start with -host ADDRESS -nick NAME.");
    });
    QObject::connect(&state, &ClientState::quitRequested, &app, [&] {
        core.Shutdown();
        app.quit();
    });

    StartClient(core, line);

    // Watches file descriptor 0, so each line typed wakes the event loop.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string typed;
        if (!std::getline(std::cin, typed)) {
            input.setEnabled(false);  // end of input: keep running until /exit
            return;
        }
        // Drops a trailing CR so that CRLF input gives the same command.
        if (!typed.empty() && typed.back() == '\r') typed.pop_back();
        core.RunCommandLine(typed);
    });

    QTimer::singleShot(1, &app, [&] { core.DeferredStart(); });
    const int code = app.exec();
    // Runs however the loop ended, not only after a quit request.
    core.Shutdown();
    return code;
}

}  // namespace quorix::client
