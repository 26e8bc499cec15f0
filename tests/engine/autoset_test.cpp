// Autoset against the simulated instrument's analog model, through the real front panel and
// Single captures.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/autoset.h"
#include "engine/core/model_tables.h"
#include "tests/engine/procedure_fixture.h"
#include "tests/support/second_model_profile.h"

namespace vaskoria {
namespace {

using testing::sine;

struct RecordingWindow : AutosetWindowPort {
    std::vector<bool> busy;
    std::vector<std::string> messages;
    int rmsRefreshes = 0;
    void showBusy(bool shown) override { busy.push_back(shown); }
    void refreshRms() override { ++rmsRefreshes; }
    void wipeHiddenReadouts() override {}
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

class AutosetTest : public testing::ProcedureFixture {
  protected:
    explicit AutosetTest(const ModelProfile& model = dqu7700Profile()) : ProcedureFixture(model) {}
    void run(int channel) {
        ASSERT_TRUE(autoset.start(channel));
        autoset.runToEnd();
    }
    int32_t voltsDivCode(int channel) {
        return channel == 1 ? state().panel.Ch1VoltsDivCode : state().panel.Ch2VoltsDivCode;
    }
    RecordingWindow window;
    AcquisitionAutosetCapture capture{rig.state, acquisition, *buffers, panel};
    Autoset autoset{rig.state, panel, capture, window};
};

TEST_F(AutosetTest, SineOfTwoVoltsPeakToPeakAtOneKilohertz) {
    analog().ch1.input = sine(1000, 2.0);
    run(1);
    EXPECT_EQ(voltsDivCode(1), 11);               // 0.5 V/div
    EXPECT_EQ(state().panel.TimeDiv10ns, 50000);  // 0.5 ms/div
    EXPECT_TRUE(panel.controls().down("SpeedButton1ms"));
    // AC coupling, position 0, the trigger on CH1 at mid-signal, then Run.
    EXPECT_EQ(state().panel.Ch1AcCoupling, 1);
    EXPECT_EQ(panel.controls().position("TrackBar1"), 0);
    EXPECT_EQ(state().panel.TriggerOffCode, kTriggerOn);
    EXPECT_EQ(state().panel.TriggerSource, kTriggerSourceCh1);
    EXPECT_NEAR(panel.controls().position("TrackBar3"), 255 - 128, 4);
    EXPECT_TRUE(panel.controls().down("SpeedButtonRun"));
    EXPECT_EQ(state().acquisition.FastTimer1Enabled, true);
    EXPECT_EQ(state().panel.AutosetRunning, 0);
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_GT(window.rmsRefreshes, 0);
}

struct Case {
    const char* name;
    double hz;
    double vpp;
    double dc;
    int voltsDivCode;
    const char* timeButton;  // the time/div button down at the end
    bool triggerOn;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// 1 V pp: 2 V, 1 V, 0.5 V, 0.2 V (160 counts) and 0.5 ms/div.
// Clipping at 2 V/div: no step either way; the range stays.
// No transitions: the most sensitive range, slower up to 100 ms/div ("100ms" is
// SpeedButton50us); the trigger stays off.
// Very fast: 2 us/div, refined down to 0.1 us/div.
const Case kCases[] = {
    Case{"OneVolt", 1000, 1.0, 0, 29, "SpeedButton1ms", true},
    Case{"ClipsAtTwoVolts", 1000, 40.0, 0, 1, "SpeedButton1ms", true},
    Case{"Flat", 0, 0, 3.0, 6, "SpeedButton50us", false},
    Case{"VeryFast", 10.01e6, 1.0, 0, 29, "SpeedButton01us", true},
};

class AutosetCases : public AutosetTest, public ::testing::WithParamInterface<Case> {
  protected:
    explicit AutosetCases(const ModelProfile& model = dqu7700Profile()) : AutosetTest(model) {}
    void runCase() {
        const Case& c = GetParam();
        if (c.vpp > 0) analog().ch1.input = sine(c.hz, c.vpp);
        analog().ch1.dcVolts = c.dc;  // dropped by the AC coupling autoset selects
        run(1);
        EXPECT_EQ(voltsDivCode(1), c.voltsDivCode);
        EXPECT_TRUE(panel.controls().down(c.timeButton));
        EXPECT_EQ(state().panel.TriggerOffCode == kTriggerOn, c.triggerOn);
    }
};

TEST_P(AutosetCases, EndsAtTheTablesChoice) {
    runCase();
}

INSTANTIATE_TEST_SUITE_P(Signals, AutosetCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The model without the "1s" row steps through the same rows: every row one place earlier in
// its table.
class AutosetSecondModel : public AutosetCases {
  protected:
    AutosetSecondModel() : AutosetCases(testing::secondModelProfile()) {}
};

TEST_P(AutosetSecondModel, EndsAtTheTablesChoice) {
    runCase();
}

INSTANTIATE_TEST_SUITE_P(Signals, AutosetSecondModel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutosetTest, ChannelTwoLeavesChannelOneAsItWas) {
    analog().ch2.input = sine(1000, 2.0);
    for (const bool hidden : {false, true}) {
        panel.controls().setDown("SpeedButtonCh1", hidden);
        panel.channelOffButtonClick(1);
        run(2);
        EXPECT_EQ(panel.controls().down("SpeedButtonCh1"), hidden);
        EXPECT_EQ(voltsDivCode(2), 11);
        EXPECT_EQ(state().panel.TriggerSource, kTriggerSourceCh2);
        EXPECT_EQ(state().panel.Ch2AcCoupling, 1);
    }
}

TEST_F(AutosetTest, SilentInstrumentEndsWithAMessageAndGivesTheWindowBack) {
    analog().ch1.input = sine(1000, 2.0);
    rig.scope.holdTrigger(true);
    run(1);
    EXPECT_FALSE(autoset.running());
    EXPECT_EQ(window.messages, std::vector<std::string>{std::string(kAutosetNoCapture)});
    EXPECT_EQ(window.busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel.controls().down("SpeedButtonRun"));
    EXPECT_EQ(state().panel.AutosetRunning, 0);
}

// A capture path of flat samples that records the time base of every capture.
struct StubCapture : AutosetCapturePort {
    ScopeState* state = nullptr;
    bool ready = true;
    std::vector<int32_t> frame = std::vector<int32_t>(4096, 128);
    std::vector<int32_t> timeBases;
    int runs = 0;
    bool instrumentReady() const override { return ready; }
    bool singleCapture() override {
        timeBases.push_back(state->panel.TimeDiv10ns);
        return true;
    }
    std::span<const int32_t> samples(int) const override { return frame; }
    void stopAcquisition() override {}
    void startRun() override { ++runs; }
};

TEST_F(AutosetTest, DemoStartsTheTimeSearchAtTwentyMicroseconds) {
    StubCapture stub;
    stub.state = &state();
    Autoset demo{rig.state, panel, stub, window};
    state().flags.DemoMode = 1;
    ASSERT_TRUE(demo.start(1));
    demo.runToEnd();
    // Range search: two captures per round at 2 ms/div, then the time search.
    const auto first = std::find(stub.timeBases.begin(), stub.timeBases.end(), 2000);
    ASSERT_NE(first, stub.timeBases.end());
    EXPECT_TRUE(std::none_of(first, stub.timeBases.end(), [](int32_t t) { return t == 500; }));
    EXPECT_EQ(stub.runs, 1);
}

TEST_F(AutosetTest, WithoutInstrumentOutsideDemoNothingHappens) {
    StubCapture stub;
    stub.state = &state();
    stub.ready = false;
    Autoset none{rig.state, panel, stub, window};
    ASSERT_TRUE(none.start(1));
    EXPECT_FALSE(none.running());
    EXPECT_TRUE(stub.timeBases.empty());
    EXPECT_TRUE(window.busy.empty());
    EXPECT_EQ(stub.runs, 0);
    EXPECT_EQ(state().panel.AutosetRunning, 0);
}

}  // namespace
}  // namespace vaskoria
