// quorix-hostile-server: listens on 127.0.0.1, takes one client, answers its
// login and then sends it messages of every server kind with random fields,
// long texts and mutated bytes for a given time. With --watch PID it prints
// that process's resident memory every few seconds and at the end.
//
//   quorix-hostile-server --port 2904 --seconds 60 [--seed 1] [--watch PID]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "protocol/codes.h"
#include "protocol/frame.h"
#include "protocol/server_messages.h"

namespace {

using namespace quorix::protocol;
using Clock = std::chrono::steady_clock;

// Upper bound (exclusive) on the length of a long Text.
constexpr std::size_t kLongestText = 64000;
// One Text in eight is long; the rest are under 200 characters.
constexpr std::size_t kLongOneIn = 8;
// Names (nicknames, channels) are mostly short; one in kLongNameOneIn is up
// to kLongestName characters, as a hostile server may send to size windows.
constexpr std::size_t kLongNameOneIn = 16;
constexpr std::size_t kLongestName = 20000;
constexpr std::size_t kOutputHighWater = 256 * 1024;  // bytes queued before waiting for the client
constexpr int kWritesPerPoll = 64;  // then the clock and the client's requests are looked at
// Ordinary nicknames are drawn from u0 to u4999, so senders repeat across messages.
constexpr int kSenders = 5000;
// Ordinary channel names are c0 to c59 after the prefix.
constexpr int kChannels = 60;
// Seconds between memory reports when --watch is given.
constexpr int kReportSeconds = 10;
// Byte placed after every field built by Fields, and inserted by Mutate.
constexpr char kSeparator = 0x08;

struct Options {
    int port = 2904;
    int seconds = 60;
    unsigned seed = 1;
    // 0 means no process is watched.
    long watch = 0;
};

// Scans /proc/PID/status for the VmRSS line and parses the number after the label, which the
// kernel gives in kB. Returns -1 when the file cannot be read or has no such line.
long ResidentKiB(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Picks one of kinds_ with equal chance. An empty result becomes a lone SERVERTEXT code byte,
    // so Mutate always has at least one byte. One message in three is then mutated.
    std::string Next() {
        std::string message = kinds_[Pick(kinds_.size())](*this);
        if (message.empty()) message = std::string(1, static_cast<char>(ServerCode::SERVERTEXT));
        if (Pick(3) == 0) Mutate(message);
        return message;
    }

private:
    using Kind = std::function<std::string(Generator&)>;

    // Uniform in 0..n-1; n must be at least 1.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(256)); }
    std::string Nick() { return Pick(kLongNameOneIn) == 0 ? LongName() : "u" + std::to_string(Pick(kSenders)); }
    std::string Channel() {
        // Pick(4) is non-zero three times in four, so three channels in four start with '#'.
        return (Pick(4) ? "#" : "&") + (Pick(kLongNameOneIn) == 0 ? LongName() : "c" + std::to_string(Pick(kChannels)));
    }
    std::string LongName() {
        // Length 1..20000, characters 33..255 (33 + 222 at most), so there are no blanks and no
        // separator byte.
        std::string name(1 + Pick(kLongestName), ' ');
        for (char& c : name) c = static_cast<char>(33 + Pick(223));  // no blanks or separators
        return name;
    }
    // Mostly short phrases, one in kLongOneIn up to the longest a frame carries.
    std::string Text() {
        // Characters are 32..255, so a text holds no separator byte either.
        const std::size_t length = Pick(kLongOneIn) == 0 ? Pick(kLongestText) : Pick(200);
        std::string text(length, ' ');
        for (char& c : text) c = static_cast<char>(32 + Pick(224));
        return text;
    }
    std::string Fields(ServerCode code, int count) {
        std::string m(1, static_cast<char>(code));
        // Each field is a nickname or a text cut to 300 characters, and each is followed by the
        // separator, the last one included.
        for (int i = 0; i < count; ++i) m += (Pick(2) ? Nick() : Text().substr(0, 300)) + kSeparator;
        return m;
    }
    void Mutate(std::string& m) {
        // Case 0 truncates to 1..size bytes. Case 1 overwrites one to eight bytes. Case 2 inserts
        // a separator at a position from 1 to size. The default appends a text. Position 0 is left
        // alone in every case, so the code byte survives.
        switch (Pick(4)) {
            case 0: m.resize(1 + Pick(m.size())); break;
            case 1:
                for (int i = 0, n = 1 + static_cast<int>(Pick(8)); i < n && m.size() > 1; ++i)
                    m[1 + Pick(m.size() - 1)] = static_cast<char>(Byte());
                break;
            case 2: m.insert(1 + Pick(m.size()), 1, kSeparator); break;
            default: m += Text(); break;
        }
        // Appending can push past the protocol limit, so the result is cut back to
        // kMaxMessageSize.
        if (m.size() > kMaxMessageSize) m.resize(kMaxMessageSize);
    }

    // Seeded from --seed, so the same seed gives the same sequence of messages.
    std::mt19937 random_;
    const std::vector<Kind> kinds_ = {
        [](Generator& g) { return BuildInPrivat({g.Nick(), g.Byte(), g.Text()}); },
        [](Generator& g) { return BuildChanMsg(g.Channel(), g.Nick(), g.Text()); },
        [](Generator& g) { return BuildJoined({g.Channel(), g.Text().substr(0, 500)}); },
        [](Generator& g) { return BuildServerText(g.Text()); },
        [](Generator& g) { return BuildJoinAnnouncement(g.Channel(), g.Nick()); },
        [](Generator& g) { return BuildTopicChanged({g.Nick(), g.Channel(), g.Text()}); },
        [](Generator& g) { return BuildPresent({g.Byte(), g.Nick()}); },
        [](Generator& g) { return BuildInBroadcast({g.Byte(), g.Byte(), g.Nick(), g.Nick(), g.Nick(), g.Byte(), g.Text()}); },
        [](Generator& g) { return BuildNotice(static_cast<int>(g.Pick(40))); },
        [](Generator& g) {
            Members m{g.Channel(), {}};
            // Up to 299 members per list.
            for (int i = 0, n = static_cast<int>(g.Pick(300)); i < n; ++i)
                m.members.push_back({g.Pick(5) == 0, g.Nick(), g.Byte(), static_cast<std::uint32_t>(g.Pick(1 << 24)), g.Byte()});
            // Whether BuildMembers cut the list is ignored.
            bool cut = false;
            return BuildMembers(m, &cut);
        },
        [](Generator& g) { return BuildQuit(g.Nick()); },
        [](Generator& g) { return BuildParted({g.Channel(), g.Nick()}); },
        [](Generator& g) { return BuildNickChanged({g.Nick(), g.Nick()}); },
        [](Generator& g) { return BuildAvatarChanged({g.Nick(), g.Byte()}); },
        [](Generator& g) { return BuildKicked({g.Nick(), g.Nick(), g.Channel(), g.Text()}); },
        [](Generator& g) { return BuildOpGiven({g.Nick(), g.Channel(), g.Nick()}); },
        [](Generator& g) { return BuildOpTaken({g.Nick(), g.Channel(), g.Nick()}); },
        [](Generator& g) { return BuildDateTime(g.Text().substr(0, 40)); },
        [](Generator& g) { return BuildServerVersion(g.Text()); },
        [](Generator&) { return BuildPong(); },
        [](Generator&) { return BuildServerPing(); },
        [](Generator& g) { return BuildInSrOk(g.Nick()); },
        [](Generator& g) { return BuildInSrNo(g.Nick()); },
        [](Generator& g) { return BuildInSrEnd(g.Nick()); },
        [](Generator& g) { return BuildInSrBreak(g.Nick()); },
        // The rest by their field layout, fields drawn at random.
        [](Generator& g) { return g.Fields(ServerCode::INSRREQ, 2); },
        [](Generator& g) { return g.Fields(ServerCode::INSRFILES, 6); },
        [](Generator& g) { return g.Fields(ServerCode::INRFILE, 3); },
        [](Generator& g) { return g.Fields(ServerCode::INSFILE, 4); },
        [](Generator& g) { return g.Fields(ServerCode::CHANLIST, 30); },
        [](Generator& g) { return g.Fields(ServerCode::WHOISINFO, 10); },
        [](Generator& g) { return g.Fields(ServerCode::FINGERLIST, 60); },
        [](Generator& g) { return g.Fields(ServerCode::COLORCHANGED, 2); },
        [](Generator& g) { return g.Fields(ServerCode::CHANDETAILS, 30); },
        [](Generator& g) { return g.Fields(ServerCode::MOBPROVLIST, 40); },
        [](Generator& g) { return g.Fields(ServerCode::SHORTLIST, 30); },
        [](Generator& g) { return g.Fields(ServerCode::STATECHANGED, 2); },
    };
};

bool ParseOptions(int argc, char** argv, Options& o) {
    // Arguments come in name/value pairs. A lone trailing name is not read here and is rejected by
    // the argc check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (name == "--port") o.port = static_cast<int>(value);
        else if (name == "--seconds") o.seconds = static_cast<int>(value);
        else if (name == "--seed") o.seed = static_cast<unsigned>(value);
        else if (name == "--watch") o.watch = value;
        else return false;
    }
    // An odd argc means every name had a value; "--port 2904" gives argc 3. A value that does not
    // parse becomes 0, which fails for --port and --seconds.
    return argc % 2 == 1 && o.port > 0 && o.port < 65536 && o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--port N] [--seconds S] [--seed N] [--watch PID]\n", argv[0]);
        return 2;
    }
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    // Lets the port be bound again right after a previous run ends.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(o.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0) {
        std::perror("listen");
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", o.port);
    std::fflush(stdout);
    // Waits for exactly one client. The listener is then closed, so no other client can connect.
    const int client = accept(listener, nullptr, nullptr);
    close(listener);
    if (client < 0) return 1;
    // Non-blocking, so a write to a full socket returns early instead of stalling the loop.
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);

    Generator generator(o.seed);
    std::string out;
    // LOGGEDIN is queued before anything else and whatever the client sent; requests are never
    // parsed.
    AppendFrame(out, BuildLoggedIn());
    long messages = 0;
    long long sent = 0;
    const auto start = Clock::now();
    auto nextReport = start + std::chrono::seconds(kReportSeconds);
    std::size_t done = 0;  // bytes of `out` already written
    char scratch[65536];
    while (Clock::now() - start < std::chrono::seconds(o.seconds)) {
        pollfd p{client, POLLIN | POLLOUT, 0};
        // The 200 ms timeout lets the clock be checked even when the client neither reads nor
        // writes.
        if (poll(&p, 1, 200) < 0) break;
        if (p.revents & (POLLERR | POLLHUP)) break;
        if (p.revents & POLLIN) {
            const ssize_t n = read(client, scratch, sizeof scratch);  // requests are read and dropped
            // 0 means the client closed. Errors are ignored, and the next poll reports a broken
            // socket.
            if (n == 0) break;
        }
        // As fast as the client reads: write until its socket is full, making
        // new messages whenever the queue runs low.
        bool full = !(p.revents & POLLOUT);
        for (int round = 0; !full && round < kWritesPerPoll; ++round) {
            // Refill when under 256 KiB is still unsent. The written prefix is dropped and frames
            // are appended until the queue holds at least 512 KiB. For example, with 100 KiB left,
            // about 412 KiB of new frames are made.
            if (out.size() - done < kOutputHighWater) {
                out.erase(0, done);
                done = 0;
                while (out.size() < 2 * kOutputHighWater) {
                    AppendFrame(out, generator.Next());
                    ++messages;
                }
            }
            // Any short count advances done. A return of 0 or -1, such as EAGAIN on a full socket,
            // ends this round of writes until the next poll.
            const ssize_t n = write(client, out.data() + done, out.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                sent += n;
            } else {
                full = true;
            }
        }
        if (o.watch && Clock::now() >= nextReport) {
            // Steps by a fixed interval rather than from now, so reports stay on multiples of ten
            // seconds.
            nextReport += std::chrono::seconds(kReportSeconds);
            const auto s = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
            std::printf("%llds: %ld messages made, %lld bytes sent, client RSS %ld KiB\n", static_cast<long long>(s),
                        messages, sent, ResidentKiB(o.watch));
            std::fflush(stdout);
        }
    }
    // Printed whether the run ended on time, by a closed socket or by a poll error.
    std::printf("end: %ld messages made, %lld bytes sent", messages, sent);
    if (o.watch) std::printf(", client RSS %ld KiB", ResidentKiB(o.watch));
    std::printf("\n");
    close(client);
    return 0;
}
