// The main screen's redraw: the full one (clear, graticule, markers, read-out texts and two
// sine-interpolated traces) that a change of layout, colours or mode costs, and the one every
// capture costs (erase both traces, draw both again). Target: a full redraw under 1 ms.
// The same per capture with the big screen shown, which draws every step a second time at
// 950 x 512.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/bench_support.h"
#include "display/render/big_screen.h"
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

struct Bench {
    Bench() {
        benchmarks::ensureApplication();
        derivePens(state->colors, false);
        for (int i = 0; i < kChannelSamples; ++i) {
            buffers->frame()[static_cast<size_t>(kCh1Offset + i)] =
                128 + static_cast<int>(std::lround(100 * std::sin(i * 0.7)));
            buffers->frame()[static_cast<size_t>(kCh2Offset + i)] =
                128 + static_cast<int>(std::lround(60 * std::cos(i * 0.3)));
        }
        // 0.2 us/div: both traces band-limited with the windowed-sine kernel.
        state->panel.InterpolationMode = 1;
        state->panel.ZoomStep = 5;
        state->panel.SampleStepPx = 1.0;
        state->display.ShowSampleRate = 1;
        state->frontPanel.TriggerOn = 1;
        screen = std::make_unique<ScopeScreen>(*state, *buffers, dqu7700Profile());
    }
    std::unique_ptr<ScopeState> state = std::make_unique<ScopeState>();
    std::unique_ptr<CaptureBuffers> buffers = std::make_unique<CaptureBuffers>();
    std::unique_ptr<ScopeScreen> screen;
};

void BM_FullRedraw(benchmark::State& bench) {
    Bench b;
    for (auto _ : bench) {
        b.state->display.ScreenDirty = 1;
        b.screen->putsataanko();
        b.screen->piirrot();
        benchmark::DoNotOptimize(b.screen->image().constBits());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_CaptureRedraw(benchmark::State& bench) {
    Bench b;
    b.state->display.ScreenDirty = 1;
    b.screen->putsataanko();
    b.screen->piirrot();
    for (auto _ : bench) {
        b.screen->poisto();
        b.screen->piirrot();
        benchmark::DoNotOptimize(b.screen->image().constBits());
    }
}
BENCHMARK(BM_CaptureRedraw)->Unit(benchmark::kMicrosecond);

void BM_CaptureRedrawWithBigScreen(benchmark::State& bench) {
    Bench b;
    BigScreen big(*b.state, *b.buffers, b.screen->controls(), dqu7700Profile());
    big.setVisibility([] { return true; });
    b.screen->setTwin(&big);
    b.state->display.ScreenDirty = 1;
    b.screen->putsataanko();
    b.screen->piirrot();
    for (auto _ : bench) {
        b.screen->poisto();
        b.screen->piirrot();
        benchmark::DoNotOptimize(big.image().constBits());
    }
    b.screen->setTwin(nullptr);
}
BENCHMARK(BM_CaptureRedrawWithBigScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vaskoria
