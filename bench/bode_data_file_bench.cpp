// The circuit analyser opening hostile data files through its window: one line of 16 MiB
// without a break point, and 700 000 result rows. Each iteration is one "Open Data..." up to
// the table shown and the plot drawn; the window must not stall for more than a second.

#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "generator/core/bode_file.h"
#include "generator/ui/bode_window.h"

namespace vaskoria {
namespace {

std::filesystem::path scratchFile(const char* name, const std::string& bytes) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vaskoria-bode-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / name;
    benchmarks::ScratchFileGuard::watch(file);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

void openData(benchmark::State& state, const char* name, const std::string& bytes) {
    benchmarks::ensureApplication();
    const auto file = scratchFile(name, bytes);
    auto window = std::make_unique<TBode_plot>();
    window->message = [](const QString&, const QString&) {};
    window->show();  // the table view and the plot laid out as on the screen
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const bool opened = window->openData(file);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(opened);
    }
    state.counters["bytes"] = double(bytes.size());
    window.reset();
    std::filesystem::remove_all(file.parent_path());
}

void BM_BodeOpenDataOneLongLine(benchmark::State& state) {
    // 16 MiB in one line with no space or tab, the file at the reader's size limit.
    std::string bytes(bode::kMaxDataFileBytes - 2, '7');
    bytes += "\r\n";
    openData(state, "long_line.txt", bytes);
}
BENCHMARK(BM_BodeOpenDataOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BodeOpenDataManyRows(benchmark::State& state) {
    std::string bytes = "Freq Hz\tU Vrms\tdB\r\n";
    bytes.reserve(16u << 20);
    for (int i = 0; i < 700000; ++i) {
        bytes += std::to_string(1 + i % 99999);
        bytes += "\t0.707\t-3.01\r\n";
    }
    openData(state, "many_rows.txt", bytes);
}
BENCHMARK(BM_BodeOpenDataManyRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vaskoria
