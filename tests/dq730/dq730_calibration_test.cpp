// The DQ730's self-calibration against the simulated instrument with injected offset errors:
// it recovers them within one DAC step and reports all OK; the report's lines and the log;
// a device that stops answering ends it with FAIL lines; a log that cannot be written leaves
// the panel restored and says so.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_calibration.h"
#include "variants/dq730/core/dq730_panel.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {
namespace {

using testing::FakeEventPump;
using testing::RecordingParallelPort;
using testing::SimulatedDq730;

// Stands in for the calibration window: button presses go straight into the scope state, and the
// outcome is kept for the tests to read. The state pointer starts null and is dereferenced by both
// press methods, so it must be set before a run; Rig's constructor does that.
struct Window final : Dq730CalibrationWindowPort {
    int begun = 0;
    int released = 0;
    bool failed = false;
    std::string message;
    std::vector<std::string> lines;
    void begin() override { ++begun; }
    // The buttons' handlers as the model's tables apply them.
    ScopeState* state = nullptr;
    void pressRange(int channel, uint8_t code) override { applyDq730Range(*state, channel, code); }
    void pressTimeBase(TimeBaseId id) override { applyDq730TimeBase(*state, id); }
    void release() override { ++released; }
    // Takes copies of the message and the lines, so the tests can read them after run() has
    // returned and the report is gone. The two trailing integers are ignored.
    void end(const CalibrationReport& report, bool f, std::string_view m, int, int) override {
        failed = f;
        message = m;
        lines = report.lines();
    }
};

// Each member is built from those above it, so the declaration order is also the order of
// construction and must be kept. The clock lambda and window.state point into this object, so a
// Rig has to stay where it was built.
struct Rig {
    SimulatedDq730 sim;
    RecordingParallelPort port{sim};
    FakeEventPump pump;
    ScopeState state;
    Dq730ScopeDevice device{state, port, pump};
    Window window;
    testing::TempDir dir;
    Dq730Calibration calibration{state, device, pump, window, dir.path()};

