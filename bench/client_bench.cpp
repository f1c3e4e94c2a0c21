// Client: parse + render of one 100-byte channel line as it arrives from
// the server (parser, member lookup, bad-word filter, smileys, HTML), with
// and without the chat log, and the cost of appending a line to a view
// that keeps a capped history.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "client/core/client_core.h"
#include "client/core/renderer.h"
#include "protocol/server_messages.h"

namespace {

using namespace quorix;
using namespace quorix::client;

std::filesystem::path BenchDir() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / ("quorix_client_bench_" + std::to_string(rd()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A core in channel "#lobby" with a full member list; the sender is the
// last member, so the colour lookup walks the whole table.
std::unique_ptr<ClientCore> MakeCore(bool logChannels, int badWordsFilter) {
    const auto dir = BenchDir() / (std::string(logChannels ? "log" : "nolog") + std::to_string(badWordsFilter));
    std::filesystem::create_directories(dir);
    std::FILE* ini = std::fopen((dir / "client.ini").c_str(), "wb");
    std::fprintf(ini, "[user]\nNickname=me\n[options]\nLogChannels=%d\nBadWordsFilter=%d\nLogServer=0\n",
                 logChannels ? 1 : 0, badWordsFilter);
    std::fclose(ini);
    CoreOptions options;
    options.programDir = dir;
    options.keyFile = dir / "key";
    auto core = std::make_unique<ClientCore>(options);
    core->Start();
    core->user().badWords.SetWords({"darn", "heck", "blast", "drat", "gosh"});
    core->HandleMessage(protocol::BuildJoined({"#lobby", "topic"}));
    protocol::Members members{"#lobby", {}};
    for (int i = 0; i < 2000; ++i)
        members.members.push_back({i % 10 == 0, "member" + std::to_string(i), 1, 0x112233, 1});
    core->HandleMessage(protocol::BuildMembers(members, nullptr));
    return core;
}

// 100 bytes of message: channel, sender, text with two smileys.
std::string ChatMessage() {
    std::string text = "well, that went fine :-) see you all tomorrow at the usual place 8-) bye";
    std::string m = protocol::BuildChanMsg("#lobby", "member499", text);
    while (m.size() < 100) m.insert(m.size() - 1, "!");
    return m;
}

void BM_ParseAndRenderChatLine(benchmark::State& state) {
    auto core = MakeCore(state.range(0) != 0, static_cast<int>(state.range(1)));
    const std::string message = ChatMessage();
    for (auto _ : state) core->HandleMessage(message);
    state.SetLabel(std::string(state.range(0) ? "chat log on" : "chat log off") +
                   (state.range(1) ? ", bad-word filter on" : ""));
    state.counters["msg_bytes"] = static_cast<double>(message.size());
}
BENCHMARK(BM_ParseAndRenderChatLine)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

void BM_RenderChatHtml(benchmark::State& state) {
    const std::string text = "well, that went fine :-) see you all tomorrow at the usual place 8-) bye";
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderChatHtml("[14.01.2006 10:20:30] ", "member499", 0x112233, text, true));
}
BENCHMARK(BM_RenderChatHtml)->Unit(benchmark::kMicrosecond);

void BM_MembersList2000(benchmark::State& state) {
    auto core = MakeCore(false, 0);
    protocol::Members members{"#lobby", {}};
    for (int i = 0; i < 2000; ++i) members.members.push_back({false, "user" + std::to_string(i), 1, 0, 1});
    bool truncated = false;
    const std::string message = protocol::BuildMembers(members, &truncated);
    for (auto _ : state) core->HandleMessage(message);
}
BENCHMARK(BM_MembersList2000)->Unit(benchmark::kMicrosecond);

// A view document capped at kMaxChatLines: once full, each new line drops
// the oldest, so the cost per line stays flat however long the burst runs.
void BM_ViewAppendCapped(benchmark::State& state) {
    QTextDocument document;
    document.setMaximumBlockCount(static_cast<int>(kMaxChatLines));
    const std::string html =
        RenderChatHtml("[14.01.2006 10:20:30] ", "member499", 0x112233, "well, that went fine, see you", false);
    const QString line = QString::fromUtf8(html.data(), static_cast<int>(html.size()));
    const auto append = [&] {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertHtml(line);
    };
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) append();  // fill first
    for (auto _ : state) append();
    state.counters["blocks"] = document.blockCount();
}
BENCHMARK(BM_ViewAppendCapped)->Arg(0)->Arg(static_cast<int>(kMaxChatLines))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    static int qtArgc = 3;
    static char arg0[] = "client_bench", arg1[] = "-platform", arg2[] = "offscreen";
    static char* qtArgv[] = {arg0, arg1, arg2, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(BenchDir(), ec);
    return 0;
}
