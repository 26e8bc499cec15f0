// A second program assembled as a main.cpp assembles one: its own model profile and its own
// device family (a recording fake), the real main window headless. The close runs the
// family's close strategy, the detection window binds to the family's link, and the remote
// control speaks in the profile's indexes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/calibration.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_back_end.h"
#include "platform/core/link_blocks.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using Link = TScopeLinkBlock;
using Log = std::vector<std::string>;

class RecordingDevice final : public ScopeDevice {
  public:
    explicit RecordingDevice(Log& log) : log_(log) {}
    bool findInstrument() override { return note("findInstrument"); }
    int configure() override { return note("configure") ? 0 : -1; }
    bool anyDeviceAttached() override { return true; }
    bool sendControlWords() override { return note("sendControlWords"); }
    bool sendSettings() override { return note("sendSettings"); }
    bool sendTriggerLevel() override { return note("sendTriggerLevel"); }
    bool rearm() override { return note("rearm"); }
    bool resetPulse() override { return note("resetPulse"); }
    std::optional<std::size_t> queuedBytes() override { return std::size_t{0}; }
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t) override { return std::nullopt; }
    void powerDown() override { note("powerDown"); }

  private:
    bool note(const char* what) {
        log_.emplace_back(what);
        return true;
    }
    Log& log_;
};

class RecordingCalibrationDevice final : public CalibrationDevicePort {
  public:
    bool setDacs() override { return true; }
    bool rearm() override { return true; }
    std::optional<uint16_t> shortRead() override { return std::nullopt; }
    bool triggered() override { return false; }
    std::optional<int> captureSum(int) override { return std::nullopt; }
    void stopAcquisition() override {}
};

// The family's close and window binding go to `closeLog`; the device's words to `deviceLog`.
class RecordingBackEnd final : public ScopeBackEnd {
  public:
    RecordingBackEnd(ScopeState& state, Log& closeLog, Log& deviceLog)
        : ScopeBackEnd(state), device_(deviceLog), log_(closeLog) {}
    ScopeDevice& instrument() override { return device_; }
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext&) override {
        log_.emplace_back("calibration device made");
        return std::make_unique<RecordingCalibrationDevice>();
    }
    void powerOff() override { log_.emplace_back("powerOff"); }
    void sendPowerDownWord() override { log_.emplace_back("sendPowerDownWord"); }
    void closeLink() override { log_.emplace_back("closeLink"); }
    void connectWindow(ScopeDeviceWindowPort* window) override {
        log_.emplace_back(window ? "window bound" : "window unbound");
    }

  private:
    RecordingDevice device_;
    Log& log_;
};

// The second model with remote-control indexes of its own: three real-time rows and no
// equivalent-time index.
constexpr std::array<TimeBaseId, 3> kRemoteRows{TimeBaseId::T10ms, TimeBaseId::T1ms,
                                                TimeBaseId::T01ms};
const ModelProfile& assembledProfile() {
    static const ModelProfile profile = [] {
        ModelProfile p = testing::secondModelProfile();
        p.remoteTimeBases = kRemoteRows;
        p.remoteFirstGigasampleIndex = static_cast<int>(kRemoteRows.size());
        return p;
    }();
    return profile;
}

class AssembledProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    AssembledProgram() {
        environment = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(environment);
        engine.openSharedBlocks();
        windows.Formx1 = &formx1;
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->Timer3Timer();  // the start-up's two steps
        form->Timer3Timer();
    }
    SharedBlock& link() { return *engine.sharedBlocks()->ScopeLinkView; }
    int32_t statusWord(std::size_t word) { return link().word(word); }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    Log closeLog;
    Log deviceLog;
    // As a main.cpp: the family's maker, the pump and the model.
    ScopeCore engine{[this](ScopeState& state, EventPump&) -> std::unique_ptr<ScopeBackEnd> {
                         return std::make_unique<RecordingBackEnd>(state, closeLog, deviceLog);
                     },
                     pump, assembledProfile()};
    TFormx1 formx1;
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(AssembledProgram, TheCloseRunsTheFamilysCloseStrategyAndUnbindsItsWindow) {
    ASSERT_EQ(closeLog, (Log{"calibration device made", "window bound"}));
    EXPECT_EQ(&engine.instrument(), &engine.backEnd().instrument());
    form->close();
    // Demo mode: the instrument was never configured, so its link is not closed.
    EXPECT_EQ(closeLog,
              (Log{"calibration device made", "window bound", "powerOff", "sendPowerDownWord"}));
    form.reset();
    EXPECT_EQ(closeLog.back(), "window unbound");
}

TEST_F(AssembledProgram, TheRemoteControlSpeaksInTheProfilesIndexes) {
    const ModelProfile& model = assembledProfile();
    formx1.FastTimer1Timer();
    // "1ms", down at start, is index 1 of this model (6 on the DQU7700).
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 1);

    link().setWord(Link::kArgument, 2);
    link().setWord(Link::kCommand, Link::Cmd::kTimeDiv);
    formx1.FastTimer1Timer();
    EXPECT_EQ(engine.state().panel.TimeBaseCode, model.timeBase(TimeBaseId::T01ms)->timeBaseCode);
    formx1.FastTimer1Timer();
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 2);

    // An index the model does not have presses nothing.
    link().setWord(Link::kArgument, 5);
    link().setWord(Link::kCommand, Link::Cmd::kTimeDiv);
    formx1.FastTimer1Timer();
    formx1.FastTimer1Timer();
    EXPECT_EQ(statusWord(Link::kFirstStatus + 2), 2);
}

}  // namespace
}  // namespace vaskoria
