// A day's autosave at 100 samples/s (8.64 million rows, two channels) is opened, then paged
// through. Opening reads the file once to index its lines; a page step reads one page from
// the index. Targets: open well under 0.5 s, a page step well under 20 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "recorder/core/recorder_file.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::recorder {
namespace {

constexpr int64_t kDayRows = 24LL * 3600 * 100;

// The file (136 MB) is generated once for all benchmarks and removed at exit, or when the
// run stops on a signal.
const std::filesystem::path& dayFile() {
    static const auto dir = std::make_unique<testing::TempDir>();
    static const std::filesystem::path file = [] {
        const auto path = *dir / "day.txt";
        benchmarks::ScratchFileGuard::watch(path);
        const RecorderFileProfile& profile = masterRecorderProfile();
        const RecorderFileWriter writer(profile,
                                        {"17.12.2026\t00:00:00", "", "1s", {"1V", "0.2V", "", ""}});
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::string text = writer.autosaveHeader();
        for (int64_t row = 0; row < kDayRows; ++row) {
            const uint8_t a = static_cast<uint8_t>(128 + (row / 37) % 100);
            const uint8_t b = static_cast<uint8_t>((row * 13) % 256);
            writer.appendRow(text, row, {a, b, 0, 0});
            if (text.size() > (1 << 20)) {
                std::fwrite(text.data(), 1, text.size(), out);
                text.clear();
            }
        }
        text += writer.autosaveTrailer("18.12.2026\t00:00:00", {{"a day"}, 10, 10, false});
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return path;
    }();
    return file;
}

void openDayAutosave(benchmark::State& bench) {
    const auto& file = dayFile();
    for (auto _ : bench) {
        auto result = RecorderDataFile::read(masterRecorderProfile(), file);
        if (!std::holds_alternative<RecorderFileRead>(result)) bench.SkipWithError("rejected");
        benchmark::DoNotOptimize(result);
    }
    bench.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(openDayAutosave)->Unit(benchmark::kMillisecond);

// ">>" and "<<" at places spread over the whole day.
void pageStepDayAutosave(benchmark::State& bench) {
    auto result = RecorderDataFile::read(masterRecorderProfile(), dayFile());
    auto& opened = std::get<RecorderFileRead>(result);
    int64_t step = 0;
    for (auto _ : bench) {
        const int64_t position = 2000 + (step * 7919 * 2000) % (kDayRows - 4000);
        auto page = (step++ % 2 == 0) ? opened.file->nextPage(position)
                                      : opened.file->previousPage(position + 4000);
        if (!std::holds_alternative<RecorderPage>(page)) bench.SkipWithError("page refused");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(pageStepDayAutosave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria::recorder
