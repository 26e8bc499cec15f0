/*
 * Runs the hardware setup command against a simulated instrument, after a short check of how port
 * addresses are turned into text and back. SetupHooks takes the place of the windows and logs each
 * request as a string, while detection runs for real on the rig, so one list shows the order of
 * the steps. A callback makes the user's choices while the dialog counts as open. The tests then
 * compare the list and the flags left in the rig's state.
 */
#include "engine/core/hardware_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/scope_rig.h"

namespace vaskoria {
namespace {

// The low 16 bits of -1 are all ones, hence FFFF. Reading accepts both letter cases, and text with
// a non-digit, such as "x1", gives no value at all rather than the 1.
TEST(HardwareSetup, AddressTextAndHexadecimalNumbers) {
    EXPECT_EQ(portAddressText(888), "378");
    EXPECT_EQ(portAddressText(0x2F8), "2F8");
    EXPECT_EQ(portAddressText(4095), "FFF");
    EXPECT_EQ(portAddressText(4096), "1000");
    EXPECT_EQ(portAddressText(0x10378), "378");  // an I/O address has 16 bits
    EXPECT_EQ(portAddressText(-1), "FFFF");
    EXPECT_EQ(HexToInt("3bC"), 0x3BC);
    EXPECT_EQ(HexToInt("x1"), std::nullopt);
}

// The hooks with the real detection on the simulated instrument.
struct SetupHooks final : HardwareSetupPort {
    testing::ScopeRig& rig;
    // Runs inside showSetupDialog; left empty, it stands for a dialog closed without a change.
    std::function<void()> whileDialogOpen;  // the user's choices
    std::vector<std::string> events;

    explicit SetupHooks(testing::ScopeRig& r) : rig(r) {}
    void stopAcquisition() override { events.push_back("stop"); }
    void showSetupDialog() override {
        events.push_back("dialog");
        if (whileDialogOpen) whileDialogOpen();
    }
    void disableGeneratorButtons() override { events.push_back("no generator"); }
    void makeDemoSignals() override { events.push_back("demo signals"); }
    void showInformation(std::string_view text, int dx, int dy) override {
        events.push_back(std::string(text) + " @" + std::to_string(dx) + "," + std::to_string(dy));
    }
    // Only dx is kept, so an expected warning ends in one number, such as "@125".
    void showWarning(std::string_view text, int dx, int) override {
        events.push_back("warning " + std::string(text) + " @" + std::to_string(dx));
    }
    void showNoHardwareResponse() override { events.push_back("no hardware"); }
    void detectInstrument() override {
        // Logged before the detection runs, so that an event caused by it comes later in the list.
        events.push_back("detect");
        rig.detection.test2();
    }
    void redrawScreen() override { events.push_back("redraw"); }
};

TEST(HardwareSetup, ChoosingDemoModeStopsAcquisitionAndSaysSo) {
    testing::ScopeRig rig;
    SetupHooks hooks(rig);
    rig.state.panel.StopRun = 0;
    hooks.whileDialogOpen = [&] { chooseHardware(rig.state, true); };
    Hardware1Click(rig.state, hooks);
    EXPECT_EQ(hooks.events, (std::vector<std::string>{
                                "stop", "dialog", "demo signals",
                                std::string(kDemoModeChosenMessage) + " @240,200", "redraw"}));
    EXPECT_EQ(rig.state.flags.DemoMode, 1);
    EXPECT_EQ(rig.state.panel.StopRun, 1);
    EXPECT_EQ(rig.state.lifecycle.RecPositionsStale, 1);
    EXPECT_EQ(rig.state.display.ScreenDirty, 1);
    // Choosing demo mode must not look for a device at all.
    EXPECT_EQ(rig.scope.calls(testing::SimCall::DeviceCount), 0);
}

TEST(HardwareSetup, ChoosingTheOscilloscopeWithoutCableFallsBackToDemoMode) {
    testing::ScopeRig rig;
    rig.scope.unplug();
    // DemoMode is 1 before and after, so the event list is what shows that the choice was
    // followed, detection failed and the fallback ran.
    rig.state.flags.DemoMode = 1;
    SetupHooks hooks(rig);
    hooks.whileDialogOpen = [&] { chooseHardware(rig.state, false); };
    Hardware1Click(rig.state, hooks);
    EXPECT_EQ(hooks.events,
              (std::vector<std::string>{"stop", "dialog", "detect", "no hardware",
                                        std::string(kDemoModeFallbackMessage) + " @238,200",
                                        "demo signals", "redraw"}));
    EXPECT_EQ(rig.state.flags.DemoMode, 1);
}

TEST(HardwareSetup, ConfirmingAConfiguredInstrumentOnlyPressesTheDefaults) {
    testing::ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    // Drops whatever connect recorded, so that only events of the click are compared.
    rig.detectionHost.events.clear();
    const int opens = rig.scope.opens();
    rig.state.flags.HWdialog = 1;
    SetupHooks hooks(rig);
    Hardware1Click(rig.state, hooks);
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"defaults"});
    // An equal count shows that the instrument already connected was not opened a second time.
    EXPECT_EQ(rig.scope.opens(), opens);
    EXPECT_EQ(hooks.events,
              (std::vector<std::string>{"stop", "dialog", "detect",
                                        "warning " + std::string(kNotCalibratedWarning) + " @125",
                                        "redraw"}));
    EXPECT_EQ(rig.state.flags.DemoMode, 0);
}

TEST(HardwareSetup, MissingPortDriverDisablesTheGeneratorOutsideDemoMode) {
    testing::ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    rig.state.flags.HWdialog = 0;
    rig.state.lifecycle.PortDriverError = 1;
    SetupHooks hooks(rig);
    Hardware1Click(rig.state, hooks);
    EXPECT_EQ(rig.state.flags.NoGenerator, 1);
    // Entries 0 and 1 are "stop" and "dialog", so the generator is disabled right after the
    // dialog.
    EXPECT_EQ(hooks.events[2], "no generator");
}

}  // namespace
}  // namespace vaskoria
