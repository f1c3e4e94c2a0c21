#pragma once
// Command line of the load generator.

#include "tools/loadgen/tls_link.h"

#include <cstdint>
#include <string>

namespace quorix::loadgen {

enum class Scenario { None, Login, Fanout, Private, Idle, Flood, JoinStorm, Soak };

struct Options {
    Scenario scenario = Scenario::None;
    std::string host = "127.0.0.1";
    uint16_t port = 2004;
    int clients = 1000;       // login, idle, flood (normal clients); soak: 2000
    int inFlight = -1;        // login/idle: logins at once; fanout: messages at once; joinstorm: joins at once (-1: scenario default)
    int members = 100;        // fanout (sender included), joinstorm
    int pairs = 100;          // private
    double duration = 5;      // fanout, private, flood (each phase): seconds of measuring; soak: 1800
    int64_t messages = 1000000;  // fanout, private: upper bound of messages sent
    int passes = 1;           // fanout, private: measured phases after one set-up
    int textSize = 100;       // fanout, private
    std::string channel = "loadgen";  // fanout, joinstorm
    std::string nickPrefix;   // empty: derived from the process id
    std::string password;     // empty: unregistered logins
    bool probe = false;       // login: measure the server's answer time during the logins
    bool memberChanges = false;  // every client asks at login to keep member lists from changes
    int unicodePercent = 0;   // this share of the clients asks for Unicode text (bit 1<<17), spread evenly
    bool history = false;     // every client asks at login for channel history (bit 1<<18)
    bool cyrillic = false;    // fanout: texts of Cyrillic letters (both encodings carry them) instead of ASCII
    int serverPid = 0;        // idle: memory; the others: processor time
    double hold = 2;          // idle: seconds logged in before the memory is read
    double timeout = 120;     // the whole run; soak: its duration + 600
    TlsMode tls = TlsMode::Off;  // --tls, --tls-resume: --port is then the server's TLS port
    bool help = false;
};

// Fills `options` from argv; on a mistake returns false with `error` set.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

std::string UsageText();

}  // namespace quorix::loadgen
