/*
 * Builds the administration around one engine. The console, telnet admin and discovery responder
 * share the engine and host, and the SMS gateway is installed during construction. The
 * bulletin-board store opens once the engine emits startupFinished, and Start and Close load and
 * save the command history.
 */
#include "server/admin/admin_services.h"

#include "server/admin/sms/sms_handlers.h"
#include "server/core/server_engine.h"

namespace quorix::server {

AdminServices::AdminServices(ServerEngine& server, AdminHost& host, QObject* parent)
    : QObject(parent), server_(server), console_(server, host), telnet_(server, host), discovery_(server) {
    InstallSmsGateway(server);
    connect(&server, &ServerEngine::startupFinished, this, [this] { OpenBulletinBoard(); });
}

AdminServices::~AdminServices() = default;

void AdminServices::Start() {
    console_.LoadHistory();
    telnet_.Configure();
    discovery_.Configure();
}

void AdminServices::Close() { console_.SaveHistory(); }

void AdminServices::OpenBulletinBoard() {
    if (bbs_.Open(server_.programDir())) return;
    // A report that has been set replaces the log line.
    if (storeFailure_) return storeFailure_(bbs_.error());
    server_.protocol("Cannot open the bulletin board store " + BbsStore::StoreFile(server_.programDir()).string() +
                     ": " + bbs_.error());
}

}  // namespace quorix::server
