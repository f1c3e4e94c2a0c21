/*
 * Turns the command line into Options: a table of OptionSpecs names each option, whether it takes
 * a value and a function that parses and stores it. ParseOptions reads the arguments in order,
 * treating a word without a leading dash as the scenario, taking each value either after '=' or
 * from the next argument, and stopping at the first error with a message in error. Afterwards it
 * fills scenario-dependent defaults, which is why it records which options were given.
 */
#include "tools/loadgen/options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

namespace quorix::loadgen {

namespace {

// The soak scenario's own defaults: a long run with many people.
constexpr int kSoakClients = 2000;
// With kSoakSpareSeconds this gives soak's default timeout of 2400 s.
constexpr double kSoakSeconds = 1800;
constexpr double kSoakSpareSeconds = 600;  // log-ins and leaving beyond the duration
// Used only when --in-flight was not given; see the end of ParseOptions.
constexpr int kSoakLoginsInFlight = 64;

// Limits keep a mistyped figure from turning into a flood.
constexpr int kMaxClients = 20000;
// --pairs is capped at kMaxClients / 2, since each pair is two clients.
constexpr int kMaxInFlight = 5000;
// Caps every seconds option; ToSeconds rejects larger values.
constexpr double kMaxSeconds = 3600;

// Parses a whole decimal string into [low, high]. Example: "70000" for --port parses but fails the
// 65535 bound, and "10x" fails because end stops at 'x'.
bool ToInt(std::string_view text, long low, long high, long& out) {
    std::string s(text);
    char* end = nullptr;
    // strtol reports overflow only through errno (ERANGE), so errno is cleared first; a stale
    // value would reject good input.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // An empty string is checked explicitly: strtol would leave end at its terminator and return
    // 0.
    if (s.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

// Parses seconds as a double; fractions and exponents such as 1.5 or 1e3 are accepted.
bool ToSeconds(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // !(v >= 0) rejects negatives and also NaN, for which every comparison is false; "inf" fails
    // the upper bound.
    if (s.empty() || *end != '\0' || !(v >= 0) || v > kMaxSeconds) return false;
    out = v;
    return true;
}

// Names match exactly and case-sensitively; None marks an unknown name for ParseOptions to report.
Scenario ScenarioNamed(std::string_view name) {
    if (name == "login") return Scenario::Login;
    if (name == "fanout") return Scenario::Fanout;
    if (name == "private") return Scenario::Private;
    if (name == "idle") return Scenario::Idle;
    if (name == "flood") return Scenario::Flood;
    if (name == "joinstorm") return Scenario::JoinStorm;
    if (name == "soak") return Scenario::Soak;
    return Scenario::None;
}

// One row of the option table: apply stores the parsed value or returns false to reject it; flags
// receive an empty view when written without '='.
struct OptionSpec {
    std::string_view name;
    bool takesValue;
    std::function<bool(Options&, std::string_view)> apply;
};

// Builds an apply function that range-checks in long and only then narrows to the field's type T,
// so the narrowing happens only for values already within [low, high].
template <typename T>
std::function<bool(Options&, std::string_view)> IntInto(T Options::*field, long low, long high) {
    return [=](Options& o, std::string_view v) {
        long out;
        if (!ToInt(v, low, high, out)) return false;
        o.*field = static_cast<T>(out);
        return true;
    };
}

// The seconds field is written only when ToSeconds accepts the text.
std::function<bool(Options&, std::string_view)> SecondsInto(double Options::*field) {
    return [=](Options& o, std::string_view v) { return ToSeconds(v, o.*field); };
}

std::function<bool(Options&, std::string_view)> TextInto(std::string Options::*field) {
    return [=](Options& o, std::string_view v) {
        // 0x08 splits fields on the wire; such a value cannot be sent.
        if (v.find('\x08') != std::string_view::npos) return false;
        o.*field = std::string(v);
        return true;
    };
}

// Built once on first call as a function-local static, so the table and its lambdas live for the
// whole program.
const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs = {
        {"--host", true, [](Options& o, std::string_view v) { o.host = std::string(v); return !v.empty(); }},
        {"--port", true, IntInto(&Options::port, 1, 65535)},
        {"--clients", true, IntInto(&Options::clients, 1, kMaxClients)},
        {"--in-flight", true, IntInto(&Options::inFlight, 1, kMaxInFlight)},
        {"--members", true, IntInto(&Options::members, 2, kMaxClients)},
        {"--pairs", true, IntInto(&Options::pairs, 1, kMaxClients / 2)},
        {"--duration", true, SecondsInto(&Options::duration)},
        {"--messages", true, IntInto(&Options::messages, 1, 1000000000)},
        {"--passes", true, IntInto(&Options::passes, 1, 100)},
        {"--text-size", true, IntInto(&Options::textSize, 40, 60000)},
        {"--channel", true, TextInto(&Options::channel)},
        {"--nick-prefix", true, TextInto(&Options::nickPrefix)},
        {"--password", true, TextInto(&Options::password)},
        {"--probe", false, [](Options& o, std::string_view) { o.probe = true; return true; }},
        {"--tls", false, [](Options& o, std::string_view) { o.tls = TlsMode::Full; return true; }},
        {"--tls-resume", false, [](Options& o, std::string_view) { o.tls = TlsMode::Resumed; return true; }},
        {"--member-changes", false, [](Options& o, std::string_view) { o.memberChanges = true; return true; }},
        {"--unicode", true, IntInto(&Options::unicodePercent, 0, 100)},
        {"--history", false, [](Options& o, std::string_view) { o.history = true; return true; }},
        {"--cyrillic", false, [](Options& o, std::string_view) { o.cyrillic = true; return true; }},
        {"--server-pid", true, IntInto(&Options::serverPid, 1, 1L << 30)},
        {"--hold", true, SecondsInto(&Options::hold)},
        {"--timeout", true, SecondsInto(&Options::timeout)},
        {"--help", false, [](Options& o, std::string_view) { o.help = true; return true; }},
        {"-h", false, [](Options& o, std::string_view) { o.help = true; return true; }},
    };
    return specs;
}

}  // namespace

// Options may repeat: each occurrence is applied in turn, so the last value wins.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Names of the options seen, taken from the table so the soak defaults below can ask whether
    // --clients, --duration or --timeout was set.
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Any argument without a leading dash names the scenario; a second one is an error even if
        // it names the same scenario.
        if (!arg.starts_with("-")) {
            if (options.scenario != Scenario::None) {
                error = "only one scenario per run: " + std::string(arg);
                return false;
            }
            options.scenario = ScenarioNamed(arg);
            if (options.scenario == Scenario::None) {
                error = "unknown scenario: " + std::string(arg);
                return false;
            }
            continue;
        }
        std::string_view name = arg;
        std::string_view value;
        bool inlineValue = false;
        // Example: "--port=2006" splits into name "--port" and value "2006"; an empty value after
        // '=' still reaches apply, which then decides.
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        // Names in the table differ, so at most one matches.
        for (const OptionSpec& s : Specs())
            if (s.name == name) spec = &s;
        if (!spec) {
            error = "unknown option: " + std::string(name);
            return false;
        }
        // A value in the next argument is taken as is, even if it begins with a dash: "--host
        // --port" sets the host to "--port".
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // On a rejected value the message quotes it; options stay partly filled but the caller
        // gets false.
        if (!spec->apply(options, value)) {
            error = "bad value for " + std::string(name) + ": " + std::string(value);
            return false;
        }
        given.insert(spec->name);
    }
    // --help succeeds without a scenario, but only if every argument before and after it parsed.
    if (options.help) return true;
    if (options.scenario == Scenario::None) {
        error = "no scenario given (login, fanout, private, idle, flood, joinstorm or soak)";
        return false;
    }
    // Soak's own defaults apply only to options left out; the timeout is derived from the final
    // duration, so --duration 60 gives a timeout of 660 s.
    if (options.scenario == Scenario::Soak) {
        if (!given.contains("--clients")) options.clients = kSoakClients;
        if (!given.contains("--duration")) options.duration = kSoakSeconds;
        if (!given.contains("--timeout")) options.timeout = options.duration + kSoakSpareSeconds;
        // --in-flight only stores 1 to 5000, so a negative value here has come from the Options
        // defaults rather than the command line.
        if (options.inFlight < 0) options.inFlight = kSoakLoginsInFlight;
    }
    // Remaining scenarios get their default window: joinstorm joins all members at once, fanout
    // keeps one message in flight, idle logs in 64 at a time and the rest use 8.
    if (options.inFlight < 0)
        options.inFlight = options.scenario == Scenario::JoinStorm ? options.members
                           : options.scenario == Scenario::Fanout ? 1
                           : options.scenario == Scenario::Idle ? 64
                                                                : 8;
    return true;
}

