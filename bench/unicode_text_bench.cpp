// A chat line of 200 bytes across the UTF-8 / Windows-1251 edge, each way,
// and the check and repair a Unicode client's line goes through.
#include <benchmark/benchmark.h>

#include "common/text.h"
#include "common/unicode_text.h"

#include <string>

namespace {

// Repeats `piece` and cuts the result to 200 bytes on a character boundary.
std::string Line200(const std::string& piece, bool utf8) {
    std::string line;
    while (line.size() < 200) line += piece;
    return utf8 ? std::string(quorix::text::CutUtf8(line, 200)) : line.substr(0, 200);
}

// Russian chat as an old client sends it.
const std::string k1251Line = Line200(quorix::text::Utf8ToCp1251("Привет всем, кто в канале! Как дела? "), false);
// Russian with Latin accents, a dash and an emoji, as a Unicode client sends it.
const std::string kUtf8Line = Line200("Привет, café — grüße 👍🏽 ok. ", true);
const std::string kAsciiLine = Line200("Hello everybody in the channel, how are you? ", false);

void BM_Cp1251ToUtf8Line(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::Cp1251ToUtf8(k1251Line));
    s.SetBytesProcessed(s.iterations() * k1251Line.size());
}
BENCHMARK(BM_Cp1251ToUtf8Line);

void BM_Utf8To1251Line(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::Utf8To1251Counted(kUtf8Line));
    s.SetBytesProcessed(s.iterations() * kUtf8Line.size());
}
BENCHMARK(BM_Utf8To1251Line);

void BM_Utf8To1251AsciiLine(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::Utf8To1251Counted(kAsciiLine));
    s.SetBytesProcessed(s.iterations() * kAsciiLine.size());
}
BENCHMARK(BM_Utf8To1251AsciiLine);

void BM_IsValidUtf8Line(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::IsValidUtf8(kUtf8Line));
    s.SetBytesProcessed(s.iterations() * kUtf8Line.size());
}
BENCHMARK(BM_IsValidUtf8Line);

void BM_RepairUtf8Line(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::RepairUtf8(kUtf8Line));
    s.SetBytesProcessed(s.iterations() * kUtf8Line.size());
}
BENCHMARK(BM_RepairUtf8Line);

void BM_CutUtf8Line(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(quorix::text::CutUtf8(kUtf8Line, 150));
}
BENCHMARK(BM_CutUtf8Line);

}  // namespace

BENCHMARK_MAIN();
