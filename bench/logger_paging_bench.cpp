// A day's autosave of the recorder/logger at 100 samples/s (8.64 million rows of four
// channels with their time and volts columns, about 520 MB) is opened and paged through by
// the logger's own "Open Da&ta...", ">>" and "<<", in the core and in the window, which draws
// each page on its screen. Targets: the first page under 1 s, a page step under 20 ms.

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "logger/core/logger_core.h"
#include "logger/ui/logger_window.h"
#include "platform/ui/qt_event_pump.h"
#include "recorder/core/recorder_file.h"
#include "recorder/core/recorder_file_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::logger {
namespace {

constexpr int64_t kDayRows = 24LL * 3600 * 100;

// No recorder: the pager needs none.
class NoHidBus final : public HidBus {
  public:
    std::vector<HidDeviceInfo> enumerate(uint16_t, uint16_t) override { return {}; }
    std::unique_ptr<HidDevice> open(const HidDeviceInfo&) override { return nullptr; }
};

class NullScreen final : public LoggerScreenPort {
    void liveStart() override {}
    void liveSegment(int, LivePoint, LivePoint) override {}
    void showStored() override {}
    void refresh() override {}
};
class NullWindow final : public LoggerWindowPort {
    void stateChanged() override {}
    bool askDemoMode(std::string_view) override { return false; }
    void showMessage(std::string_view) override {}
    void voltmeterDue() override {}
    void readoutsDue() override {}
};

struct Scratch {
    testing::TempDir dir;
    std::filesystem::path file;
};

// The file is written once for all benchmarks, as the autosave writes it, and removed at exit
// or when the run stops on a signal.
const Scratch& day() {
    static const auto scratch = [] {
        auto s = std::make_unique<Scratch>();
        s->file = s->dir / "day.txt";
        benchmarks::ScratchFileGuard::watch(s->file);
        const recorder::RecorderFileWriter writer(
            recorder::loggerRecorderProfile(),
            {"17.12.2026\t00:00:00", "", "1s", {"30V", "15V", "6V", "3V"}, ','});
        std::FILE* out = std::fopen(s->file.c_str(), "wb");
        std::string text = writer.autosaveHeader();
        for (int64_t row = 0; row < kDayRows; ++row) {
            const auto a = static_cast<uint8_t>(128 + (row / 37) % 100);
            const auto b = static_cast<uint8_t>((row * 13) % 256);
            writer.appendRow(text, row, {a, b, uint8_t(255 - a), uint8_t(row % 200)});
            if (text.size() > (1 << 20)) {
                std::fwrite(text.data(), 1, text.size(), out);
                text.clear();
            }
        }
        text += writer.autosaveTrailer("18.12.2026\t00:00:00", {{"a day"}, 10, 10, false});
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return s;
    }();
    return *scratch;
}

struct Logger {
    NoHidBus bus;
    NullScreen screen;
    NullWindow window;
    LoggerCore core;
    explicit Logger(const std::filesystem::path& dir) : core(bus, dir, {}) {
        core.engine().connectScreen(screen);
        core.engine().connectWindow(window);
    }
};

void loggerOpenDayAutosave(benchmark::State& bench) {
    const Scratch& s = day();
    Logger logger(s.dir / "settings");
    for (auto _ : bench) {
        if (logger.core.openData(s.file)) bench.SkipWithError("rejected");
        benchmark::DoNotOptimize(logger.core.state().sampleData);
    }
    bench.counters["MB"] = static_cast<double>(std::filesystem::file_size(s.file)) / 1e6;
}
BENCHMARK(loggerOpenDayAutosave)->Unit(benchmark::kMillisecond);

// ">>" through the first pages, then "<<" back, then again; the file's index is built by the
// open before the steps are timed.
void loggerPageStepDayAutosave(benchmark::State& bench) {
    const Scratch& s = day();
    Logger logger(s.dir / "settings");
    if (logger.core.openData(s.file)) bench.SkipWithError("rejected");
    bool forward = true;
    for (auto _ : bench) {
        if (forward && !logger.core.nextEnabled()) forward = false;
        if (!forward && !logger.core.previousEnabled()) forward = true;
        if (!(forward ? logger.core.nextPage() : logger.core.previousPage()))
            bench.SkipWithError("page refused");
        benchmark::DoNotOptimize(logger.core.state().sampleData);
    }
    bench.counters["pageEnd"] = static_cast<double>(logger.core.pageEnd());
}
BENCHMARK(loggerPageStepDayAutosave)->Unit(benchmark::kMillisecond);

// The same steps by the window's ">>" and "<<": the page is read and drawn on the screen.
void loggerWindowPageStepDayAutosave(benchmark::State& bench) {
    benchmarks::ensureApplication();
    const Scratch& s = day();
    NoHidBus bus;
    LoggerCore core(bus, s.dir / "window", {});
    QtEventPump pump;
    LoggerWindow window(core, pump);
    if (core.openData(s.file)) bench.SkipWithError("rejected");
    window.refresh();
    window.stateChanged();
    QPushButton *next = nullptr, *previous = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == ">>") next = b;
        if (b->text() == "<<") previous = b;
    }
    if (!next || !previous) return bench.SkipWithError("no page buttons");
    bool forward = true;
    for (auto _ : bench) {
        if (forward && !next->isEnabled()) forward = false;
        if (!forward && !previous->isEnabled()) forward = true;
        (forward ? next : previous)->click();
        benchmark::DoNotOptimize(window.screenImage().constBits());
    }
    bench.counters["pageEnd"] = static_cast<double>(core.pageEnd());
}
BENCHMARK(loggerWindowPageStepDayAutosave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria::logger