// Help text printed by main for --help; its defaults and limits are written by hand and must be
// kept in step with Specs and ParseOptions.
std::string UsageText() {
    return R"(usage: quorix-loadgen SCENARIO [options]

Simulated chat clients against a running chat server. Every client logs in
with a real LOGIN (client version 2.1.0.0); the run is bounded in clients,
messages and time, stops by itself and prints one line per figure:
  <scenario> <figure> <value> <unit> [details]

Scenarios:
  login    --clients N log in, K at a time (--in-flight, default 8), and stay
           until the end. Figures: logins/s, login latency p50/p99 (connect to
           LOGGEDIN). With --probe one more client pings the server during the
           logins and its round trip shows how long the server's loop stalled.
  fanout   --members M log in and join --channel before timing; member 1 sends
           texts of --text-size bytes (default 100) keeping W in flight
           (--in-flight, default 1; a message is done when every member has it).
           Figures: deliveries/s (CHANMSG frames received by all members),
           messages/s, delivery latency p50/p99 (send to receipt).
  private  --pairs P pairs exchange PRIVAT in ping-pong. Figures: round trips/s,
           round-trip latency p50/p99.
  joinstorm --members M log in, then all join --channel at once (or K at a
           time with --in-flight); timed until every member holds the full
           member list. Figures: seconds, bytes the server sent, the server's
           resident memory before and at its peak (with --server-pid), and a
           check that every member's last list names all M members.
  idle     --clients N log in (64 at a time) and stay for --hold seconds. With
           --server-pid the server's resident memory (VmRSS) is read before
           and after: figures server RSS and RSS per idle client.
  flood    --clients N log in and each sends PING once a second (spread over
           the second) for --duration seconds: first alone, then beside one
           more client that pipelines CLIST requests without reading any
           answer. Figures: the normal clients' PING round trip p50/p99 in
           both phases, the flooder's bytes sent and when the server closed it.
  soak     --clients N (default 2000) chat for --duration seconds (default
           1800) at a chat-like mix: channel and private messages, joins and
           leaves, nickname and presence changes, reconnects and now and then
           a small file exchange, each person acting about every 20 s. With
           --server-pid the server's resident memory, descriptors and
           processor use are printed every minute (every 10 s in runs under
           10 minutes), then the memory growth after the first 5 minutes and
           the descriptors once everyone has left. Exit status 1 on any
           protocol error (unexpected notice, closed connection, refused
           login) or when descriptors stay open.

Options:
  --host HOST         server address (default 127.0.0.1); the only host contacted
  --port PORT         chat port (default 2004)
  --clients N         login, idle, flood, soak: clients (default 1000; soak 2000;
                      at most 20000)
  --in-flight K       see the scenarios
  --members M         fanout, joinstorm: channel members (fanout: the sender included;
                      default 100)
  --pairs P           private: pairs (default 100)
  --duration S        fanout, private, flood: seconds of sending (default 5)
  --messages N        fanout, private: at most N messages sent (default 1000000)
  --passes N          fanout, private: measure N times after one set-up, each
                      pass with its own figures (default 1)
  --text-size B       fanout, private: text bytes (default 100, at least 40)
  --channel NAME      fanout, joinstorm: channel name (default loadgen)
  --member-changes    clients log in with the version that asks for member-list
                      changes (2.1.0.65536): a joiner gets the whole list once,
                      members one MEMBERJOINED per join (fanout, joinstorm)
  --unicode PERCENT   this share of the clients (0-100, spread evenly; the
                      fanout sender is the first) log in asking for Unicode
                      text (bit 1<<17): they send and receive UTF-8
  --history           clients log in asking for channel history (bit 1<<18):
                      a joiner gets the newest lines, each line its id
  --cyrillic          fanout: the texts are Cyrillic letters (one byte each in
                      Windows-1251, two in UTF-8; --text-size counts the
                      sender's bytes), so the server converts them for every
                      kind of member
  --nick-prefix P     nicknames P1, P2, ... (default from the process id); give
                      the same prefix to log the same nicknames in again
  --password PW       log in with this password: new nicknames are registered,
                      known ones are checked
  --probe             login: measure the server's answer time during the logins
  --server-pid PID    the server's process on this machine: idle reads its
                      memory; the others report its processor use (server_cpu,
                      per cent of one core) beside the generator's own
  --tls               every client speaks TLS (full handshakes); --port is then
                      the server's TLS port (tlsport, 2006 unless changed)
  --tls-resume        as --tls, but clients after the first resume its session
  --hold S            idle: seconds to stay logged in before reading (default 2)
  --timeout S         hard limit for the whole run in seconds (default 120;
                      soak: the duration + 600)
  --help              this text

Example (server and generator on separate cores):
  taskset -c 0 server --headless --dir /tmp/srv &
  taskset -c 1 quorix-loadgen fanout --port 2004 --members 500 --in-flight 16
)";
}

}  // namespace quorix::loadgen
