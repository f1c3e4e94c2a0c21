#pragma once
// `server --fingerprint`: prints the fingerprint of the TLS certificate that
// the server of a program folder serves, so that people can compare it with
// what their clients show. A server may be running on that folder at the
// same time: this run only prints and leaves that server's log alone.

#include <filesystem>
#include <ostream>

namespace quorix::server {

// The fingerprint on `out` (made first, like a first start does, when the
// folder has no certificate yet), or why there is none on `err`. Returns the
// program's exit code: 0, or 1 without a certificate.
int PrintCertificateFingerprint(const std::filesystem::path& programDir, std::ostream& out, std::ostream& err);

}  // namespace quorix::server
