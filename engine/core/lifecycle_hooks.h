#pragma once
// What the start-up, close and instrument-switch sequences need of the windows and of the other
// features of the program. The main window implements it and forwards each call to the
// control or feature that owns it; a feature that is not there yet leaves the default, which
// does nothing (or, for device detection, finds no instrument). Tests record the calls.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/core/scope_state.h"

namespace vaskoria {

enum class MessageKind { Information, Warning, Error };

// A message box's place relative to the main window's top-left corner.
struct MessagePlace {
    int dx = 0;
    int dy = 200;
};

class LifecycleHooks {
  public:
    virtual ~LifecycleHooks() = default;

    // Messages (modal).
    virtual void showMessage(MessageKind, std::string_view /*text*/, MessagePlace) {}
    virtual bool askYesNo(std::string_view /*text*/, MessagePlace) { return true; }
    virtual void showNoHardwareResponse() {}  // the "No hardware response!" window
    virtual void dismissModalDialogs() {}     // a close was asked for while one is open

    // Main window and its timers.
    virtual void hideMainWindow() {}
    virtual void closeMainWindow() {}  // runs the close query and close like a user's close
    virtual void startStartupTimer() {}
    virtual void stopStartupTimer() {}
    virtual void startCloseRetryTimer() {}
    virtual void stopCloseRetryTimer() {}

    // Creation.
    virtual void prepareControls() {}        // memo, "Trigger off", timers, marker menu items
    virtual void applyMainWindowBounds() {}  // [ScopeMainForm_7700] place and size
    virtual void applyCreationState() {}     // check marks, grid colour, trigger slider, labels
    virtual void prepareSpectrumTables() {}  // sine/cosine tables of the FFT

    // Second start-up stage, in its order. It begins by making the program findable by its
    // window title.
    virtual void registerWindowTitle() {}
    virtual void drawGrid() {}
    virtual void selectHammingWindow() {}
    virtual void mirrorToBigScreenPanel() {}
    virtual void pressProbeX10(int /*channel*/) {}  // its x10 button down and its handler
    virtual void applyThresholdOptions() {}         // combo boxes and dialog place
    virtual void placeBigScreen() {}                // place and history-slider hint
    virtual void applyPersistenceEdits() {}         // Edit1, Edit2, then the dialog's OK
    virtual void setPersistenceHighColorEdit() {}   // Edit4
    virtual void selectPersistenceRadios() {}       // depth and duration buttons
    virtual void applyPersistenceMenuChecks() {}    // copy to the panel, press ticked items
    virtual void placeBigScreenPanel() {}
    virtual void switchToBigScreen() {}
    virtual void drawScreenText(std::string_view /*text*/, int /*x*/, int /*y*/,
                                uint32_t /*colour*/) {}
    virtual void disableSpectrumFunctions() {}  // no floating-point unit
    virtual void drawNotice(std::string_view /*text*/, int /*x*/, int /*y*/) {}
    virtual void applyDialogPlaces() {}  // annotation dialogs' sizes, parameters window place
    virtual void enableGeneratorButtons(bool /*enabled*/) {}
    virtual void placeAnnotationDialogs() {}  // at the main window's top right
    virtual void redrawRecorderScreen() {}
    virtual void presetHardwareSetupDialog(bool /*demo*/, std::string_view /*addressText*/) {}
    virtual void makeDemoSignals() {}  // demo tables and signals
    virtual void startServing() {}     // the shared-block servers, once this copy runs on
    // Finds and configures the instrument; sets DeviceMissing and UsbConfigured. Without a
    // detection feature no instrument is found.
    virtual void detectDevice(ScopeState& state) { state.lifecycle.DeviceMissing = 1; }
    virtual void calibrate() {}
    virtual void positionSliderChanged(int /*channel*/) {}
    virtual void pressOneVoltPerDiv(int /*channel*/) {}
    virtual void pressOneMillisecondPerDiv() {}
    virtual void stepPositionSlider(int /*channel*/, int /*step*/) {}  // and its handler
    virtual void recallSettingsFile(std::string_view /*file*/) {}      // dialog, then recall
    virtual void recallLastSettings() {}
    virtual void redrawScreen() {}

    // Close.
    virtual void disableFastTimer() {}
    virtual void releaseRunButton() {}  // when down: release it and press its handler
    virtual void saveLastSettings() {}
    virtual void closeGeneratorPanel() {}
    virtual void showGeneratorPanel() {}
    virtual void powerOff() {}           // releases Run/Single, stops, sets the shut-down DACs
    virtual void sendPowerDownWord() {}  // the power-down control word
    virtual void closeDevice() {}
    virtual void captureWindowPlaces() {}  // windows' current places and checks into the state

    // "&Calibrate && Exit".
    virtual void averagingOff() {}
    // Detects and, with HWdialog set, calibrates. Without a detection feature nothing is found.
    virtual void detectAndCalibrate(ScopeState& state) { state.lifecycle.DeviceMissing = 1; }

    // Instrument buttons.
    virtual void setCurrentFolder(const std::filesystem::path&) {}
    virtual void clearLogicAnalyzer() {}  // its check box off and its handler
    virtual void createGeneratorPanel() {}
    virtual void startGenerator() {}  // first connection of the panel
    virtual void generatorOutputOff() {}
    virtual void restoreGeneratorPanel() {}  // un-minimize
    virtual void selectBodeAmplitude(uint8_t /*voltsDivCode*/) {}
    virtual void showBodePlot() {}  // shown and restored
    virtual void hideScopeAnnotation() {}
    virtual void placeBodeAnnotation() {}
    virtual void applyRecorderPositions() {}
    virtual void pressRecorderSettings() {}  // its down range and coupling buttons, in order
    virtual void giveRecorderMainPlace() {}
    virtual void stopAndHideBodePlot() {}
    virtual void disableGeneratorMenuItems() {}  // "&Bode Plotter", "&Hide Oscilloscope"
    virtual void setRecorderLabelColours() {}
    virtual void refreshRecorderBrightGrid() {}          // its check set opposite and its handler
    virtual void showRecorder() {}                       // its button down, shown
    virtual bool hideWaveParameters() { return false; }  // true when it was visible
    virtual void setWaveParametersCheck(bool) {}
    virtual void makeRecorderDemo() {}
};

}  // namespace vaskoria
