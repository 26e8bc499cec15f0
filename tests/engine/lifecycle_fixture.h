/*
 * Runs the start-up and close of the engine without windows or an instrument. RecordingHooks
 * implements the six port interfaces of the life cycle and appends each request as a string to one
 * list, so tests can check whether, how often and in which order things were asked; a few fields
 * set the answers it gives. LifecycleTest joins it to a real ScopeCore, a temporary folder tree
 * and a ScopeLifecycle built on first use. Arguments must be set before that first use, and the
 * settings file written before formCreate reads it.
 */
#pragma once
// A headless oscilloscope life cycle: the engine on a temporary settings folder and hooks that
// record what the start-up and close ask of the windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {

// One object plays all the ports so that calls through different interfaces land in one list and
// their relative order can be compared. A pure virtual method added to an interface needs an
// override here before the class can be created.
class RecordingHooks : public LifecycleWindowPort,
                       public LifecycleScreenPort,
                       public LifecycleDialogPort,
                       public LifecycleDevicePort,
                       public LifecycleInstrumentPort,
                       public LifecyclePanelPort {
  public:
    // Each port refers back to this object, so it must live as long as the ScopeLifecycle that
    // gets them.
    LifecyclePorts ports() { return {*this, *this, *this, *this, *this, *this}; }

    // A call is stored under its method name or a short form, with arguments after a colon where
    // they are kept, as in "step:1:-3"; the searches below match the whole string.
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    bool yesAnswer = true;
    // Decides what detectDevice and detectAndCalibrate write into the state.
    bool deviceAttached = false;
    bool waveParametersVisible = false;
    std::function<void()> onModal;  // runs while a modal window is open
    std::function<void(int, int)> onStep;

    bool called(const std::string& name) const {
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
    // Position of the first call of `name`, or -1.
    int indexOf(const std::string& name) const {
        // A missing call gives -1, which is smaller than any real position, so an order check with
        // < also holds when the first name never occurred. Check called() as well.
        const auto it = std::find(calls.begin(), calls.end(), name);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }

    void showMessage(MessageKind, std::string_view text, MessagePlace place) override {
        calls.push_back("message");
        messages.push_back(std::string(text) + "@" + std::to_string(place.dx) + "," +
                           std::to_string(place.dy));
        // The message is recorded first, so calls made from onModal follow it in the list, as they
        // do while a real window is open.
        if (onModal) onModal();
    }
    bool askYesNo(std::string_view, MessagePlace) override {
        calls.push_back("askYesNo");
        if (onModal) onModal();
        // Read after onModal has run: a dismissal during the question turns the answer into No
        // even with yesAnswer true.
        return yesAnswer && !dismissed;
    }
    void showNoHardwareResponse() override {
        calls.push_back("noHardwareResponse");
        if (onModal) onModal();
    }
    void dismissModalDialogs() override {
        calls.push_back("dismissModalDialogs");
        // Nothing clears this again, so later questions on the same object are answered No too.
        dismissed = true;
    }
    void hideMainWindow() override { calls.push_back("hideMainWindow"); }
    void closeMainWindow() override { calls.push_back("closeMainWindow"); }
    void startStartupTimer() override { calls.push_back("startStartupTimer"); }
    void startCloseRetryTimer() override { calls.push_back("startCloseRetryTimer"); }
    void stopCloseRetryTimer() override { calls.push_back("stopCloseRetryTimer"); }
    void pressProbeX10(int ch) override { calls.push_back("pressProbeX10:" + std::to_string(ch)); }
    void switchToBigScreen() override { calls.push_back("switchToBigScreen"); }
    void drawScreenText(std::string_view text, int x, int y, uint32_t colour) override {
        char c[16];
        // Pads to six hexadecimal digits, so 255 becomes "0000FF". A 32-bit value needs at most
        // eight digits and fits the buffer.
        std::snprintf(c, sizeof c, "%06X", colour);
        calls.push_back("text:" + std::string(text) + "@" + std::to_string(x) + "," +
                        std::to_string(y) + "#" + c);
    }
    void enableGeneratorButtons(bool on) override {
        calls.push_back(on ? "generatorButtonsOn" : "generatorButtonsOff");
    }
    void presetHardwareSetupDialog(bool demo, std::string_view address) override {
        // Gives for example "hardwareSetup:demo:378", so one string checks both the mode and the
        // address text.
        calls.push_back(std::string("hardwareSetup:") + (demo ? "demo:" : "scope:") +
                        std::string(address));
    }
    void makeDemoSignals() override { calls.push_back("makeDemoSignals"); }
    void detectDevice(ScopeState& s) override {
        calls.push_back("detectDevice");
        // The two flags are set as opposites: an attached device gives DeviceMissing 0 and
        // UsbConfigured 1.
        s.lifecycle.DeviceMissing = deviceAttached ? 0 : 1;
        s.lifecycle.UsbConfigured = deviceAttached ? 1 : 0;
    }
    void detectAndCalibrate(ScopeState& s) override {
        calls.push_back("detectAndCalibrate");
        // UsbConfigured is left as it was, unlike in detectDevice.
        s.lifecycle.DeviceMissing = deviceAttached ? 0 : 1;
    }
    void calibrate() override { calls.push_back("calibrate"); }
    void pressOneVoltPerDiv(int ch) override { calls.push_back("1V:" + std::to_string(ch)); }
    void pressOneMillisecondPerDiv() override { calls.push_back("1ms"); }
    void stepPositionSlider(int ch, int step) override {
        calls.push_back("step:" + std::to_string(ch) + ":" + std::to_string(step));
        if (onStep) onStep(ch, step);
    }
    void recallSettingsFile(std::string_view file) override {
        calls.push_back("recallSettingsFile:" + std::string(file));
    }
    void recallLastSettings() override { calls.push_back("recallLastSettings"); }
    void redrawScreen() override { calls.push_back("redrawScreen"); }
    void releaseRunButton() override { calls.push_back("releaseRunButton"); }
    void saveLastSettings() override { calls.push_back("saveLastSettings"); }
    void closeGeneratorPanel() override { calls.push_back("closeGeneratorPanel"); }
    void showGeneratorPanel() override { calls.push_back("showGeneratorPanel"); }
    void powerOff() override { calls.push_back("powerOff"); }
    void sendPowerDownWord() override { calls.push_back("sendPowerDownWord"); }
    void closeDevice() override { calls.push_back("closeDevice"); }
    void averagingOff() override { calls.push_back("averagingOff"); }
    // The folder is not applied, so the working folder of the test process does not change, and
    // the path cannot be checked from the list.
    void setCurrentFolder(const std::filesystem::path&) override {
        calls.push_back("setCurrentFolder");
    }
    void clearLogicAnalyzer() override { calls.push_back("clearLogicAnalyzer"); }
    void createGeneratorPanel() override { calls.push_back("createGeneratorPanel"); }
    void startGenerator() override { calls.push_back("startGenerator"); }
    void generatorOutputOff() override { calls.push_back("generatorOutputOff"); }
    void selectBodeAmplitude(uint8_t code) override {
        // to_string takes the byte as an int, so code 65 is logged as "65" and not as a letter.
        calls.push_back("bodeAmplitude:" + std::to_string(code));
    }
    void showBodePlot() override { calls.push_back("showBodePlot"); }
    void applyRecorderPositions() override { calls.push_back("applyRecorderPositions"); }
    void pressRecorderSettings() override { calls.push_back("pressRecorderSettings"); }
    void showRecorder() override { calls.push_back("showRecorder"); }
    bool hideWaveParameters() override {
        calls.push_back("hideWaveParameters");
        // Hands back the old visibility and clears it in one step: the first call after it was set
        // returns true, the next returns false.
        return std::exchange(waveParametersVisible, false);
    }
    void setWaveParametersCheck(bool on) override {
        calls.push_back(on ? "waveParametersChecked" : "waveParametersUnchecked");
    }
    void makeRecorderDemo() override { calls.push_back("makeRecorderDemo"); }
    // The other requests are recorded by name.
    void stopStartupTimer() override { calls.push_back("stopStartupTimer"); }
    void prepareControls() override { calls.push_back("prepareControls"); }
    void applyMainWindowBounds() override { calls.push_back("applyMainWindowBounds"); }
    void applyCreationState() override { calls.push_back("applyCreationState"); }
    void registerWindowTitle() override { calls.push_back("registerWindowTitle"); }
    void mirrorToBigScreenPanel() override { calls.push_back("mirrorToBigScreenPanel"); }
    void placeBigScreen() override { calls.push_back("placeBigScreen"); }
    void placeBigScreenPanel() override { calls.push_back("placeBigScreenPanel"); }
    void startServing() override { calls.push_back("startServing"); }
    void captureWindowPlaces() override { calls.push_back("captureWindowPlaces"); }
    void prepareSpectrumTables() override { calls.push_back("prepareSpectrumTables"); }
    void drawGrid() override { calls.push_back("drawGrid"); }
    void selectHammingWindow() override { calls.push_back("selectHammingWindow"); }
    void applyPersistenceEdits() override { calls.push_back("applyPersistenceEdits"); }
    void setPersistenceHighColorEdit() override { calls.push_back("setPersistenceHighColorEdit"); }
    void selectPersistenceRadios() override { calls.push_back("selectPersistenceRadios"); }
    void applyPersistenceMenuChecks() override { calls.push_back("applyPersistenceMenuChecks"); }
    void disableSpectrumFunctions() override { calls.push_back("disableSpectrumFunctions"); }
    void drawNotice(std::string_view, int, int) override { calls.push_back("drawNotice"); }
    void applyThresholdOptions() override { calls.push_back("applyThresholdOptions"); }
    void applyDialogPlaces() override { calls.push_back("applyDialogPlaces"); }
    void placeAnnotationDialogs() override { calls.push_back("placeAnnotationDialogs"); }
    void restoreGeneratorPanel() override { calls.push_back("restoreGeneratorPanel"); }
    void disableGeneratorMenuItems() override { calls.push_back("disableGeneratorMenuItems"); }
    void stopAndHideBodePlot() override { calls.push_back("stopAndHideBodePlot"); }
    void hideScopeAnnotation() override { calls.push_back("hideScopeAnnotation"); }
    void placeBodeAnnotation() override { calls.push_back("placeBodeAnnotation"); }
    void redrawRecorderScreen() override { calls.push_back("redrawRecorderScreen"); }
    void giveRecorderMainPlace() override { calls.push_back("giveRecorderMainPlace"); }
    void setRecorderLabelColours() override { calls.push_back("setRecorderLabelColours"); }
    void refreshRecorderBrightGrid() override { calls.push_back("refreshRecorderBrightGrid"); }
    void positionSliderChanged(int) override { calls.push_back("positionSliderChanged"); }
    void disableFastTimer() override { calls.push_back("disableFastTimer"); }

  private:
    bool dismissed = false;
};

class LifecycleTest : public ::testing::Test {
  protected:
    TempDir dir;
    // link and pump come before engine because it is built from them, and members are built in the
    // order of declaration.
    NoDeviceLink link;
    FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    RecordingHooks hooks;
    // Copied into the environment when the life cycle is built; arguments added after that have no
    // effect.
    std::vector<std::string> args;

    std::filesystem::path settingsFile() const { return dir.path() / "config" / "Oskira.ini"; }
    ScopeState& state() { return engine.state(); }

    void writeSettings(const std::string& text) {
        // The folder must exist before the file can be written; create_directories accepts one
        // that is already there.
        std::filesystem::create_directories(dir.path() / "config");
        writeFile(settingsFile(), text);
    }

    StartupEnvironment environment() const {
        StartupEnvironment env;
        // Every folder lies below the temporary one, so a test does not touch the user's own
        // settings or documents. Only the paths are set here; no folder is created.
        env.settingsDir = dir.path() / "config";
        env.localAppData = dir.path() / "share";
        env.documents = dir.path() / "Documents";
        env.programDir = dir.path() / "bin";
        env.args = args;
        return env;
    }

    ScopeLifecycle& lifecycle() {
        // Built late so that a test can first fill args, the settings file and the hooks. Later
        // calls return the same object, so a test has one life cycle.
        if (!lifecycle_)
            lifecycle_ = std::make_unique<ScopeLifecycle>(engine, hooks.ports(), environment());
        return *lifecycle_;
    }

    // Creation and both start-up ticks.
    void start() {
        // formCreate must come first. The ticks are separate stages, and a test that needs to stop
        // between them calls these steps itself.
        lifecycle().formCreate();
        lifecycle().startupTick();
        lifecycle().startupTick();
    }

    // A close as the window runs it: the query, then the close when allowed.
    bool close() { return lifecycle().formCloseQuery() && lifecycle().formClose(); }

  private:
    // Declared last and so destroyed first, while the engine and hooks it uses still exist.
    std::unique_ptr<ScopeLifecycle> lifecycle_;
};

}  // namespace vaskoria::testing
