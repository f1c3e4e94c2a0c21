#pragma once
// The one server address the load generator talks to.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace quorix::loadgen {

// Resolves `host` (dotted IPv4 or a name with an IPv4 address) and `port`.
// False with `error` set when it cannot.
bool ResolveServer(const std::string& host, uint16_t port, sockaddr_in& out, std::string& error);

}  // namespace quorix::loadgen
