/*
 * Times five common helpers apart from the rest of the program: hashing a password and checking
 * one, upper-casing a 64-byte string of one repeated high byte with ToUpper1251, parsing an INI
 * text and reading one key, and formatting the current time. Each input is built once, outside the
 * timed loop.
 */
#include <benchmark/benchmark.h>
#include "common/secrets.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "common/date_time.h"
static void BM_HashPassword(benchmark::State& s){ for (auto _ : s) benchmark::DoNotOptimize(quorix::secrets::HashPassword("\xEF\xE0\xF0\xEE\xEB\xFC")); }
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond);
static void BM_VerifyPassword(benchmark::State& s){ auto h=quorix::secrets::HashPassword("pw"); for (auto _ : s) benchmark::DoNotOptimize(quorix::secrets::VerifyPassword(h,"pw")); }
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond);
static void BM_ToUpper1251(benchmark::State& s){ std::string t(64,'\xE0'); for (auto _ : s) benchmark::DoNotOptimize(quorix::text::ToUpper1251(t)); }
BENCHMARK(BM_ToUpper1251);
// The text has 100 sections with CRLF line ends; reading "other" from s99, the last section, makes
// the lookup reach the end of what was parsed.
static void BM_IniParse(benchmark::State& s){ std::string t; for(int i=0;i<100;i++) t+="[s"+std::to_string(i)+"]\r\nkey=value\r\nother=1\r\n"; for (auto _ : s) benchmark::DoNotOptimize(quorix::IniDocument::Parse(t).ReadInt("s99","other",0)); }
BENCHMARK(BM_IniParse);
static void BM_FormatDateTime(benchmark::State& s){ double v=quorix::datetime::Now(); for (auto _ : s) benchmark::DoNotOptimize(quorix::datetime::FormatDateTime(v)); }
BENCHMARK(BM_FormatDateTime);
BENCHMARK_MAIN();
