// The detection, the front panel and acquisition reach the instrument only through
// ScopeDevice: a recording fake device stands in for any back-end, and the program's device
// follows demo mode.

#include "engine/core/scope_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_detection.h"
#include "engine/core/scope_state.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/scope_rig.h"

namespace vaskoria {
namespace {

// Records every call; hands out `capture` once `queued` says it has arrived.
class RecordingDevice final : public ScopeDevice {
  public:
    // Log of commands in call order. Queue polls, fault checks and anyDeviceAttached are not
    // logged, so exact comparisons do not depend on how often the code under test polls.
    std::vector<std::string> calls;
    std::size_t queued = 0;
    // read() returns a view into this vector, so changing it invalidates earlier results. Reading
    // consumes nothing: each read starts again at the first byte.
    std::vector<uint8_t> capture;
    // Makes the send commands return false and the queue and read calls return nullopt. It does
    // not affect findInstrument or configure, which have their own settings.
    bool failed = false;
    bool present = true;      // the instrument is found
    int configureResult = 0;  // what configure answers
    bool anyAttached = true;
    // Called from inside configure, so a test can look at the state of the detection in the middle
    // of a load.
    std::function<void()> whileConfiguring;

    bool findInstrument() override {
        calls.push_back("find");
        return present;
    }
    int configure() override {
        calls.push_back("configure");
        if (whileConfiguring) whileConfiguring();
        return configureResult;
    }
    bool anyDeviceAttached() override { return anyAttached; }
    bool sendControlWords() override { return record("words"); }
    bool sendSettings() override { return record("settings"); }
    bool sendTriggerLevel() override { return record("trigger"); }
    bool rearm() override { return record("rearm"); }
    bool resetPulse() override { return record("reset"); }
    std::optional<std::size_t> queuedBytes() override {
        // nullopt means the device failed, which callers must tell apart from 0, meaning nothing
        // has arrived yet.
        if (failed) return std::nullopt;
        return queued;
    }
    bool faulted() const override { return failed; }
    std::optional<std::span<const uint8_t>> read(std::size_t count) override {
        calls.push_back("read " + std::to_string(count));
        // The request is logged before this check, so a refused read still counts. Asking for more
        // than the capture holds stands for a transfer that comes short.
        if (failed || count > capture.size()) return std::nullopt;
        return std::span<const uint8_t>(capture).first(count);
    }
    void powerDown() override { calls.push_back("power"); }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

  private:
    // The call is logged even when it fails, so a test can see that a command was attempted.
    bool record(const char* call) {
        calls.push_back(call);
        return !failed;
    }
};

// A record whose CH1 samples read 200 and CH2 samples 40 (the bytes fall as the voltage rises).
std::vector<uint8_t> flatRecord() {
    // Index 0 stays zero and the samples start at index 1. Odd indices hold CH2 and even ones CH1;
    // the stored bytes are inverted, so 215 reads as 255 - 215 = 40 and 55 as 255 - 55 = 200.
    std::vector<uint8_t> record(kRecordBytes, 0);
    for (int i = 1; i < kRecordBytes; ++i) record[static_cast<size_t>(i)] = i % 2 ? 215 : 55;
    return record;
}

class HeadlessScope : public ::testing::Test {
  protected:
    HeadlessScope() { state.flags.NoNote = 1; }

    void pressSingle() { panel.pressDown(control::kSingle, true); }
    // Plays the part of the timer for up to n ticks and stops as soon as the acquisition disables
    // it, since a disabled timer would not fire.
    void singleTicks(int n) {
        for (int i = 0; i < n && state.acquisition.FastTimer2Enabled; ++i)
            acquisition.FastTimer2Timer();
    }

