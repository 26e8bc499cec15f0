// The DQ710's self-calibration against the simulated instrument with offset errors the test
// sets: the servos recover them within one step, the position points land on their levels,
// the report and "Calibration.log" list the results; failures keep the previous values, a
// silent instrument ends the calibration with a message, a log that cannot be written still
// releases GND, and a cancelled M4460 question changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_calibration.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_link.h"
#include "variants/dq710/core/dq710_panel.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq710;
using testing::TempDir;

struct Window : Dq710CalibrationWindowPort {
    bool confirm(std::string_view q) override {
        questions.emplace_back(q);
        return answer;
    }
    void begin() override { calls.push_back("begin"); }
    void showPanel() override {}
    void release() override { calls.push_back("release"); }
    void end(const CalibrationReport& r, bool f, std::string_view m, int, int) override {
        calls.push_back("end");
        lines = r.lines();
        failed = f;
        message = m;
    }
    bool answer = true;
    std::vector<std::string> questions, calls, lines;
    bool failed = false;
    std::string message;
};

struct Rig {
    explicit Rig(Dq710Model model = Dq710Model::Dq710)
        : sim(model == Dq710Model::Dq710 ? SimulatedDq710::Model::Dq710
                                         : SimulatedDq710::Model::M4460),
          device(state, model, &port, pump),
          calibration(state, model, device, pump, window, dir.path()) {
        pump.step = 1ms;
        // Each poll of a level measurement lets a millisecond pass.
        pump.onStep = [this] { pump.now += 1ms; };
        sim.clock = [this] { return pump.now; };
        resetDq710Calibration(state.calibration);
        sim.rangeError = {5, -7, 0, 0, 0, 0};
        sim.timeBaseError = {9, -4, 6, 0, 3, 0, 0};
    }
    std::string log() const {
        std::ifstream in(dir / "Calibration.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir dir;
    SimulatedDq710 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Window window;
    Dq710Device device;
    Dq710Calibration calibration;
};

TEST(Dq710Calibration, RecoversTheErrorsAndFindsThePositionPoints) {
    Rig rig;
    ASSERT_TRUE(rig.calibration.run());
    const auto& c = rig.state.calibration;
    // Offset base on "3V" at 2 ms/div: 128 + 5 + 3; the corrections relative to it.
    EXPECT_NEAR(c.offs_1, 136, 1);
    EXPECT_NEAR(c.v5_offs1, -7 - 5, 1);
    EXPECT_NEAR(c.f20us_offs1, 6 - 3, 1);
    EXPECT_NEAR(c.f10us_offs1, -4 - 3, 1);
    EXPECT_NEAR(c.f5us_offs1, 9 - 3, 1);
    // The points: the level is 264 - t on "3V" with the base at 0.
    EXPECT_EQ(c.Ch1_pos1, 32);
    EXPECT_EQ(c.Ch1_ad1, 232);
    EXPECT_EQ(c.Ch1_pos0, 128);
    EXPECT_EQ(c.Ch1_ad0, 136);
    EXPECT_EQ(c.Ch1_pos2, 223);
    EXPECT_EQ(c.Ch1_ad2, 41);
    // Ends on "1V" and "1ms", DC, trigger off, GND released in the instrument too.
    EXPECT_EQ(rig.state.panel.Ch1VoltsDivCode, 5);
    EXPECT_EQ(rig.state.panel.TimeBaseCode, 88);
    EXPECT_EQ(rig.state.panel.Ch1NotGnd, 1);
    EXPECT_FALSE(rig.sim.gnd());
    EXPECT_EQ(rig.state.frontPanel.Ch1RangeOffset, c.v5_offs1);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"begin", "release", "end"}));
    EXPECT_FALSE(rig.window.failed);
    EXPECT_EQ(rig.window.message, kDq710CalibrationComplete);
    ASSERT_EQ(rig.window.lines.size(), 7u);
    EXPECT_EQ(rig.window.lines[0], "Calibration results:");
    EXPECT_EQ(rig.window.lines[2], "Offset at 3V/div   :\t" + std::to_string(c.offs_1) + "\tOK");
    EXPECT_EQ(rig.window.lines[6],
              "CH1 correction at 4us/div  :\t" + std::to_string(c.f5us_offs1) + "\tOK");
    EXPECT_EQ(rig.log().substr(0, 22), "Calibration results:\r\n");
}

