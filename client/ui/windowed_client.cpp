/*
 * Starts the windowed client: application, folder check, sound player and core on this stack
 * frame, then the main window and event loop.
 */
#include "client/ui/windowed_client.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "client/core/client_core.h"
#include "client/core/sound_player.h"
#include "client/core/startup.h"
#include "client/ui/main_form.h"

namespace quorix::client {

int RunWindowedClient(int& argc, char** argv, const CommandLine& line) {
    QApplication app(argc, argv);
    // A failed check stops start-up before any core exists.
    if (const std::string error = CheckPFolder(line); !error.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorix error!"), QString::fromStdString(error));
        return kBadPFolderExitCode;
    }
    MultimediaSoundPlayer sounds;
    CoreOptions options;
    options.programDir = line.programDir;
    options.sounds = &sounds;
    ClientCore core(options);
    std::unique_ptr<TMainForm> form = StartWindows(core, line);
    // Runs once the event loop runs, after the main window has been shown.
    QTimer::singleShot(1, form.get(), [&core, main = form.get()] {
        main->OpenOrganizer();
        core.DeferredStart();
    });
    const int code = app.exec();
    // Runs after the loop returns, while form and core still exist.
    core.Shutdown();
    return code;
}

std::unique_ptr<TMainForm> StartWindows(ClientCore& core, const CommandLine& line) {
    StartClient(core, line);
    auto form = std::make_unique<TMainForm>(core);
    form->show();
    form->RestorePlacement();
    return form;
}

}  // namespace quorix::client
