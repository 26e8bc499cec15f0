// The spectrum analyser's transform once per capture: window, 4096-point transform and levels,
// beside FFTW's 4096-point real transform of the same samples. BM_FftAgainstFftw times both in
// the same run and reports their ratio (counter "ratio", engine time / FFTW time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "display/core/fft_engine.h"
#include "engine/core/display_state.h"
#include "engine/core/spectrum_state.h"

#ifdef HAVE_FFTW3
#include <fftw3.h>
#endif

namespace {

using namespace vaskoria;

// A capture as the demo shows it: a sine of 60 counts with harmonics and a little noise.
std::vector<int32_t> demoFrame() {
    // Words that the loop does not write keep the mid level, 128.
    std::vector<int32_t> frame(kSpectrumFrameWords, 128);
    uint32_t noise = 12345;
    for (int i = 0; i < kFftPoints; ++i) {
        // A linear congruential generator with a fixed seed: the unsigned product wraps modulo
        // 2^32, and each run gets the same samples, so timings stay comparable.
        noise = noise * 1103515245u + 12345u;
        // 37.3 periods do not fit the record evenly, so the sine falls between two bins and its
        // energy spreads over neighbouring ones.
        const double t = 2.0 * std::numbers::pi * 37.3 * i / kFftPoints;
        // The noise term is 0 to 4, less 2, so it moves the level by at most 2 counts either way.
        // The sum stays well inside 0 to 255.
        const double v = 128 + 60 * std::sin(t) + 8 * std::sin(3 * t) + ((noise >> 16) % 5) - 2.0;
        // The second block of kFftPoints words holds the signal and the first block its mirror
        // image: a level of 180 is stored as 180 here and as 75 there.
        frame[static_cast<size_t>(kFftPoints + i)] = static_cast<int32_t>(std::lround(v));
        frame[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(255 - v));
    }
    return frame;
}

// The input and output frames are separate, so every call to once() starts from the same samples,
// whatever later steps did to the output.
struct EngineRun {
    FftEngine engine;
    SpectrumState spectrum;
    DisplayState display;
    std::vector<int32_t> input = demoFrame();
    std::vector<int32_t> frame = std::vector<int32_t>(kSpectrumFrameWords, 0);

    void once() {
        engine.transform(spectrum, display, 1, FftConstFrameSpan(input.data(), kSpectrumFrameWords),
                         FftFrameSpan(frame.data(), kSpectrumFrameWords));
    }
};

void BM_SpectrumTransform(benchmark::State& state) {
    EngineRun run;
    for (auto _ : state) {
        run.once();
        benchmark::DoNotOptimize(run.frame.data());
    }
}
BENCHMARK(BM_SpectrumTransform);

// The steps after the transform work on its output frame in place, and peak hold then reads the
// result. The engine and spectrum state live across iterations, as they would over successive
// captures.
void BM_SpectrumRunChainWithLogAxis(benchmark::State& state) {
    EngineRun run;
    run.spectrum.FftRmsAverage = 1;
    for (auto _ : state) {
        run.once();
        run.engine.averageRms(1, FftFrameSpan(run.frame.data(), kSpectrumFrameWords));
        run.engine.linToLog(1, FftFrameSpan(run.frame.data(), kSpectrumFrameWords));
        run.engine.refreshPeakHold(run.spectrum,
                                   FftConstFrameSpan(run.frame.data(), kSpectrumFrameWords));
        benchmark::DoNotOptimize(run.frame.data());
    }
}
BENCHMARK(BM_SpectrumRunChainWithLogAxis);

void BM_FrequencyEstimate(benchmark::State& state) {
    EngineRun run;
    for (auto _ : state) {
        // Skips the mirrored first block and reads the signal itself.
        auto f =
            run.engine.frequencyEstimate(FftChannelSpan(run.input.data() + kFftPoints, kFftPoints));
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_FrequencyEstimate);

#ifdef HAVE_FFTW3
// The members are initialised in the order declared, so both buffers exist when the plan is made
// for them. A real transform of N points has N/2 + 1 distinct bins, here 2049 for 4096.
struct FftwRun {
    double* in = fftw_alloc_real(kFftPoints);
    fftw_complex* out = fftw_alloc_complex(kFftPoints / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(kFftPoints, in, out, FFTW_MEASURE);

    explicit FftwRun(const std::vector<int32_t>& frame) {
        // The samples are copied in only after planning, because FFTW_MEASURE overwrites the
        // arrays while it tries out algorithms.
        for (int i = 0; i < kFftPoints; ++i) in[i] = frame[static_cast<size_t>(kFftPoints + i)];
    }
    ~FftwRun() {
        fftw_destroy_plan(plan);
        fftw_free(out);
        fftw_free(in);
    }
    // A copy would hold the same plan and buffers, and both destructors would free them.
    FftwRun(const FftwRun&) = delete;
    FftwRun& operator=(const FftwRun&) = delete;
};

void BM_FftwRealTransform(benchmark::State& state) {
    FftwRun fftw(demoFrame());
    for (auto _ : state) {
        fftw_execute(fftw.plan);
        benchmark::DoNotOptimize(fftw.out);
    }
}
BENCHMARK(BM_FftwRealTransform);

// Both in one loop, timed apart, so the ratio comes from one run on one machine state.
void BM_FftAgainstFftw(benchmark::State& state) {
    EngineRun run;
    // Uses the engine's own input, so both transforms see identical samples.
    FftwRun fftw(run.input);
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{};
    Clock::duration fftwTime{};
    // Each clock reading covers 16 calls, which keeps the cost of reading the clock small beside
    // the work measured.
    constexpr int kRepeats = 16;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < kRepeats; ++r) run.once();
        const auto t1 = Clock::now();
        for (int r = 0; r < kRepeats; ++r) fftw_execute(fftw.plan);
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        fftwTime += t2 - t1;
        benchmark::DoNotOptimize(run.frame.data());
        benchmark::DoNotOptimize(fftw.out);
    }
    // 1000 iterations make 16000 calls of each transform, and the totals are divided by that to
    // give nanoseconds per call.
    const double calls = static_cast<double>(state.iterations()) * kRepeats;
    const double engineNs = std::chrono::duration<double, std::nano>(engineTime).count() / calls;
    const double fftwNs = std::chrono::duration<double, std::nano>(fftwTime).count() / calls;
    state.counters["engine_ns"] = engineNs;
    state.counters["fftw_ns"] = fftwNs;
    // Above 1 the engine is slower: 30000 ns against 10000 ns gives 3. The engine's share also
    // includes windowing and levels, which FFTW's does not.
    state.counters["ratio"] = fftwNs > 0 ? engineNs / fftwNs : 0.0;
}
BENCHMARK(BM_FftAgainstFftw);
#endif

}  // namespace
