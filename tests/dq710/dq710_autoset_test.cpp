// Autoset of the DQ710 builds through the assembled program over the simulated instrument: a
// 3 kHz sine of 1 V amplitude lands on the range and row the model's ladders say, with the
// level slider at the signal's middle, and Run starts; a silent instrument ends it with a
// message and the window enabled.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "engine/core/autoset.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {
namespace {

class OpenConnection final : public Dq710ConnectionPort {
  public:
    explicit OpenConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState&) override { return std::nullopt; }
    ParallelPort* port() override { return &port_; }

  private:
    ParallelPort& port_;
};

class Dq710Autoset : public ::testing::TestWithParam<Dq710Model> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq710Autoset() {
        environment = testing::headlessEnvironment(dir.path());
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        sim.ch1 = [](double t) { return 1.0 * std::sin(2 * std::numbers::pi * 3000 * t); };
        const std::string section = GetParam() == Dq710Model::Dq710 ? "_710" : "_4460";
        std::ofstream(environment.settingsDir / "Oskira.ini")
            << "[Hardware]\nDemoMode=0\n[Menu" << section << "]\nHWdialog=0\n";
        engine.openSharedBlocks();
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->Timer3Timer();
        form->Timer3Timer();
    }
    ~Dq710Autoset() override {
        engine.SpeedButtonRunClick(false);
        form->close();
    }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    testing::SimulatedDq710 sim{GetParam() == Dq710Model::Dq710
                                    ? testing::SimulatedDq710::Model::Dq710
                                    : testing::SimulatedDq710::Model::M4460};
    OpenConnection connection{sim};
    ScopeCore engine{dq710BackEnd(GetParam(), connection, [] { return 0; }), pump,
                     dq710ModelProfile(GetParam())};
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_P(Dq710Autoset, ASineLandsWhereTheLaddersSay) {
    ASSERT_EQ(engine.state().flags.DemoMode, 0);
    form->Autoset1Click();
    engine.autoset().runToEnd();
    const auto& p = engine.state().panel;
    // 3V: 21 counts; 1V: 64; 0.3V: 213 counts, past the middle half.
    EXPECT_EQ(p.Ch1VoltsDivCode, 9);
    // From "4us" slower until the half period (167 us) is 50..200 counted samples: at
    // "0.2ms" (800 kS/s, a sample a drawn point) 133.
    EXPECT_EQ(p.TimeBaseCode, 90);
    EXPECT_TRUE(engine.frontPanel().controls().down("SpeedButton02ms"));
    EXPECT_EQ(engine.frontPanel().controls().position("TrackBar3"), 8);
    EXPECT_EQ(p.TriggerOffCode, 0);
    EXPECT_EQ(p.Ch1AcCoupling, 1);
    EXPECT_TRUE(engine.state().acquisition.FastTimer1Enabled);  // Run started
    EXPECT_TRUE(form->isEnabled());
}

TEST_P(Dq710Autoset, ASilentInstrumentEndsItWithAMessage) {
    sim.busyNever = true;
    form->Autoset1Click();
    engine.autoset().runToEnd();
    EXPECT_FALSE(engine.autoset().running());
    ASSERT_FALSE(form->messages.empty());
    EXPECT_EQ(form->messages.back(), kAutosetNoCapture);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(engine.state().acquisition.FastTimer1Enabled);
}

// Where the ladders end for other signals: runs of 50..200 samples on the first time/div pass
// leave the starting "4us"; runs of about 25 samples there press "2us", "1us" and "0.4us" in
// turn (not "0.2us", below 20); a signal clipped at "3V" stays on "3V".
TEST_P(Dq710Autoset, TheLaddersEndWhereTheSignalSays) {
    struct Row {
        const char* name;
        double hz;
        double amplitude;
        uint8_t voltsDivCode;
        const char* timeButton;
    };
    // 201 kHz: 80 samples a half period at 32 MS/s; 630 kHz: 25.4. Neither a multiple of the
    // 8 kS/s of the range stage, which would show it as a flat level.
    const Row rows[] = {
        {"RunsInTheWindow", 201e3, 1.0, 9, "SpeedButton5us"},
        {"RunsOf25", 630e3, 1.0, 9, "SpeedButton05us"},
        {"ClippedAt3V", 3000, 20.0, 13, "SpeedButton02ms"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim.ch1 = [r](double t) { return r.amplitude * std::sin(2 * std::numbers::pi * r.hz * t); };
        form->Autoset1Click();
        engine.autoset().runToEnd();
        engine.SpeedButtonRunClick(false);
        const auto& p = engine.state().panel;
        EXPECT_EQ(p.Ch1VoltsDivCode, r.voltsDivCode);
        EXPECT_TRUE(engine.frontPanel().controls().down(r.timeButton));
        EXPECT_EQ(p.TriggerOffCode, 0);
        EXPECT_TRUE(form->messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710Autoset,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria
