// Channel history's store: the cost of recording a line (written in
// batches, as the server's timer does), a page read from a file of a
// million lines, and the file's size per million lines.

#include "qt_benchmark_main.h"
#include "server/core/history/channel_history.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using quorix::server::ChannelHistory;

constexpr int kMillion = 1000000;
constexpr int kBatch = 100;  // lines per flush: a busy server's 100 ms

// A chat line of about 60 bytes, Cyrillic and Latin.
std::string Line(int i) {
    return "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, how is it going today? line " + std::to_string(i);
}

struct Store {
    QTemporaryDir dir;
    ChannelHistory history;
    std::filesystem::path file;
    explicit Store(int lines) : file(dir.path().toStdString() + "/history.db") {
        std::string error;
        history.Open(file, lines, 30, error);
    }
    uint64_t Bytes() const {
        uint64_t total = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file.string() + suffix, ec);
            if (!ec) total += size;
        }
        return total;
    }
};

// The present, so that the trim by age keeps every line.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void BM_RecordLine(benchmark::State& state) {
    Store store(1000);
    int i = 0;
    for (auto _ : state) {
        store.history.Record("lobby", 'M', "ann", Line(i), Now() + i);
        if (++i % kBatch == 0) store.history.Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordLine);

// A million lines in one channel kept whole: the file's size, then pages of
// 200 read back from far behind the newest (the cache cannot answer them).
void BM_MillionLines(benchmark::State& state) {
    static std::unique_ptr<Store> store;
    if (!store) {
        store = std::make_unique<Store>(kMillion);
        for (int i = 0; i < kMillion; ++i) {
            store->history.Record("lobby", 'M', "ann", Line(i), Now() + i);
            if ((i + 1) % kBatch == 0) store->history.Flush();
        }
        store->history.Flush();
    }
    int64_t id = kMillion / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->history.Before("lobby", id, 200));
        id = id > 400 ? id - 200 : kMillion / 2;
    }
    state.counters["file_MiB_per_million_lines"] = static_cast<double>(store->Bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MillionLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    quorix::bench::RunWithQtApplication(argc, argv);
    return 0;
}