    // The order of these members matters: the panel takes references to the state, device and
    // pump, and the acquisition also needs the panel and the allocated buffers, so each must be
    // declared after what it uses.
    ScopeState state;
    RecordingDevice device;
    testing::FakeEventPump pump;
    FrontPanel panel{dqu7700Profile(), state, device, pump};
    std::unique_ptr<CaptureBuffers> buffers = std::make_unique<CaptureBuffers>();
    Acquisition acquisition{state, *buffers, device, panel, pump};
};

TEST_F(HeadlessScope, PanelHandlersSendTheirSettingsThroughTheDevice) {
    struct Case {
        const char* what;
        std::function<void(FrontPanel&)> press;
        std::vector<std::string> calls;
    };
    // The cases run on one panel, so its state carries over from one to the next. Couplings are
    // the one case with two sends, and the control words must go first.
    const Case cases[] = {
        {"a range applies the DACs and words",
         [](auto& p) { p.press("SpeedButton5v1"); },
         {"settings"}},
        {"a coupling sends the words, then applies",
         [](auto& p) { p.couplingClick(2, PanelCoupling::Ac); },
         {"words", "settings"}},
        {"the trigger level", [](auto& p) { p.TrackBar3Change(); }, {"settings"}},
        {"a time base", [](auto& p) { p.timeBaseClick(TimeBaseId::T2ms); }, {"settings"}},
        {"the holdoff", [](auto& p) { p.read_holdoff_delay(); }, {"words"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.calls.clear();
        c.press(panel);
        EXPECT_EQ(device.calls, c.calls);
    }
    // The 2 ms time base has code 81, and the holdoff case that runs after it must leave the code
    // alone.
    EXPECT_EQ(state.panel.TimeBaseCode, 81) << "the model state follows the presses";
}

TEST_F(HeadlessScope, SingleArmsWaitsForTheQueueAndReadsOneRecord) {
    device.capture = flatRecord();
    pressSingle();
    // The queue is still empty during these ticks: the capture may be armed but must not be read.
    singleTicks(4);
    EXPECT_GE(device.count("rearm"), 1);
    EXPECT_EQ(device.count("read 8193"), 0) << "nothing is read before the capture is queued";

    device.queued = kFullCaptureBytes;
    // More ticks are offered than one capture needs; the count of exactly one read shows that the
    // single capture ends by itself.
    singleTicks(10);
    EXPECT_EQ(device.count("read 8193"), 1);
    // CH2 is stored at the start of the frame and CH1 at kCh1Offset, both already turned back from
    // the inverted bytes of flatRecord.
    EXPECT_EQ(buffers->frame()[kCh1Offset], 200);
    EXPECT_EQ(buffers->frame()[0], 40);
    EXPECT_EQ(panel.controls().caption("Label3"), "Ready");
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
}

// The same button starts and stops: the first press enables the repeating timer, the second
// disables it and leaves the acquisition idle.
TEST_F(HeadlessScope, RunIsPressedThroughThePanel) {
    panel.press(control::kRun);
    EXPECT_TRUE(state.acquisition.FastTimer1Enabled);
    panel.press(control::kRun);
    EXPECT_FALSE(state.acquisition.FastTimer1Enabled);
    EXPECT_EQ(state.panel.AcquisitionIdle, 1);
}

TEST_F(HeadlessScope, AFailedDeviceAbandonsTheSingleCapture) {
    // A complete record is ready and reported as queued, so the failure flag is the only thing
    // that keeps it out of the frame.
    device.capture = flatRecord();
    device.queued = kFullCaptureBytes;
    device.failed = true;
    pressSingle();
    singleTicks(10);
    EXPECT_EQ(device.count("read 8193"), 0);
    EXPECT_NE(buffers->frame()[kCh1Offset], 200);
    device.failed = false;
    // 100 bytes are fewer than the 8193 of a record, so the fake answers such a read with nullopt,
    // and no part of it may reach the frame.
    device.capture.resize(100);  // a read that comes short
    singleTicks(10);
    EXPECT_NE(buffers->frame()[kCh1Offset], 200);
}

// DemoMode is flipped between calls on one device object. The two logs split accordingly, so the
// choice cannot have been fixed at construction.
TEST(SelectedScopeDevice, FollowsDemoModeAtEveryCall) {
    ScopeState state;
    RecordingDevice instrument;
    RecordingDevice demo;
    SelectedScopeDevice device(state, instrument, demo);
    device.sendSettings();
    state.flags.DemoMode = 1;  // a detection found no instrument
    device.rearm();
    device.powerDown();
    device.configure();
    state.flags.DemoMode = 0;
    device.read(3);
    device.findInstrument();
    EXPECT_EQ(instrument.calls, (std::vector<std::string>{"settings", "read 3", "find"}));
    EXPECT_EQ(demo.calls, (std::vector<std::string>{"rearm", "power", "configure"}));
}

TEST(DemoScopeDevice, ComposesTheWordsAndSendsNothing) {
    ScopeState state;
    state.panel.TimeBaseCode = 81;  // 2 ms/div
    DemoScopeDevice device(state);
    // Both bits are cleared first, so finding them at 1 later shows that the demo device composed
    // the words although nothing is sent.
    state.commandStream.StartBit = 0;
    state.commandStream.ControlBit15 = 0;
    EXPECT_TRUE(device.rearm());
    EXPECT_EQ(state.commandStream.StartBit, 1);
    EXPECT_EQ(state.commandStream.TimeBaseRegister, 0x72);
    EXPECT_TRUE(device.sendSettings());
    EXPECT_EQ(state.commandStream.ControlBit15, 1);
    // Zero queued bytes, not nullopt: the demo device has no data but has not failed. Finding and
    // configuring succeed, so a detection can complete on it.
    EXPECT_EQ(device.queuedBytes(), std::optional<std::size_t>(0));
    EXPECT_FALSE(device.read(1));
    EXPECT_TRUE(device.findInstrument());
    EXPECT_EQ(device.configure(), 0);
}

// The detection knows the instrument only through the seam: a fake device's outcome gives the
// same panel, defaults and states as the USB instrument on the simulator with that outcome.
TEST(DetectionThroughTheSeam, AFakeDeviceEndsLikeTheUsbInstrument) {
    struct Case {
        const char* name;
        std::function<void(testing::ScopeRig&)> makeOutcome;  // on the simulator
        bool present;
        int configureResult;
    };
    const std::vector<Case> cases{
        {"configured", [](testing::ScopeRig&) {}, true, 0},
        {"configuration fails", [](testing::ScopeRig& rig) { rig.scope.holdNStatus(true); }, true,
         -1},
        {"no instrument", [](testing::ScopeRig& rig) { rig.scope.unplug(); }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScopeRig rig;
        c.makeOutcome(rig);
        // This run on the simulator supplies the expected events and flags for the fake device
        // below.
        rig.detection.test0();

        ScopeState state;
        RecordingDevice device;
        device.present = c.present;
        device.configureResult = c.configureResult;
        testing::FakeDetectionPort host;
        ScopeDetection detection(state, device, host);
        bool loadingWhileConfiguring = false;
        // loading() is sampled during configure, because by the time test0 returns it must be
        // false again.
        device.whileConfiguring = [&] { loadingWhileConfiguring = detection.loading(); };
        detection.test0();

        EXPECT_EQ(host.events, rig.detectionHost.events);
        EXPECT_EQ(state.lifecycle.DeviceMissing, rig.state.lifecycle.DeviceMissing);
        EXPECT_EQ(state.lifecycle.UsbConfigured, rig.state.lifecycle.UsbConfigured);
        // When no instrument is found configure must not be called, so the configureResult of that
        // case plays no part.
        EXPECT_EQ(device.count("configure"), c.present ? 1 : 0);
        EXPECT_EQ(loadingWhileConfiguring, c.present);
        EXPECT_FALSE(detection.loading());
    }
}

TEST(DetectionThroughTheSeam, TheLinksRecoveryReconfiguresOrClosesTheWindow) {
    struct Case {
        const char* name;
        bool anyAttached;
        bool present;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"instrument back", true, true, {"panel on", "panel off", "defaults"}},
        {"only a foreign device", true, false, {"close"}},
        {"nothing attached", false, false, {"close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopeState state;
        // A pending request could add a calibration to the events compared below.
        state.flags.HWdialog = 0;  // no calibration pending
        RecordingDevice device;
        testing::FakeDetectionPort host;
        ScopeDetection detection(state, device, host);
        // The recovery starts from a configured instrument. The device's answers are changed only
        // afterwards, as if the cable had been pulled during use.
        detection.test0();
        ASSERT_EQ(state.lifecycle.UsbConfigured, 1);
        host.events.clear();
        device.anyAttached = c.anyAttached;
        device.present = c.present;

        // Recovery loads again although UsbConfigured is already 1. If the instrument is not
        // found, even with some other device attached, the window is closed and ShutdownStage
        // becomes 3.
        detection.recoverLink();
        EXPECT_EQ(host.events, c.events);
        EXPECT_EQ(state.lifecycle.ShutdownStage, c.events.back() == "close" ? 3 : 0);
    }
}

}  // namespace
}  // namespace vaskoria