TEST(Dq710Calibration, AFailureKeepsThePreviousValue) {
    Rig rig;
    rig.state.calibration.offs_1 = 130;
    rig.sim.rangeError[0] = 40;  // needs 171: beyond 155
    rig.calibration.run();
    EXPECT_EQ(rig.state.calibration.offs_1, 130);
    EXPECT_TRUE(rig.window.failed);
    EXPECT_EQ(rig.window.message, kDq710CalibrationFailed);
    EXPECT_NE(rig.window.lines[2].find("\tFAIL"), std::string::npos);
    EXPECT_EQ(rig.window.lines.back(), "Offset at 3V/div   :\t130");
}

TEST(Dq710Calibration, ASilentInstrumentEndsItWithAMessage) {
    Rig rig;
    rig.state.calibration.Ch1_ad0 = 100;
    rig.state.calibration.v5_offs1 = 4;
    rig.sim.busyNever = true;
    rig.calibration.run();
    EXPECT_EQ(rig.window.message, kDq710CalibrationNoAnswer);
    EXPECT_TRUE(rig.window.failed);
    EXPECT_EQ(rig.state.calibration.Ch1_ad0, 100);
    EXPECT_EQ(rig.state.calibration.v5_offs1, 4);
    EXPECT_EQ(rig.state.calibration.offs_1, 128);
    EXPECT_EQ(rig.state.panel.Ch1NotGnd, 1);
    // One level measurement's polls, then nothing more was asked of the instrument.
    EXPECT_LE(rig.sim.polls(), 10001);
}

TEST(Dq710Calibration, AnUnwritableLogStillReleasesGnd) {
    Rig rig;
    std::filesystem::create_directory(rig.dir / "Calibration.log");
    std::ofstream(rig.dir / "Calibration.log" / "x") << "x";
    rig.calibration.run();
    EXPECT_EQ(rig.window.message, kDq710CalibrationLogNotWritten);
    EXPECT_EQ(rig.state.panel.Ch1NotGnd, 1);
    EXPECT_FALSE(rig.sim.gnd());
}

TEST(Dq710Calibration, TheKitAsksFirstAndReportsTwoLines) {
    Rig cancelled(Dq710Model::M4460);
    cancelled.window.answer = false;
    const CalibrationState before = cancelled.state.calibration;
    EXPECT_FALSE(cancelled.calibration.run());
    EXPECT_EQ(cancelled.window.questions, std::vector<std::string>{std::string(kDq710ShortProbe)});
    EXPECT_EQ(cancelled.state.calibration, before);
    EXPECT_TRUE(cancelled.port.log().empty());
    EXPECT_FALSE(std::filesystem::exists(cancelled.dir / "Calibration.log"));

    Rig kit(Dq710Model::M4460);
    ASSERT_TRUE(kit.calibration.run());
    ASSERT_EQ(kit.window.lines.size(), 4u);
    EXPECT_NEAR(kit.state.calibration.offs_1, 136, 1);
    EXPECT_EQ(kit.state.calibration.f20us_offs1, 0);
}

