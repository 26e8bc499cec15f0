// The main settings file's creation reads (with the running flag) and the close's write pass
// on a settings file of 16 MiB: each is one reading and at most one replace of the file.
// Target: well under a second each.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/main_settings.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

void writeLargeSettings(const std::filesystem::path& file) {
    std::string text = "[Hardware]\nDemoMode=1\n[Filler]\n";
    const std::string line = "SomeKeyOfALauncher=0123456789abcdef\n";
    while (text.size() < 16u * 1024 * 1024) text += line;
    testing::writeFile(file, text);
}

void creationReads(benchmark::State& bench) {
    testing::TempDir dir;
    writeLargeSettings(dir / "Oskira.ini");
    IniFile ini(dir / "Oskira.ini");
    for (auto _ : bench) {
        ScopeState state;
        IniFile::Pass pass(ini);
        readCreationSettings(ini, state, dqu7700Profile());
        markRunning(ini, state, dqu7700Profile());
        benchmark::DoNotOptimize(pass.end());
    }
}
BENCHMARK(creationReads)->Unit(benchmark::kMillisecond);

void closeWrites(benchmark::State& bench) {
    testing::TempDir dir;
    writeLargeSettings(dir / "Oskira.ini");
    IniFile ini(dir / "Oskira.ini");
    ScopeState state;
    state.lifecycle.StartupFinished = true;
    for (auto _ : bench) benchmark::DoNotOptimize(writeCloseSettings(ini, state, dqu7700Profile()));
}
BENCHMARK(closeWrites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vaskoria
