// The waveform parameters once per refreshed capture: all 21 parameters of both channels
// without the phase, and the phase correlation alone (its cost depends on the period: three
// peaks and valleys end the search, a signal without them runs all 20001 lags).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "display/core/waveform_measurements.h"

namespace {

using namespace vaskoria;

CaptureFrame sineFrame(double period) {
    CaptureFrame frame{};
    frame.fill(128);
    for (int i = 0; i < kChannelSamples; ++i) {
        const double t = 2.0 * std::numbers::pi * i / period;
        frame[static_cast<size_t>(kCh1Offset + i)] =
            static_cast<int32_t>(std::lround(128 + 90 * std::sin(t + 0.5)));
        frame[static_cast<size_t>(kCh2Offset + i)] =
            static_cast<int32_t>(std::lround(128 + 60 * std::sin(t)));
    }
    return frame;
}

void BM_ParametersOfBothChannels(benchmark::State& state) {
    const CaptureFrame frame = sineFrame(200);
    MeasureInputs in;
    in.model = &dqu7700Profile();
    in.frame = &frame;
    in.phaseFrame = &frame;
    in.rows.fill(true);
    in.rows[wave_row::kPhase] = false;
    WaveformMeasurer measurer;
    for (auto _ : state) benchmark::DoNotOptimize(measurer.measure(in));
}
BENCHMARK(BM_ParametersOfBothChannels);

// Argument: the period in samples (0: flat channels, the longest search).
void BM_Phase(benchmark::State& state) {
    CaptureFrame frame{};
    frame.fill(128);
    if (state.range(0) > 0) frame = sineFrame(static_cast<double>(state.range(0)));
    WaveformMeasurer measurer;
    for (auto _ : state) benchmark::DoNotOptimize(measurer.calculatePhase(frame));
}
BENCHMARK(BM_Phase)->Arg(50)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
