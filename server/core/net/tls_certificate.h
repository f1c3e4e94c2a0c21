#pragma once
// The server's certificate files: a self-signed certificate made when none
// is configured, and the fingerprint people compare to know they talk to
// this server.

#include <filesystem>
#include <string>

struct x509_st;

namespace quorix::net {

// Makes an ECDSA P-256 key and a self-signed certificate for `hostName`
// and writes them (the key readable by the owner only). Empty on success,
// else why not.
std::string MakeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
                                      const std::string& hostName);

// SHA-256 of the certificate's DER form: 32 pairs of upper-case hex digits
// joined by colons.
std::string Sha256Fingerprint(x509_st* certificate);

// The machine's host name ("localhost" when it has none).
std::string LocalHostName();

}  // namespace quorix::net