    Rig() {
        pump.step = std::chrono::milliseconds(1);
        window.state = &state;
        // The simulated instrument reads the pump's time, so its timing and the pump's run on one
        // clock and no real waiting is involved.
        sim.clock = [this] { return pump.now; };
    }
};

std::string fileText(const std::filesystem::path& p) {
    // Binary mode keeps the "\r\n" line ends as they are in the file; the log check searches for
    // them literally.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Dq730Calibration, RecoversInjectedOffsetsAndReportsAllOk) {
    Rig r;
    // Both zeros lie inside the accepted 91 to 165, so the base offsets can pass and the
    // corrections are measured on top of them.
    r.sim.offsetZero = {120, 135};
    r.sim.rangeError[0] = {9, 5, -7, 0};  // "5mV", the "5V" group, "15mV", the others
    r.sim.rangeError[1] = {-3, 4, 6, 0};
    // Keyed by sampling-rate code, each with a CH1 and CH2 error. The three entries are expected
    // back, in this order, in the 20us, 10us and 5us corrections.
    r.sim.rateErrors = {{0x7E, {3, -3}}, {0x20, {-5, 6}}, {0x00, {8, -1}}};
    r.sim.triggerMid = {131, 125};
    r.calibration.run();

    const CalibrationState& c = r.state.calibration;
    struct Expect {
        const char* key;
        int value;
        int expected;
    };
    // The key only labels a failure. Values follow the injected errors: rangeError[0] = {9, 5, -7,
    // 0} must come back as v5mv_offs1 = 9, v5_offs1 = 5 and v15mv_offs1 = -7.
    const Expect expects[] = {
        {"offs_1", c.offs_1, 120},          {"offs_2", c.offs_2, 135},
        {"v5_offs1", c.v5_offs1, 5},        {"v5_offs2", c.v5_offs2, 4},
        {"v15mv_offs1", c.v15mv_offs1, -7}, {"v15mv_offs2", c.v15mv_offs2, 6},
        {"v5mv_offs1", c.v5mv_offs1, 9},    {"v5mv_offs2", c.v5mv_offs2, -3},
        {"f20us_offs1", c.f20us_offs1, 3},  {"f20us_offs2", c.f20us_offs2, -3},
        {"f10us_offs1", c.f10us_offs1, -5}, {"f10us_offs2", c.f10us_offs2, 6},
        {"f5us_offs1", c.f5us_offs1, 8},    {"f5us_offs2", c.f5us_offs2, -1},
    };
    for (const Expect& e : expects) EXPECT_NEAR(e.value, e.expected, 1) << e.key;
    // Position points at the levels 32, 128 and 224 (1.5 counts a DAC step).
    EXPECT_NEAR(c.Ch1_ad1, 120 - 64, 1);
    // Levels 32 and 224 are each 96 counts from the middle at 128, and 96 / 1.5 = 64 DAC steps, so
    // CH1's three points are 56, 120 and 184.
    EXPECT_NEAR(c.Ch1_ad0, 120, 1);
    EXPECT_NEAR(c.Ch1_ad2, 120 + 64, 1);
    EXPECT_NEAR(c.Ch2_ad0, 135, 1);
    // The positions are in counts, not DAC steps: being one step off moves the trace 1.5 counts,
    // hence the wider tolerance of 2.
    EXPECT_NEAR(c.Ch1_pos1, 32, 2);
    EXPECT_NEAR(c.Ch1_pos2, 224, 2);
    // Trigger points where the threshold meets those levels: 96 counts = 28 DAC steps.
    EXPECT_NEAR(c.trg_ch1_min, 131 - 28, 1);
    // With the middle at 131, the outer trigger points are expected at 131 - 28 = 103 and 131 + 28
    // = 159.
    EXPECT_NEAR(c.trg_ch1_mid, 131, 1);
    EXPECT_NEAR(c.trg_ch1_max, 131 + 28, 1);
    EXPECT_NEAR(c.trg_ch2_mid, 125, 1);
    EXPECT_NEAR(c.trg_ext_mid, 85, 1);

    EXPECT_FALSE(r.window.failed);
    EXPECT_EQ(r.window.message, kDq730CalibrationComplete);
    // Two heading lines come first, so the results take indices 2 to 22.
    ASSERT_EQ(r.window.lines.size(), 2u + 21u);
    EXPECT_EQ(r.window.lines[0], "Calibration results:");
    // Compares the exact text, so it is stricter than the tolerance above: the offset has to be
    // 120, not 119 or 121.
    EXPECT_EQ(r.window.lines[2], "CH1 offset at 15V/div      :\t120\tOK");
    // The 30 characters end at the first digit, so 84, 85 and 86 all match, in step with the
    // tolerance of 1 on trg_ext_mid.
    EXPECT_EQ(r.window.lines[22].substr(0, 30), "EXT Trigger middle         :\t8");
    const std::string log = fileText(r.dir.path() / "Calibration.log");
    EXPECT_NE(log.find("CH2 offset at 5us/div  :\t-1\tOK\r\n"), std::string::npos);

    // The panel as the calibration leaves it: 15V, DC, 1 ms/div, trigger off on CH1.
    const auto& p = r.state.panel;
    EXPECT_EQ(p.Ch1VoltsDivCode, 27);
    EXPECT_EQ(p.Ch2NotGnd, 1);
    EXPECT_EQ(p.TimeBaseCode, 82);
    EXPECT_EQ(p.TriggerOffCode, kTriggerOff);
    EXPECT_EQ(p.TriggerSource, kTriggerSourceCh1);
    EXPECT_EQ(r.state.acquisition.CalibrationRunning, 0);
    EXPECT_EQ(r.window.released, 1);
}

TEST(Dq730Calibration, ADeviceThatStopsAnsweringEndsWithFailLines) {
    Rig r;
    r.sim.readyNever = true;
    r.calibration.run();
    EXPECT_TRUE(r.window.failed);
    EXPECT_EQ(r.window.message, kDq730CalibrationFailed);
    ASSERT_EQ(r.window.lines.size(), 23u);
    // Starts after the two headings: each result must fail, not just the first one measured.
    for (std::size_t i = 2; i < r.window.lines.size(); ++i)
        EXPECT_TRUE(r.window.lines[i].ends_with("\tFAIL")) << r.window.lines[i];
    // One wait of its limit, not one for every pass.
    EXPECT_LT(r.pump.now, 2 * kDq730ReadyLimit);
    EXPECT_EQ(r.state.acquisition.CalibrationRunning, 0);
}

TEST(Dq730Calibration, ALogThatCannotBeWrittenIsReportedAfterThePanelIsBack) {
    Rig r;
    // A directory of the log's name makes opening that path for writing fail, without depending on
    // file permissions.
    std::filesystem::create_directory(r.dir.path() / "Calibration.log");  // in the way
    r.sim.readyNever = true;  // quick: the result does not matter here
    r.calibration.run();
    // The calibration itself fails here too, so this also shows that the log message takes
    // precedence over the failure message.
    EXPECT_EQ(r.window.message, kDq730CalibrationLogNotWritten);
    EXPECT_EQ(r.window.released, 1);
    EXPECT_EQ(r.state.acquisition.CalibrationRunning, 0);
    EXPECT_EQ(r.state.panel.TimeBaseCode, 82);
}

TEST(Dq730Calibration, PassLimitsAtTheirEdges) {
    struct Case {
        const char* what;
        bool ok;
        bool expected;
    };
    // Each limit is tried on both sides. The last row is 100 above its lower point and still
    // fails, so triggerAboveOk needs both the distance of 16 and a value below 200.
    const Case cases[] = {
        {"offset 90", offsetBaseOk(90), false},
        {"offset 91", offsetBaseOk(91), true},
        {"offset 165", offsetBaseOk(165), true},
        {"offset 166", offsetBaseOk(166), false},
        {"correction -49", correctionOk(-49), true},
        {"correction 49", correctionOk(49), true},
        {"correction -50", correctionOk(-50), false},
        {"correction 50", correctionOk(50), false},
        {"trigger 50", dq730TriggerOk(50), false},
        {"trigger 51", dq730TriggerOk(51), true},
        {"trigger 199", dq730TriggerOk(199), true},
        {"trigger 200", dq730TriggerOk(200), false},
        {"middle 15 above", triggerAboveOk(115, 100), false},
        {"middle 16 above", triggerAboveOk(116, 100), true},
        {"middle at 200", triggerAboveOk(200, 100), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.ok, c.expected) << c.what;
}

TEST(Dq730Calibration, EqualPositionPointsMeanThePreviousCalibrationFailed) {
    ScopeState state;
    resetDq730Calibration(state);
    CalibrationState& c = state.calibration;
    // Three distinct points per channel count as a usable calibration. Ch1_pos1 is 33 rather than
    // the default 32, so a reset to defaults shows in it.
    c.Ch1_ad0 = 120, c.Ch1_ad1 = 56, c.Ch1_ad2 = 184, c.Ch1_pos1 = 33;
    c.Ch2_ad0 = 135, c.Ch2_ad1 = 71, c.Ch2_ad2 = 199;
    EXPECT_FALSE(checkDq730PositionCalibration(c));
    EXPECT_EQ(c.Ch1_ad1, 56);
    // Only CH2 is made degenerate, yet the checks below expect CH1 back at its defaults as well:
    // the two channels are reset together.
    c.Ch2_ad2 = c.Ch2_ad0;  // one channel is enough
    EXPECT_TRUE(checkDq730PositionCalibration(c));
    EXPECT_EQ(c.Ch1_ad0, 128);
    EXPECT_EQ(c.Ch1_ad1, 62);
    EXPECT_EQ(c.Ch1_pos1, 32);
    EXPECT_EQ(c.Ch2_ad2, 192);
    EXPECT_EQ(c.Ch2_pos2, 224);
}

}  // namespace
}  // namespace vaskoria
