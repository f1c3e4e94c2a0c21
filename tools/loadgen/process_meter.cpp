/*
 * Measures processor time between Start and Stop: the load generator's own through getrusage, and
 * the server's through /proc when a pid was given. It then turns that time into per cent of one
 * core and into cost per unit of work. Start must run before Stop for the wall interval to mean
 * anything. The server fields stay -1 when no pid is set or a read fails, and every figure derived
 * from them then reports -1. Server time comes from the per-thread scheduler run times, with the
 * tick counts of /proc/PID/stat used when those cannot be read.
 */
#include "tools/loadgen/process_meter.h"

#include "tools/loadgen/clock.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/server_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quorix::loadgen {

namespace {

int64_t OwnCpuNs() {
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    // Converts a timeval to nanoseconds, e.g. 1 s and 500 us give 1000500000; user and system time
    // are then added.
    auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000000 + int64_t{t.tv_usec} * 1000; };
    return ns(ru.ru_utime) + ns(ru.ru_stime);
}

}  // namespace

namespace {

// The same time to the nanosecond, summed over the process's threads: the
// run time the scheduler keeps (/proc/PID/task/TID/schedstat). Short
// intervals of a mostly idle server would otherwise round to a few ticks.
// -1 when unreadable.
int64_t ThreadsRunNs(int pid) {
    std::error_code ec;
    int64_t total = 0;
    bool any = false;
    // An error opening or walking the task folder ends the loop and leaves `ec` set, which makes
    // the result -1 even if some threads were already summed.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream file(task.path() / "schedstat");
        long long runNs = 0;
        // The first number of schedstat is the thread's run time in nanoseconds; threads whose
        // file cannot be read are skipped.
        if (file >> runNs) {
            total += runNs;
            any = true;
        }
    }
    return !ec && any ? total : -1;
}

// User + system time from /proc/PID/stat, in ticks of the kernel's clock.
int64_t StatCpuNs(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return -1;
    // The command name may hold spaces; the fields after it are fixed.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    // Skipping ") " starts the stream at field 3 (state), so the fixed field numbers below apply.
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    // Discards fields 3 to 13, so the next two reads are field 14 (utime) and field 15 (stime).
    for (int i = 3; i <= 13; ++i) fields >> skip;  // state .. cmajflt
    long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // Ticks to nanoseconds: at 100 ticks per second each tick is 10000000 ns.
    return (utime + stime) * (1000000000LL / ticks);
}

}  // namespace

int64_t ProcessCpuNs(int pid) {
    const int64_t precise = ThreadsRunNs(pid);
    // Falls back to the coarser tick counts only when the scheduler figures are unreadable (-1).
    return precise >= 0 ? precise : StatCpuNs(pid);
}

void ProcessMeter::Start() {
    startNs_ = NowNs();
    ownStart_ = OwnCpuNs();
    // A zero pid means no server is measured, and the server fields keep -1.
    if (serverPid_) serverStart_ = ProcessCpuNs(serverPid_);
}

void ProcessMeter::Stop() {
    stopNs_ = NowNs();
    ownStop_ = OwnCpuNs();
    if (serverPid_) {
        serverStop_ = ProcessCpuNs(serverPid_);
        serverRssKiB_ = ReadVmRssKiB(serverPid_);
    }
}

double ProcessMeter::LoadgenPercent() const {
    const int64_t wall = stopNs_ - startNs_;
    // For example, 0.5 s of processor time over 1 s of wall time gives 50; RUSAGE_SELF sums all
    // threads, so the result can exceed 100.
    return wall > 0 ? 100.0 * static_cast<double>(ownStop_ - ownStart_) / static_cast<double>(wall) : -1;
}

double ProcessMeter::ServerPercent() const {
    const int64_t wall = stopNs_ - startNs_;
    if (serverStart_ < 0 || serverStop_ < 0 || wall <= 0) return -1;
    return 100.0 * static_cast<double>(serverStop_ - serverStart_) / static_cast<double>(wall);
}

double ProcessMeter::ServerMicrosPer(uint64_t units) const {
    if (serverStart_ < 0 || serverStop_ < 0 || units == 0) return -1;
    // Nanoseconds divided by 1000 give microseconds per unit, e.g. 2000000 ns over 1000 units is 2
    // us.
    return static_cast<double>(serverStop_ - serverStart_) / 1000.0 / static_cast<double>(units);
}

void ProcessMeter::Report(std::string_view scenario, uint64_t units, std::string_view unit) const {
    constexpr int64_t kShortestNs = 200 * 1000000LL;  // accounting runs in 10 ms ticks
    // CPU figures are printed only for intervals of at least 200 ms; the memory figure below is
    // printed whenever Stop could read it.
    if (stopNs_ - startNs_ >= kShortestNs) {
        PrintFigure(scenario, "loadgen_cpu", LoadgenPercent(), "% core");
        if (serverPid_) PrintFigure(scenario, "server_cpu", ServerPercent(), "% core");
        if (serverPid_ && units > 0)
            PrintFigure(scenario, "server_us_per_" + std::string(unit), ServerMicrosPer(units), "us",
                        "server_cpu_ms=" + std::to_string((serverStop_ - serverStart_) / 1000000) +
                            " count=" + std::to_string(units));
    }
    if (serverRssKiB_ >= 0) PrintFigure(scenario, "server_rss", static_cast<double>(serverRssKiB_), "KiB");
}

}  // namespace quorix::loadgen
