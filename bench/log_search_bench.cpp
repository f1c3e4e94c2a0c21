// Searching the chat logs: an index over 1,000,000 logged lines in 200 log
// files (chat in Russian and English, Zipf-distributed words, a share of
// lines in UTF-8 with emoji) is built once; then a search for one word and
// for two words, each returning the newest kMaxLogHits lines. Indexing time
// and the index's size on disk are reported as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "client/core/chat_log.h"
#include "client/tools/log_index.h"
#include "common/unicode_text.h"
#include "qt_benchmark_main.h"

namespace {

using namespace quorix;
using namespace quorix::client;
namespace fs = std::filesystem;

// 1,000,000 lines over 200 files is about 5,000 lines per file, each line going to a file picked
// at random.
constexpr int kLines = 1'000'000;
constexpr int kFiles = 200;
// One line in this many says something 1251 lacks and is logged in UTF-8.
constexpr int kUtf8Every = 40;

// The order is the rank ZipfWords weighs, so words nearer the front are drawn more often.
const char* const kWords[] = {
    "привет", "как", "дела", "что", "это", "да", "нет", "ну", "я", "ты", "мы", "сегодня", "завтра", "вечером",
    "the", "is", "a", "and", "to", "of", "it", "you", "that", "in", "ok", "lol", "yes", "no", "good",
    "работа", "сервер", "пиво", "кто", "где", "когда", "пойдём", "играть", "футбол", "кино", "музыка",
    "server", "build", "release", "bug", "fixed", "merge", "test", "night", "game", "match", "team",
    "отлично", "понятно", "спасибо", "пожалуйста", "встреча", "офис", "проект", "отпуск", "погода", "снег",
    "weather", "coffee", "lunch", "meeting", "deadline", "weekend", "holiday", "train", "airport", "ticket",
    "москва", "питер", "новосибирск", "дача", "машина", "ремонт", "квартира", "кошка", "собака", "рыбалка",
    "linux", "kernel", "compiler", "database", "network", "router", "printer", "laptop", "keyboard", "monitor",
    "вертолёт", "электричка", "самовар", "балалайка", "пельмени", "борщ", "блины", "сметана", "варенье", "окрошка",
    "penguin", "volcano", "saxophone", "origami", "marathon", "astronomy", "telescope", "lighthouse", "glacier",
};
constexpr const char* kNicks[] = {"Вася", "Петя", "Маша", "alex", "kate", "Дима", "john", "Оля", "sergey", "Лена"};
constexpr const char* kEmoji[] = {"😀", "👍", "🎉", "🙂"};

fs::path BenchDir() {
    static const fs::path dir = [] {
        std::random_device rd;
        auto d = fs::temp_directory_path() / ("quorix_log_search_bench_" + std::to_string(rd()));
        fs::create_directories(d / "Logs");
        return d;
    }();
    return dir;
}

// Words drawn by rank r with weight 1/(r+1), as words of chat are.
class ZipfWords {
public:
    // Running sums of 1/(r+1): 1, 1.5, 1.833 and so on; the last entry is the total weight.
    ZipfWords() {
        double total = 0;
        for (std::size_t r = 0; r < std::size(kWords); ++r) cumulative_.push_back(total += 1.0 / double(r + 1));
    }
    const char* Draw(std::mt19937& rng) {
        // u lies in [0, total), so lower_bound always finds an entry not below it and never
        // returns the end. For example u = 1.2 lands on rank 1, the second word.
        const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(rng);
        return kWords[std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin()];
    }

private:
    std::vector<double> cumulative_;
};

void WriteLogs(const fs::path& logs) {
    // A fixed seed makes the logs, and so the hit counts, the same on every run.
    std::mt19937 rng(20260201);
    ZipfWords words;
    std::vector<std::ofstream> files;
    for (int f = 0; f < kFiles; ++f)
        files.emplace_back(ChatLogPath(logs, text::Cp1251WhereItHolds("channel " + std::to_string(f))),
                           std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
        // 1,000,000 lines times 7 s is about 81 days. For i = 1000, second 7000 gives day 1, month
        // 1, 1:56:40.
        const int second = i * 7;  // a line every few seconds, over a couple of months
        char stamp[40];
        // The day wraps every 28 days and the hour is not zero-padded.
        std::snprintf(stamp, sizeof stamp, "[%02d.%02d.2026 %d:%02d:%02d] ", 1 + second / 86400 % 28,
                      1 + second / (86400 * 28) % 12, second / 3600 % 24, second / 60 % 60, second % 60);
        std::string line = std::string(stamp) + kNicks[rng() % std::size(kNicks)] + "> ";
        // Three to twelve words per line.
        const int count = 3 + static_cast<int>(rng() % 10);
        for (int w = 0; w < count; ++w) line += std::string(w ? " " : "") + words.Draw(rng);
        // Every 40th line ends in an emoji, 25,000 lines in all.
        if (i % kUtf8Every == 0) line += std::string(" ") + kEmoji[rng() % std::size(kEmoji)];
        // Each file receives its lines in time order, since i only grows; lines end in CRLF.
        files[rng() % kFiles] << text::Cp1251WhereItHolds(line) << "\r\n";
    }
}

// Holds the index together with the time UpdateAll took and the index file's size in MiB, for the
// counters of every search.
struct Built {
    LogIndex index;
    double seconds = 0;
    double megabytes = 0;
};

Built& Index() {
    // Made on the first search benchmark and kept until exit, so the logs are written and indexed
    // once per run; only UpdateAll is timed.
    static Built* built = [] {
        auto* b = new Built;
        const fs::path logs = BenchDir() / "Logs";
        WriteLogs(logs);
        const fs::path file = LogIndex::FileIn(BenchDir());
        // A failed Open is only printed; the run goes on.
        if (!b->index.Open(file, logs)) std::fprintf(stderr, "index: %s\n", b->index.error().c_str());
        const auto start = std::chrono::steady_clock::now();
        // An empty result from UpdateAll prints -1 as the line count.
        const auto progress = b->index.UpdateAll();
        b->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        b->megabytes = double(fs::file_size(file)) / (1024.0 * 1024.0);
        std::fprintf(stderr, "indexed %lld lines in %.1f s, index %.1f MB, logs %.1f MB\n",
                     progress ? static_cast<long long>(progress->linesAdded) : -1LL, b->seconds, b->megabytes,
                     [&logs] {
                         double total = 0;
                         for (const auto& e : fs::directory_iterator(logs)) total += double(e.file_size());
                         return total / (1024.0 * 1024.0);
                     }());
        return b;
    }();
    return *built;
}

void Search(benchmark::State& state, const char* typed) {
    Built& built = Index();
    // The query is parsed once, outside the loop, so only Search is timed.
    const LogQuery query = ParseLogQuery(QString::fromUtf8(typed));
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = built.index.Search(query).size();
        benchmark::DoNotOptimize(hits);
    }
    // The counter holds the hits of the last iteration; each iteration runs the same query over
    // the same index.
    state.counters["hits"] = double(hits);
    state.counters["index_s"] = built.seconds;
    state.counters["index_MB"] = built.megabytes;
}

// A word of middle rank (about 1 line in 40), a rare one, and two words.
void BM_SearchOneWord(benchmark::State& state) { Search(state, "сервер"); }
void BM_SearchRareWord(benchmark::State& state) { Search(state, "окрошка"); }
void BM_SearchTwoWords(benchmark::State& state) { Search(state, "пиво футбол"); }
// The second word is a prefix of "сервер".
void BM_SearchPrefix(benchmark::State& state) { Search(state, "привет сер"); }
BENCHMARK(BM_SearchOneWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPrefix)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The temporary logs and index are removed after all benchmarks; removal errors are ignored
    // through ec.
    quorix::bench::RunWithQtApplication(argc, argv);
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);
    return 0;
}
