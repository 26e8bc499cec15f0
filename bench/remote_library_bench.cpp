// Round trip of one command through the scope remote-control library, as its users call it:
// Voltage1 and the other exports write the command into "ShareDQUData" and return when the
// program has taken it. The program's interpreter runs on a thread of this process with the
// program's 10 ms tick, and the library is loaded from the build's lib folder as a client loads
// it. Runs with a private runtime folder, so the window title it serves is its own.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/scope_link_server.h"
#include "platform/core/folders.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"

namespace vaskoria {
namespace {

using Clock = std::chrono::steady_clock;

class NoPresses : public ScopeLinkPanelPort {
  public:
    ScopeLinkPanelState state() const override { return {}; }
    void press(const ScopePanelPress&) override {}
};

// The program as the library meets it: the block served on a fixed tick, and the window title.
class ServedScope {
  public:
    explicit ServedScope(std::chrono::microseconds tick)
        : block_(SharedBlock::openOrCreate(TScopeLinkBlock::kName, TScopeLinkBlock::kBytes)),
          server_(*block_, panel_, dqu7700Profile()) {
        window_.registerTitle("Oscilloscope DQU7700", [](auto) {});
        thread_ = std::thread([this, tick] {
            auto next = Clock::now();
            while (!stop_.load()) {
                server_.tick();
                window_.handlePending();
                next += tick;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~ServedScope() {
        stop_.store(true);
        thread_.join();
    }

  private:
    std::unique_ptr<SharedBlock> block_;
    NoPresses panel_;
    ScopeLinkServer server_;
    WindowRendezvous window_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void commandThroughTheLibrary(benchmark::State& state, std::chrono::microseconds tick) {
    char pattern[] = "/tmp/vaskoria-bench-XXXXXX";
    const std::filesystem::path runtime = ::mkdtemp(pattern);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    const auto file = programDir() / "libDQU7700D.so";  // built beside the programs
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        state.SkipWithError("libDQU7700D.so not built");
        return;
    }
    auto* start = reinterpret_cast<bool (*)()>(::dlsym(library, "Start_DQU7700"));
    auto* trgLevel = reinterpret_cast<bool (*)(int32_t)>(::dlsym(library, "TrgLevel"));
    std::vector<double> seconds;
    {
        ServedScope scope(tick);
        if (!start()) state.SkipWithError("the served scope was not found");
        int32_t level = 0;
        for (auto _ : state) {
            const auto begin = Clock::now();
            if (!trgLevel(level++ & 0xff)) state.SkipWithError("a command was not taken");
            const std::chrono::duration<double> elapsed = Clock::now() - begin;
            state.SetIterationTime(elapsed.count());
            seconds.push_back(elapsed.count());
        }
    }
    ::dlclose(library);
    std::filesystem::remove_all(runtime);
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["p99_ms"] =
        seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1e3;
}

// The program's tick: commands sent back to back each wait for the next tick (about 10 ms).
void BM_LibraryCommandRoundTrip(benchmark::State& state) {
    commandThroughTheLibrary(state, std::chrono::milliseconds(10));
}
BENCHMARK(BM_LibraryCommandRoundTrip)
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

// A server that ticks every 100 us: what the library's own polling adds.
void BM_LibraryCommandRoundTripFastServer(benchmark::State& state) {
    commandThroughTheLibrary(state, std::chrono::microseconds(100));
}
BENCHMARK(BM_LibraryCommandRoundTripFastServer)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria
