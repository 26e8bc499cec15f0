// The DQ710's self-calibration against the simulated instrument with offset errors the test
// sets: the servos recover them within one step, the position points land on their levels,
// the report and "Calibration.log" list the results; failures keep the previous values, a
// silent instrument ends the calibration with a message, a log that cannot be written still
// releases GND, and a cancelled M4460 question changes nothing.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vaskoria
