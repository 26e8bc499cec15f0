#pragma once
// The oscilloscope program's life: the main window's creation, the two-tick second start-up
// stage (folders, device or demo mode, first-run calibration, settings recall), the close
// (refused while an acquisition or a circuit-analyser sweep runs, retried every 100 ms), the
// File items that end the program and the buttons that switch to the other instruments.
// Window, device and instrument work goes through the life cycle's ports (lifecycle_ports.h),
// so that the whole sequence runs headless in tests.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/instance_lock.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_core.h"

namespace vaskoria {

// Where the program finds and keeps its files, and its command line.
struct StartupEnvironment {
    std::filesystem::path settingsDir;   // "Oskira.ini" and the instance lock
    std::filesystem::path localAppData;  // SettingsFolder is made below it
    std::filesystem::path documents;     // the user data folder is made below it
    std::filesystem::path programDir;    // program files and the launcher
    std::vector<std::string> args;       // command-line arguments after the program name

    // The folders of this user and process (platform/core/folders.h).
    static StartupEnvironment fromSystem(std::vector<std::string> args);
};

inline constexpr const char* kDemoModeMessage = kUsbDemoModeMessage.data();
inline constexpr const char* kCalibrationNotice =
    "The oscilloscope will now be calibrated.\rPlease make sure that all the oscilloscope inputs "
    "CH1, CH2 and EXT\rare disconnected from external circuits.";
inline constexpr const char* kCalibrationFailedWarning =
    "Previous calibration failed.\rSelect File|Calibrate && Exit and restart the program.";

// Enabled and checked states of the items the menu-opening handlers set.
struct FileMenuState {
    bool saveFftData = false;  // "Save FFT &Data..."
    bool saveDsoData = false;  // "Save DSO D&ata..."
};
struct OptionsMenuState {
    bool fftItems = false;  // "FFT &Window", "FFT &Options"
};
struct ViewMenuState {
    bool sampleRate = true;  // "&Sample Rate"
};
FileMenuState fileMenuState(const ScopeState& state);
OptionsMenuState optionsMenuState(const ScopeState& state);
ViewMenuState viewMenuState(const ScopeState& state);

class ScopeLifecycle {
  public:
    ScopeLifecycle(ScopeCore& engine, LifecyclePorts ports, StartupEnvironment environment);

    // The main window's creation: buffers, model defaults, settings file, running flag.
    void formCreate();
    // One tick of the 200 ms start-up timer: the second tick runs the second stage.
    void startupTick();
    bool inSecondStage() const { return inSecondStage_; }

    // The close query: asks running acquisitions and sweeps to stop; false (and the retry
    // timer started) while they still run.
    bool formCloseQuery();
    // The 100 ms retry of a refused close.
    void closeRetryTick();
    // The close itself: generator panel, device shut-down, write pass. False when the close
    // is refused (the wave editor's Cancel); then the window stays.
    bool formClose();
    // A close asked for from outside (the window-title rendezvous). During the second start-up
    // stage it waits until the stage has ended, and open message boxes are dismissed.
    void requestClose();
    bool closePending() const { return closePending_; }

    void exitToMenu();        // File, "Exit to Menu"
    void calibrateAndExit();  // File, "&Calibrate && Exit"

    void functionGeneratorButton();  // "Function Generator"
    void circuitAnalyzerButton();    // "Circuit Analyzer"
    void transientRecorderButton();  // "Transient Recorder"

    const StartupEnvironment& environment() const { return env_; }

  private:
    ScopeState& state() { return engine_.state(); }
    void secondStage();
    bool deviceOrDemo();  // false when the user chose to end the program
    void enterDemoAfterMissingDevice();
    void message(MessageKind kind, std::string_view text, MessagePlace place);
    void createDataFolders();
    // HWdialog asks for the first-run calibration and this start may run it.
    bool firstRunCalibrationDue();
    void openGeneratorPanelIfNeeded(bool selectBodeRange);
    void firstConnection();

    ScopeCore& engine_;
    LifecyclePorts ports_;
    StartupEnvironment env_;
    InstanceLock instanceLock_;
    bool inSecondStage_ = false;
    bool closePending_ = false;
    bool ending_ = false;  // the user declined to run beside another copy
};

}  // namespace vaskoria
