// The recorder's engine on the DQ710's samples: the simulated instrument on the parallel port
// answers each tick's busy poll and one-sample read until it falls silent; the silence ends
// the recording with the warning and writes no row.

#include <gtest/gtest.h>

#include <sstream>

#include "recorder/core/recorder_file_output.h"
#include "tests/recorder/recorder_rig.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_recorder_source.h"

namespace vaskoria::recorder::testing {
namespace {

// The rows after the 12 header lines: the row number and the value.
std::vector<std::pair<int, int>> rows(const std::filesystem::path& file) {
    std::istringstream in(::vaskoria::testing::readFile(file));
    std::vector<std::pair<int, int>> out;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n <= 12) continue;
        if (line.empty()) break;
        std::istringstream fields(line);
        std::pair<int, int> row;
        fields >> row.first >> row.second;
        out.push_back(row);
    }
    return out;
}

TEST(Dq710Recorder, TheEngineRecordsTheInstrumentUntilItFallsSilentAndWritesNoRowAfter) {
    ::vaskoria::testing::SimulatedDq710 sim;
    sim.ch1 = [](double) { return 1.0; };  // one division above the middle on "1V"
    Dq710Link link(sim);
    Dq710Control control(Dq710Model::Dq710, &link);
    Dq710RecorderSource source(control, &sim);
    RecorderRig r(true, &source);
    // The instrument's time is the recorder's clock.
    sim.clock = [&r] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(r.now - r.start);
    };
    ::vaskoria::testing::TempDir dir;
    AutosaveFile file(dq710RecorderProfile());
    ASSERT_TRUE(file.create(dir / "auto.txt"));
    r.engine.setAutosave(&file);

    r.engine.SpeedButtonRunClick(true);
    EXPECT_TRUE(sim.recording());
    r.samples(5);
    EXPECT_EQ(r.rec.SampleIndex, 5);
    EXPECT_EQ(sim.captures(), 6);  // armed at the start and after each sample
    const int level = sim.level(1.0);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.rec.RecCh1Samples[i], 255 - level, 1) << i;

    sim.busyNever = true;
    r.samples(3);
    EXPECT_EQ(r.window.warnings, std::vector<std::string>{kNoDataWarning});
    EXPECT_TRUE(r.rec.RecStopped);
    EXPECT_EQ(r.rec.RecCh1Samples[5], kNoSample);
    EXPECT_EQ(sim.captures(), 6);  // nothing read or armed after the silence
    const auto written = rows(dir / "auto.txt");
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written.back().first, 4);
    EXPECT_NEAR(written.back().second, level, 1);
}

}  // namespace
}  // namespace vaskoria::recorder::testing
