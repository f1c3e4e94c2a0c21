// Client windows: switching the language and the colour scheme with 100
// channel windows open (every window and dialog localizes and colours
// itself again). A user should see no pause.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "client/core/client_core.h"
#include "client/ui/main_form.h"
#include "client/ui/windowed_client.h"

namespace {

using namespace quorix::client;

constexpr int kChannelWindows = 100;

// Brings up a windowed client in a fresh temporary folder with two small language files and 100
// channel windows, and removes it all when destroyed.
struct Client {
    std::filesystem::path dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    Client() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("quorix_looks_bench_" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "language");
        std::ofstream(dir / "client.ini") << "[user]\nNickname=me\n[options]\nMaximizeAfterOpen=0\nAutoConnect=0\n";
        // The two files differ only in their texts, so each switch changes what the windows show.
        std::ofstream(dir / "language" / "a.ini") << "[MainForm]\n3=A\n[ChannelForm]\n1=A?\n";
        std::ofstream(dir / "language" / "b.ini") << "[MainForm]\n3=B\n[ChannelForm]\n1=B?\n";
        CoreOptions options;
        options.programDir = dir;
        options.keyFile = dir / "key";
        core = std::make_unique<ClientCore>(options);
        form = StartWindows(*core, CommandLine{});
        // processEvents lets the 100 windows be created and shown before any timing starts.
        for (int i = 0; i < kChannelWindows; ++i) core->OpenChannelWindow("#room" + std::to_string(i), "topic");
        QApplication::processEvents();
    }
    ~Client() {
        // The form was started on the core, so it goes first, then the core, then the folder.
        form.reset();
        core.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_SwitchLanguage(benchmark::State& state) {
    Client c;
    bool flip = false;
    for (auto _ : state) {
        // Alternating files makes every iteration a real change of language.
        c.core->SwitchLanguage(flip ? "a.ini" : "b.ini");
        flip = !flip;
    }
    state.SetLabel(std::to_string(kChannelWindows) + " channel windows");
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

void BM_SwitchScheme(benchmark::State& state) {
    Client c;
    tchatcolors night = BuiltInScheme();
    night.name = "Night";
    // Every item of the night scheme gets one background, so each swap with classic changes every
    // item.
    for (SchemeItem& item : night.items) item.background = 0x302010;
    const tchatcolors classic = BuiltInScheme();
    bool flip = false;
    for (auto _ : state) {
        // The scheme is replaced first; ColorizeAll then applies it to every open window.
        c.core->scheme() = flip ? classic : night;
        c.core->ColorizeAll();
        flip = !flip;
    }
    state.SetLabel(std::to_string(kChannelWindows) + " channel windows");
}
BENCHMARK(BM_SwitchScheme)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform the user already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
