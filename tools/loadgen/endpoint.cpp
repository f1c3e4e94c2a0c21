/*
 * Fills an IPv4 socket address for the server. A dotted address is parsed directly; anything else
 * goes through an IPv4-only name lookup whose first result is used. Failure is reported through
 * the error string.
 */
#include "tools/loadgen/endpoint.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

namespace quorix::loadgen {

bool ResolveServer(const std::string& host, uint16_t port, sockaddr_in& out, std::string& error) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0 || !found) {
        error = "cannot resolve " + host + ": " + (rc ? ::gai_strerror(rc) : "no IPv4 address");
        return false;
    }
    // Family and port were set above, so only the address is copied from the first lookup result.
    out.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

}  // namespace quorix::loadgen
