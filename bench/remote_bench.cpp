// Round trip of one remote-control command through "ShareDQUData". The server runs the
// interpreter on its own thread, as the program's 10 ms timer does. The raw handshake: from the
// client's write of the command code to word 0 reading 0 again, each command written as soon as
// the one before was taken. The library's round trip: one call of the scope library's client
// (its turn among the clients, the writes, the wait for the program's echo), with 1 and with 4
// clients at once, each client with its own descriptor of the block as separate programs have.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/scope_link_server.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "remote/core/scope_remote.h"
#include "remote/core/sleeping_pump.h"

namespace vaskoria {
namespace {

using Block = TScopeLinkBlock;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A panel whose presses cost nothing: the benchmark measures the mailbox, not the handlers.
class IdlePanel : public ScopeLinkPanelPort {
  public:
    ScopeLinkPanelState state() const override { return {}; }
    void press(const ScopePanelPress&) override {}
};

// The interpreter on a thread, ticking every `period` (zero: as fast as it can).
class ServerThread {
  public:
    ServerThread(const std::string& name, std::chrono::microseconds period)
        : block_(SharedBlock::openOrCreate(name, Block::kBytes)),
          server_(*block_, panel_, dqu7700Profile()),
          thread_([this, period] {
              auto next = Clock::now();
              while (!stop_.load()) {
                  server_.tick();
                  if (period.count() > 0) {
                      next += period;
                      std::this_thread::sleep_until(next);
                  }
              }
          }) {}
    ~ServerThread() {
        stop_.store(true);
        thread_.join();
    }

  private:
    std::unique_ptr<SharedBlock> block_;
    IdlePanel panel_;
    ScopeLinkServer server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void commandRoundTrip(benchmark::State& state, std::chrono::microseconds period) {
    const std::string name = "VaskoriaBench_" + std::to_string(::getpid());
    auto client = SharedBlock::openOrCreate(name, Block::kBytes);
    client->setWord(Block::kCommand, 0);
    std::vector<double> samples;
    {
        ServerThread server(name, period);
        int32_t argument = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            client->setWord(Block::kArgument, argument++ & 0xff);
            client->setWord(Block::kReserved, 0);
            client->setWord(Block::kCommand, Block::Cmd::kTriggerLevel);
            while (client->word(Block::kCommand) != 0) {
            }
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            state.SetIterationTime(elapsed.count());
            samples.push_back(elapsed.count());
        }
    }
    SharedBlock::unlink(name);
    if (!samples.empty()) {
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        state.counters["median_ms"] = samples[samples.size() / 2] * 1e3;
    }
}

// With the program's 10 ms tick: the median should sit near one tick.
void BM_CommandRoundTripTenMillisecondTick(benchmark::State& state) {
    commandRoundTrip(state, std::chrono::milliseconds(10));
}
BENCHMARK(BM_CommandRoundTripTenMillisecondTick)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// With a server that ticks without pause: the cost of the handshake itself.
void BM_CommandRoundTripSpinningServer(benchmark::State& state) {
    commandRoundTrip(state, std::chrono::microseconds(0));
}
BENCHMARK(BM_CommandRoundTripSpinningServer)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The program is always there: the library's look for it costs nothing here.
class PresentProgram final : public ProgramPresence {
  public:
    bool running(std::string_view) override { return true; }
    bool askToClose(std::string_view) override { return true; }
    StartResult start(std::span<const std::string_view>) override { return {true, {}}; }
    bool lockStarts(std::string_view) override { return true; }
    void unlockStarts() override {}
};

std::string libraryBenchBlock() {
    return "VaskoriaBenchLib_" + std::to_string(::getpid());
}

// One call of the library's client per iteration, on each of the benchmark's threads.
void BM_LibraryCommandRoundTrip(benchmark::State& state) {
    static std::unique_ptr<ServerThread> server;
    const std::string name = libraryBenchBlock();
    if (state.thread_index() == 0) server = std::make_unique<ServerThread>(name, 10ms);
    auto block = SharedBlock::openOrCreate(name, Block::kBytes);
    SharedBlockWords words(*block);
    PresentProgram presence;
    SleepingPump pump;
    ScopeRemote remote(dqu7700Profile(), &words, presence, pump, {});
    remote.Start_DQU7700();
    int32_t level = static_cast<int32_t>(state.thread_index()) * 50;
    int64_t lost = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        lost += remote.command(Block::Cmd::kTriggerLevel, level++ % 254) ? 0 : 1;
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    state.counters["lost"] = benchmark::Counter(static_cast<double>(lost));
    if (state.thread_index() == 0) {
        server.reset();
        SharedBlock::unlink(name);
    }
}
BENCHMARK(BM_LibraryCommandRoundTrip)
    ->UseManualTime()
    ->Iterations(100)
    ->Threads(1)
    ->Threads(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria
