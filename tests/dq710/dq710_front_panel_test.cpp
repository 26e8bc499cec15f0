// The DQ710's front panel in the demo program (the real main window headless): "GND" turns a
// running trigger off and "AC" or "DC" turn it on again; a stopped capture is redrawn on another
// time/div with the samples per drawn point the new row takes of it (its sample period against
// the capture's, times the row's step factor), and only while that step is moderate.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/acquisition.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

// Counts the redraws the panel asks for.
struct TraceDraws : FrontPanelScreenPort {
    void piirrot() override { ++count; }
    int count = 0;
};

class Dq710FrontPanel : public ::testing::TestWithParam<Dq710Model>,
                        public testing::Dq710DemoWindow {
  protected:
    Dq710FrontPanel() : Dq710DemoWindow(GetParam()) { panel().addView(draws); }
    ~Dq710FrontPanel() override { panel().removeView(draws); }
    // One demo capture on the time/div down, then stopped.
    void captureStopped() {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 12 && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
    TraceDraws draws;
};

TEST_P(Dq710FrontPanel, GroundTurnsTheTriggerOffAndAcOrDcTurnItOnAgain) {
    if (!dq710()) GTEST_SKIP() << "the kit has no GND button";
    const auto& p = state().panel;
    panel().press("SpeedButton7");  // "ON"
    ASSERT_EQ(p.TriggerOffCode, kTriggerOn);
    for (const char* coupling : {"SpeedButton3", "SpeedButton4"}) {  // "AC", "DC"
        SCOPED_TRACE(coupling);
        panel().press("SpeedButton10");  // "GND"
        EXPECT_EQ(p.Ch1NotGnd, 0);
        EXPECT_EQ(p.TriggerOffCode, kTriggerOff);
        EXPECT_TRUE(panel().controls().down("SpeedButton8"));
        EXPECT_EQ(panel().controls().caption("Label3"), "Trigger off");
        panel().press(coupling);
        EXPECT_EQ(p.Ch1NotGnd, 1);
        EXPECT_EQ(p.TriggerOffCode, kTriggerOn);
        EXPECT_TRUE(panel().controls().down("SpeedButton7"));
        EXPECT_EQ(panel().controls().caption("Label3"), "Trigger on");
    }
    // Switched off by the user, the trigger stays off over GND and back.
    panel().press("SpeedButton8");
    panel().press("SpeedButton10");
    panel().press("SpeedButton4");
    EXPECT_EQ(p.TriggerOffCode, kTriggerOff);
}

TEST_P(Dq710FrontPanel, AStoppedCaptureIsRedrawnWithTheStepTheNewRowTakesOfIt) {
    struct Row {
        const char* captured;  // the time/div of the capture
        const char* shown;     // the time/div pressed afterwards
        double step;
        bool redrawn;
    };
    const Row rows[] = {
        // 80 kS/s both: 10 x (10000 / 10000).
        {"SpeedButton1ms", "SpeedButton2ms", 10.0, true},
        // 8 kS/s captured, 80 kS/s shown: 5 x (10000 / 100000), below one sample a point.
        {"SpeedButton10ms", "SpeedButton1ms", 0.5, false},
        // 800 S/s captured, 32 MS/s shown: 8 x (25 / 1000000).
        {"SpeedButton01s", "SpeedButton5us", 8 * 25 / 1e6, false},
        // 800 kS/s captured, 8 kS/s shown: 2 x (100000 / 1000) = 200, past 80.
        {"SpeedButton01ms", "SpeedButton5ms", 200.0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.captured) + " to " + r.shown);
        panel().press(r.captured);
        captureStopped();
        draws.count = 0;
        panel().press(r.shown);
        EXPECT_DOUBLE_EQ(state().panel.SampleStepPx, r.step);
        EXPECT_EQ(draws.count > 0, r.redrawn);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710FrontPanel,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria
