#pragma once
// The administration around one engine: the console with its history, the
// telnet administration, the discovery responder and the bulletin-board
// store. The headless program makes one around its standard input and
// output; in the windowed program the main window owns one as its host.
// Either starts it right after ServerEngine::Startup.

#include "server/admin/bbs/bbs_store.h"
#include "server/admin/console.h"
#include "server/admin/discovery/discovery_responder.h"
#include "server/admin/telnet/telnet_admin.h"

#include <QObject>

#include <functional>
#include <string>

namespace quorix::server {

class AdminServices : public QObject {
public:
    // Call before the event loop runs: the store opens after the deferred
    // start, which the loop runs.
    AdminServices(ServerEngine& server, AdminHost& host, QObject* parent = nullptr);
    ~AdminServices() override;

    // After ServerEngine::Startup: loads the command history, opens the
    // telnet listener (when `remoteadm` is on) and the discovery responder.
    void Start();
    // Before ServerEngine::Shutdown: writes the command history.
    void Close();

    // How a store that cannot be opened is told (the store's error text);
    // without one, a log line names the file. The program goes on either way.
    void SetStoreFailureReport(std::function<void(const std::string& error)> report) {
        storeFailure_ = std::move(report);
    }

    Console& console() { return console_; }
    TelnetAdmin& telnet() { return telnet_; }
    DiscoveryResponder& discovery() { return discovery_; }
    BbsStore& bbs() { return bbs_; }

private:
    void OpenBulletinBoard();

    ServerEngine& server_;
    Console console_;
    TelnetAdmin telnet_;
    DiscoveryResponder discovery_;
    BbsStore bbs_;
    std::function<void(const std::string&)> storeFailure_;
};

}  // namespace quorix::server
