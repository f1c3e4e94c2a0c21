#include "server/ui/windowed_server.h"

#include "server/admin/termination_signals.h"
#include "server/core/server_engine.h"
#include "server/ui/log_relay.h"
#include "server/ui/main_form.h"
#include "server/ui/pictures.h"
#include "server/ui/server_windows.h"

#include <QApplication>

#include <memory>

namespace quorix::server {

int RunWindowedServer(int argc, char** argv, const ProgramOptions& options) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the tray keeps a hidden window alive
    app.setWindowIcon(ProgramIcon());
    LogRelay relay;
    ServerEngine engine(options.programDir, [&relay](const std::string& entry) { relay.Write(entry); });
    ServerWindows windows(engine, relay);
    QObject::connect(&windows.main(), &TMainForm::closed, &app, &QCoreApplication::quit);

    // SIGTERM and SIGINT close the window as DOWN does: statistics and
    // history are written.
    const std::unique_ptr<QObject> signalWatch = WatchTerminationSignals([&] { windows.main().CloseProgram(); },
                                                                        [&engine] { engine.ReloadCertificate(); });

    windows.Start();
    return app.exec();
}

}  // namespace quorix::server
