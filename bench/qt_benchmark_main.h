#pragma once
// Benchmarks of code that uses Qt's objects (timers, SQL connections) need an
// application object for as long as they run.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace quorix::bench {

inline void RunWithQtApplication(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace quorix::bench