// Each reported item judged by its limits, through the calibrator and the "Calibration.log" it
// writes: the instrument's errors are set so that the servo of one item ends exactly on the
// value of the row, the others well inside their limits. An item out of its limits is reported
// "FAIL" with the value found and keeps its previous value, listed after the results.
//
// Without errors the offset base ends one step above 128 (the coarse servo finds level 128, the
// fine one takes a sum of 12800 down to 12700, level 127), and every correction, measured
// against it, one step below its error.
TEST(Dq710Calibration, EachItemIsJudgedByItsLimitsInTheLog) {
    enum class Item { Offset, V1, F20us, F10us, F4us };
    struct Row {
        Item item;
        int value;  // where the item's servo ends
        bool ok;
    };
    const Row rows[] = {
        {Item::Offset, 100, false}, {Item::Offset, 101, true}, {Item::Offset, 155, true},
        {Item::Offset, 156, false}, {Item::V1, -50, false},    {Item::V1, -49, true},
        {Item::V1, 49, true},       {Item::V1, 50, false},     {Item::F20us, -50, false},
        {Item::F20us, -49, true},   {Item::F20us, 49, true},   {Item::F20us, 50, false},
        {Item::F10us, -50, false},  {Item::F4us, 50, false},
    };
    for (const Row& r : rows) {
        Rig rig;
        SCOPED_TRACE(std::to_string(static_cast<int>(r.item)) + " at " + std::to_string(r.value));
        auto& c = rig.state.calibration;
        // The values of an earlier calibration.
        c.offs_1 = 130;
        c.v5_offs1 = 3;
        c.f20us_offs1 = 4;
        c.f10us_offs1 = 5;
        c.f5us_offs1 = 6;
        const CalibrationState previous = c;
        rig.sim.rangeError = {};
        rig.sim.timeBaseError = {};
        std::string_view label;
        int32_t CalibrationState::*key = nullptr;
        switch (r.item) {
            case Item::Offset:  // on "3V" at 2 ms/div
                rig.sim.rangeError[0] = r.value - 129;
                label = dq710_label::kOffset3V, key = &CalibrationState::offs_1;
                break;
            case Item::V1:
                rig.sim.rangeError[1] = r.value + 1;
                label = dq710_label::kOffset1V, key = &CalibrationState::v5_offs1;
                break;
            case Item::F20us:  // 8 MS/s
                rig.sim.timeBaseError[2] = r.value + 1;
                label = dq710_label::kCorrection20us, key = &CalibrationState::f20us_offs1;
                break;
            case Item::F10us:  // 16 MS/s
                rig.sim.timeBaseError[1] = r.value + 1;
                label = dq710_label::kCorrection10us, key = &CalibrationState::f10us_offs1;
                break;
            case Item::F4us:  // 32 MS/s
                rig.sim.timeBaseError[0] = r.value + 1;
                label = dq710_label::kCorrection4us, key = &CalibrationState::f5us_offs1;
                break;
        }
        ASSERT_TRUE(rig.calibration.run());

        std::vector<std::string> log;
        std::stringstream text(rig.log());
        for (std::string line; std::getline(text, line, '\n');) {
            ASSERT_TRUE(!line.empty() && line.back() == '\r') << "CR LF line ends";
            line.pop_back();
            log.push_back(line);
        }
        EXPECT_EQ(log, rig.window.lines) << "the log holds the results list";
        const std::string result =
            std::string(label) + std::to_string(r.value) + (r.ok ? "\tOK" : "\tFAIL");
        EXPECT_NE(std::find(log.begin(), log.end(), result), log.end()) << result;
        const auto failures = std::count_if(
            log.begin(), log.end(), [](const std::string& l) { return l.ends_with("\tFAIL"); });
        EXPECT_EQ(failures, r.ok ? 0 : 1);
        EXPECT_EQ(rig.window.failed, !r.ok);
        EXPECT_EQ(rig.window.message, r.ok ? kDq710CalibrationComplete : kDq710CalibrationFailed);
        EXPECT_EQ(c.*key, r.ok ? r.value : previous.*key);
        const auto kept = std::find(log.begin(), log.end(), std::string(kCalibrationKeptTitle));
        if (r.ok) {
            EXPECT_EQ(kept, log.end());
        } else {
            ASSERT_NE(kept, log.end());
            EXPECT_EQ(log.back(), std::string(label) + std::to_string(previous.*key));
        }
    }
}

// A first level measurement of exactly 128 ends the coarse offset stage after that one pass:
// the next step is already the fine stage's full capture. One step off, the coarse stage
// measures again.
TEST(Dq710Calibration, ALevelOf128EndsTheCoarseStageAtOnce) {
    for (const int error : {0, 1}) {
        Rig rig;
        rig.sim.rangeError = {error, 0, 0, 0, 0, 0};
        rig.sim.timeBaseError = {};
        ASSERT_TRUE(rig.calibration.start());
        rig.calibration.tick();
        EXPECT_EQ(rig.state.calibration.offs_1, 128 + error);
        rig.calibration.tick();
        if (error == 0)
            EXPECT_EQ(rig.sim.samplesRead(), kDq710CaptureSamples) << "a full capture";
        else
            EXPECT_EQ(rig.sim.samplesRead(), kDq710ShortSamples) << "a level measurement";
    }
}

// The fine offset stage takes both limits of its window as inside: from level 128 (a sum of
// 12800) one step takes the level to 127 (sum 12700) or, at three counts a step, to 125 (sum
// 12500), and two passes without change end the stage there: one coarse and three fine
// captures, the fifth step only reports.
TEST(Dq710Calibration, TheFineStageEndsOnSumsAtItsLimits) {
    for (const double countsPerStep : {-1.0, -3.0}) {
        SCOPED_TRACE(countsPerStep);
        Rig rig;
        rig.sim.rangeError = {};
        rig.sim.timeBaseError = {};
        rig.sim.countsPerOffsetStep = countsPerStep;
        ASSERT_TRUE(rig.calibration.start());
        for (int step = 0; step < 5; ++step) rig.calibration.tick();
        EXPECT_EQ(rig.state.calibration.offs_1, 129);
        EXPECT_EQ(rig.sim.captures(), 4);
    }
}

}  // namespace
}  // namespace vaskoria
