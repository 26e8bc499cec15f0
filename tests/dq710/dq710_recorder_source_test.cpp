// The DQ710's recorder samples: the golden trace of a recording's start and of one sample,
// samples of a slow signal from the simulated instrument, and the sample that never comes.

#include "variants/dq710/core/dq710_recorder_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>

#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using recorder::RecorderSampleSource;
using recorder::RowEntries;
using testing::LptAccess;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;

struct Rig {
    Rig() : port(sim), link(port), control(Dq710Model::Dq710, &link), source(control, &port) {
        sim.clock = [this] { return now; };
    }
    std::chrono::milliseconds now{0};
    SimulatedDq710 sim;
    RecordingParallelPort port;
    Dq710Link link;
    Dq710Control control;
    Dq710RecorderSource source;
};

// The reset pulse's two transfers as the instrument latches them: free run at code 32.
void expectRecording(const SimulatedDq710& sim) {
    EXPECT_TRUE(sim.recording());
    EXPECT_EQ(sim.timeBaseClass(), 1);
}

// The recorder's start has sent its settings; the source's start is the reset pulse.
TEST(Dq710RecorderSource, StartIsTheResetPulseInFreeRunAtTheRecordersTimeBase) {
    Rig rig;
    rig.control.settings().triggerOffCode = 0;  // the scope had its trigger on
    rig.source.start();
    ASSERT_EQ(rig.sim.latches().size(), 2u);  // reset low, then high
    expectRecording(rig.sim);
    EXPECT_EQ(rig.control.settings().triggerOffCode, 64);
    EXPECT_EQ(rig.control.settings().runBit, 1);
}

TEST(Dq710RecorderSource, OneSampleGoldenTrace) {
    Rig rig;
    rig.source.start();
    rig.now += 100ms;
    rig.port.clearLog();
    RowEntries entries{};
    ASSERT_EQ(rig.source.take(entries, [] { return false; }), RecorderSampleSource::Outcome::Taken);
    const std::string trace = rig.port.describe(0, 100000);
    // The poll: select on five times, one status read, select off twice.
    EXPECT_EQ(trace.substr(0, 37), "rC(00) C(02)x5 rS(00) rC(02) C(00)x2 ");
    // After the stop's transfer: select on, 16 clock groups, the four select patterns each
    // written twice and read twice, the data line idle and select off; then the reset pulse.
    std::string read = "rC\\(00\\) C\\(02\\)x5 ";
    for (int i = 0; i < 15; ++i) read += "D\\(FF\\)x2 D\\(FD\\)x2 ";
    // The last clock group runs into the first select pattern (both write 0xFD).
    read +=
        "D\\(FF\\)x2 D\\(FD\\)x4 rS\\(..\\)x2 D\\(FC\\)x2 rS\\(..\\)x2 D\\(FF\\)x2 "
        "rS\\(..\\)x2 D\\(FE\\)x2 rS\\(..\\)x2 D\\(FF\\) rC\\(02\\) C\\(00\\) D\\(FF\\) rC\\(00\\) "
        "C\\(02\\)x10 ";
    EXPECT_TRUE(std::regex_search(trace, std::regex(read))) << trace;
    EXPECT_EQ(rig.sim.samplesRead(), 1);
    EXPECT_EQ(rig.sim.latches().size(), 2u + 3u);  // stop, reset low, reset high
    expectRecording(rig.sim);
}

TEST(Dq710RecorderSource, SamplesOfASlowSignalAreItsPixelRows) {
    Rig rig;
    rig.sim.ch1 = [](double t) { return 2.5 * std::sin(2 * 3.14159265 * 0.2 * t); };
    rig.source.start();
    // The simulated instrument's record begins when it is armed: at the end of the last take.
    double armed = rig.sim.now();
    for (int i = 0; i < 20; ++i) {
        rig.now += 250ms;
        RowEntries entries{};
        ASSERT_EQ(rig.source.take(entries, [] { return false; }),
                  RecorderSampleSource::Outcome::Taken);
        const double t = armed;
        armed = rig.sim.now();
        const int expected = 255 - rig.sim.level(rig.sim.ch1(t));
        EXPECT_NEAR(entries[0], expected, 2) << "at " << t << " s";
    }
}

TEST(Dq710RecorderSource, ABusyLineThatNeverFallsGivesNoSampleAndLeavesTheInstrument) {
    Rig rig;
    rig.source.start();
    rig.sim.busyNever = true;
    const auto latches = rig.sim.latches().size();
    RowEntries entries{7, 0, 0, 0};
    EXPECT_EQ(rig.source.take(entries, [] { return false; }),
              RecorderSampleSource::Outcome::Missing);
    EXPECT_EQ(rig.sim.polls(), Dq710RecorderSource::kBusyPolls);
    EXPECT_EQ(entries[0], 7);
    EXPECT_EQ(rig.sim.latches().size(), latches);  // neither stopped nor armed again
    EXPECT_EQ(rig.sim.samplesRead(), 0);

    // A recording stopped meanwhile touches nothing; without a port nothing is there.
    rig.port.clearLog();
    EXPECT_EQ(rig.source.take(entries, [] { return true; }),
              RecorderSampleSource::Outcome::Abandoned);
    EXPECT_EQ(rig.port.accesses(), 0u);
    Dq710Control demo(Dq710Model::Dq710, nullptr);
    Dq710RecorderSource none(demo, nullptr);
    none.start();
    EXPECT_EQ(none.take(entries, [] { return false; }), RecorderSampleSource::Outcome::Missing);
}

}  // namespace
}  // namespace vaskoria
