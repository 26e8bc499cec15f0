// The processor time of the DQ710 program while Run waits on a 100 ms/div capture: the real
// main window and its timers on Qt's event loop, the DQ710 family over the simulated
// instrument (4080 samples at 800 S/s take five seconds, so every second measured is waiting:
// the 20 ms ticks poll the busy line, the windows' own timers run). Reported: the share of one
// core, in per cent. Target: under 5 %.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_support.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {
namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The simulated instrument on the program's port, opened at the first look.
class SimulatedConnection final : public Dq710ConnectionPort {
  public:
    explicit SimulatedConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState&) override { return std::nullopt; }
    ParallelPort* port() override { return &port_; }

  private:
    ParallelPort& port_;
};

void BM_Dq710RunWaitCpu(benchmark::State& bench) {
    benchmarks::ensureApplication();
    testing::RuntimeDir runtime;
    testing::TempDir dir;
    const StartupEnvironment environment = testing::headlessEnvironment(dir.path());
    std::ofstream(environment.settingsDir / "Oskira.ini")
        << "[Hardware]\nDemoMode=0\n[Menu_710]\nHWdialog=0\n";

    testing::SimulatedDq710 sim;
    const auto start = std::chrono::steady_clock::now();
    sim.clock = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    };
    SimulatedConnection connection(sim);
    QtEventPump pump;
    ScopeCore engine(dq710BackEnd(Dq710Model::Dq710, connection, [] { return 0; }), pump,
                     dq710Profile());
    engine.openSharedBlocks();
    ScopeWindows windows;
    auto form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
    form->Timer3Timer();
    form->Timer3Timer();                          // the hardware check finds the instrument
    engine.frontPanel().press("SpeedButton01s");  // 100 ms/div, trigger off
    engine.SpeedButtonRunClick(true);

    double cpu = 0;
    double wall = 0;
    const int capturesBefore = sim.captures();
    for (auto _ : bench) {
        const double c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double w0 = seconds(CLOCK_MONOTONIC);
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        wall += seconds(CLOCK_MONOTONIC) - w0;
    }
    bench.counters["core_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    bench.counters["busy_polls_per_s"] = wall > 0 ? sim.polls() / wall : 0.0;
    bench.counters["captures_armed"] = sim.captures() - capturesBefore;
    engine.SpeedButtonRunClick(false);
    form->close();
}
BENCHMARK(BM_Dq710RunWaitCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vaskoria
