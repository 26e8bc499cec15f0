// One capture through the capture path: 8193 raw bytes decoded, judged by the noise-reject
// filter, averaged and written into the history ring. Target: well under 50 us per capture.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/average_store.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/capture_pipeline.h"
#include "engine/core/scope_state.h"

namespace vaskoria {
namespace {

// A record with a rising edge through CH1's trigger point and some variety elsewhere.
std::array<uint8_t, kRecordBytes> benchRecord() {
    std::array<uint8_t, kRecordBytes> record{};
    for (int i = 0; i < kRecordBytes; ++i)
        record[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    for (int i = 0; i < kChannelSamples - 1; ++i) {
        const int ch1 = i < 1025 ? 100 : 160;
        record[static_cast<size_t>(2 * i + 4)] = static_cast<uint8_t>(255 - ch1);
    }
    return record;
}

void captureThroughThePath(benchmark::State& bench, bool noiseReject, int averageCount) {
    auto buffers = std::make_unique<CaptureBuffers>();
    auto state = std::make_unique<ScopeState>();
    const auto record = benchRecord();
    CaptureRouting routing;
    routing.noiseReject = noiseReject;
    routing.averaging = averageCount > 0;
    if (averageCount > 0) selectAverage(state->panel, state->capture, averageCount);
    for (auto _ : bench) {
        processRecord(record, routing, *buffers, state->panel, state->capture);
        benchmark::DoNotOptimize(buffers->frame().data());
        benchmark::ClobberMemory();
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_CapturePlain(benchmark::State& bench) {
    captureThroughThePath(bench, false, 0);
}
void BM_CaptureNoiseRejectAverage4(benchmark::State& bench) {
    captureThroughThePath(bench, true, 4);
}
void BM_CaptureNoiseRejectAverage128(benchmark::State& bench) {
    captureThroughThePath(bench, true, 128);
}

BENCHMARK(BM_CapturePlain)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CaptureNoiseRejectAverage4)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CaptureNoiseRejectAverage128)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace vaskoria
