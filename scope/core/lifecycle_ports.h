#pragma once
// What the start-up, close and instrument-switch sequences (ScopeLifecycle) need of the
// windows, the device, the other instruments and the front panel, one port per feature. Every
// method is pure virtual: whoever connects a port answers each request, and a window that has
// nothing to do for one says so in its own override. The main window serves the window,
// screen, dialog, device and instrument ports; ScopeCore serves the panel port; tests record
// the calls.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/core/message_place.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

// The main window, its timers and places, the big-screen pair and the stored settings.
class LifecycleWindowPort {
  public:
    virtual ~LifecycleWindowPort() = default;
    virtual void hideMainWindow() = 0;
    virtual void closeMainWindow() = 0;  // runs the close query and close like a user's close
    virtual void startStartupTimer() = 0;
    virtual void stopStartupTimer() = 0;
    virtual void startCloseRetryTimer() = 0;
    virtual void stopCloseRetryTimer() = 0;
    virtual void prepareControls() = 0;        // memo, "Trigger off", timers, marker menu items
    virtual void applyMainWindowBounds() = 0;  // [ScopeMainForm_7700] place and size
    virtual void applyCreationState() = 0;     // check marks, grid colour, trigger slider, labels
    // The second start-up stage begins by making the program findable by its window title.
    virtual void registerWindowTitle() = 0;
    virtual void mirrorToBigScreenPanel() = 0;
    virtual void placeBigScreen() = 0;  // place and history-slider hint
    virtual void placeBigScreenPanel() = 0;
    virtual void switchToBigScreen() = 0;
    virtual void startServing() = 0;  // the shared-block servers, once this copy runs on
    virtual void setCurrentFolder(const std::filesystem::path& folder) = 0;
    virtual void captureWindowPlaces() = 0;  // windows' current places and checks into the state
    virtual bool hideWaveParameters() = 0;   // true when it was visible
    virtual void setWaveParametersCheck(bool checked) = 0;
    // The settings of the last run: recalled at start-up, saved at the close.
    virtual void recallLastSettings() = 0;
    virtual void saveLastSettings() = 0;
};

// The oscilloscope screen and the spectrum analyser's start-up steps.
class LifecycleScreenPort {
  public:
    virtual ~LifecycleScreenPort() = default;
    virtual void prepareSpectrumTables() = 0;  // sine/cosine tables of the FFT
    virtual void drawGrid() = 0;
    virtual void selectHammingWindow() = 0;
    virtual void applyPersistenceEdits() = 0;        // Edit1, Edit2, then the dialog's OK
    virtual void setPersistenceHighColorEdit() = 0;  // Edit4
    virtual void selectPersistenceRadios() = 0;      // depth and duration buttons
    virtual void applyPersistenceMenuChecks() = 0;   // copy to the panel, press ticked items
    virtual void drawScreenText(std::string_view text, int x, int y, uint32_t colour) = 0;
    virtual void disableSpectrumFunctions() = 0;  // no floating-point unit
    virtual void drawNotice(std::string_view text, int x, int y) = 0;
    virtual void redrawScreen() = 0;
};

// Message boxes and the dialogs the sequences place, preset or open.
class LifecycleDialogPort {
  public:
    virtual ~LifecycleDialogPort() = default;
    virtual void showMessage(MessageKind kind, std::string_view text, MessagePlace place) = 0;
    virtual bool askYesNo(std::string_view text, MessagePlace place) = 0;
    virtual void showNoHardwareResponse() = 0;  // the "No hardware response!" window
    virtual void dismissModalDialogs() = 0;     // a close was asked for while one is open
    virtual void applyThresholdOptions() = 0;   // combo boxes and dialog place
    virtual void applyDialogPlaces() = 0;  // annotation dialogs' sizes, parameters window place
    virtual void placeAnnotationDialogs() = 0;  // at the main window's top right
    virtual void presetHardwareSetupDialog(bool demo, std::string_view addressText) = 0;
    virtual void recallSettingsFile(std::string_view file) = 0;  // dialog, then recall
};

// The instrument: detection and configuration, calibration, demo signals and the shut-down.
class LifecycleDevicePort {
  public:
    virtual ~LifecycleDevicePort() = default;
    // Finds and configures the instrument; sets DeviceMissing and UsbConfigured.
    virtual void detectDevice(ScopeState& state) = 0;
    // Detects and, with HWdialog set, calibrates.
    virtual void detectAndCalibrate(ScopeState& state) = 0;
    virtual void calibrate() = 0;
    virtual void makeDemoSignals() = 0;    // demo tables and signals
    virtual void powerOff() = 0;           // releases Run/Single, stops, sets the shut-down DACs
    virtual void sendPowerDownWord() = 0;  // the power-down control word
    virtual void closeDevice() = 0;
};

// The function-generator panel, the circuit analyser (Bode plotter) and the transient recorder.
class LifecycleInstrumentPort {
  public:
    virtual ~LifecycleInstrumentPort() = default;
    virtual void enableGeneratorButtons(bool enabled) = 0;
    virtual void createGeneratorPanel() = 0;
    virtual void showGeneratorPanel() = 0;
    virtual void closeGeneratorPanel() = 0;
    virtual void startGenerator() = 0;  // first connection of the panel
    virtual void generatorOutputOff() = 0;
    virtual void restoreGeneratorPanel() = 0;      // un-minimize
    virtual void disableGeneratorMenuItems() = 0;  // "&Bode Plotter", "&Hide Oscilloscope"
    virtual void selectBodeAmplitude(uint8_t voltsDivCode) = 0;
    virtual void showBodePlot() = 0;  // shown and restored
    virtual void stopAndHideBodePlot() = 0;
    virtual void hideScopeAnnotation() = 0;
    virtual void placeBodeAnnotation() = 0;
    virtual void redrawRecorderScreen() = 0;
    virtual void applyRecorderPositions() = 0;
    virtual void pressRecorderSettings() = 0;  // its down range and coupling buttons, in order
    virtual void giveRecorderMainPlace() = 0;
    virtual void setRecorderLabelColours() = 0;
    virtual void refreshRecorderBrightGrid() = 0;  // its check set opposite and its handler
    virtual void showRecorder() = 0;               // its button down, shown
    virtual void makeRecorderDemo() = 0;
};

// Front-panel presses of the sequences, each done as a click would (ScopeCore serves them).
class LifecyclePanelPort {
  public:
    virtual ~LifecyclePanelPort() = default;
    virtual void pressProbeX10(int channel) = 0;  // its x10 button down and its handler
    virtual void positionSliderChanged(int channel) = 0;
    virtual void pressOneVoltPerDiv(int channel) = 0;
    virtual void pressOneMillisecondPerDiv() = 0;
    virtual void stepPositionSlider(int channel, int step) = 0;  // and its handler
    virtual void clearLogicAnalyzer() = 0;  // its check box off and its handler
    virtual void disableFastTimer() = 0;
    virtual void releaseRunButton() = 0;  // when down: release it and press its handler
    virtual void averagingOff() = 0;
};

// The ports one life cycle uses.
struct LifecyclePorts {
    LifecycleWindowPort& window;
    LifecycleScreenPort& screen;
    LifecycleDialogPort& dialogs;
    LifecycleDevicePort& device;
    LifecycleInstrumentPort& instruments;
    LifecyclePanelPort& panel;
};

}  // namespace vaskoria
