#include "server/core/certificate_fingerprint.h"

#include "server/core/server_engine.h"
#include "server/core/server_settings.h"

#include <string>

namespace quorix::server {

int PrintCertificateFingerprint(const std::filesystem::path& programDir, std::ostream& out, std::ostream& err) {
    std::string problem;
    ServerEngine engine(programDir, [&problem](const std::string& line) { problem = line; });
    LoadServerSettings(engine.iniFile(), engine.settings());
    // The log belongs to the server of this folder, running or not.
    engine.settings().logserver = false;
    if (!engine.PrepareTls()) {
        err << problem << "\n";
        return 1;
    }
    out << engine.tls().fingerprint() << "\n";
    return 0;
}

}  // namespace quorix::server
