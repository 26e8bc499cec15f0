// The wait helper while nothing happens: the processor time a blocked wait (a blocking Run
// waiting for a trigger, the 2 s short calibration read) costs per second of waiting.
// Target: a few milliseconds of processor time per second, not a busy core.

#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/bench_support.h"
#include "platform/ui/qt_event_pump.h"

namespace vaskoria {
namespace {

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One iteration is a 250 ms wait whose condition (a cheap look, like a queue poll) never
// becomes true. Reported: processor milliseconds per second of waiting.
void BM_BlockedWaitCpu(benchmark::State& bench) {
    benchmarks::ensureApplication();
    QtEventPump pump;
    int looks = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : bench) {
        const double c0 = processSeconds();
        const double w0 = wallSeconds();
        benchmark::DoNotOptimize(
            pump.waitUntil([&] { return ++looks < 0; }, std::chrono::milliseconds(250)));
        cpu += processSeconds() - c0;
        wall += wallSeconds() - w0;
    }
    bench.counters["cpu_ms_per_s"] = wall > 0 ? 1000.0 * cpu / wall : 0.0;
    bench.counters["looks_per_s"] = wall > 0 ? looks / wall : 0.0;
}
BENCHMARK(BM_BlockedWaitCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
}  // namespace vaskoria
