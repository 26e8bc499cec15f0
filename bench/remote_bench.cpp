// Round trip of one remote-control command through "ShareDQUData": from the client's write of
// the command code to word 0 reading 0 again. The server runs the interpreter on its own
// thread, as the program's 10 ms timer does; commands follow one another as a client library
// sends them, each written as soon as the one before was taken.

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

namespace vaskoria {
namespace {

using Block = TScopeLinkBlock;
using Clock = std::chrono::steady_clock;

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

}  // namespace
}  // namespace vaskoria
