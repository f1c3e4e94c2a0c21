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
    if (const std::string error = CheckPFolder(line); !error.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorix error!"), QString::fromStdString(error));
        return kBadPFolderExitCode;
    }
    MultimediaSoundPlayer sounds;
    CoreOptions options;
    options.programDir = line.programDir;
    options.sounds = &sounds;
    ClientCore core(options);
    TMainForm form(core);
    StartClient(core, line);
    form.show();
    form.RestorePlacement();
    QTimer::singleShot(1, &form, [&core, &form] {
        form.OpenOrganizer();
        core.DeferredStart();
    });
    const int code = app.exec();
    core.Shutdown();
    return code;
}

}  // namespace quorix::client
