#pragma once
// The hardware setup: the user chooses between the USB oscilloscope and demo mode, and the
// program re-detects the instrument or switches to the demo signals. Also the parallel-port
// address box of the setup dialog (shown only in the builds with the parallel-port generator).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/port_address.h"

namespace vaskoria {

struct ScopeState;
struct SettingsFlags;

inline constexpr const char* kDemoModeChosenMessage =
    "Software runs now in demo mode.\rClick 'Run' to start the demo.";
inline constexpr const char* kDemoModeFallbackMessage =
    "Software runs now in Demo Mode.\rClick 'Run' to start the demo.";
inline constexpr const char* kNotCalibratedWarning =
    "Oscilloscope is not calibrated.\rSelect File|Calibrate && Exit and restart the program.";
// Places of these messages: left + dx, top + 200 of the main window.
inline constexpr int kDemoModeChosenDx = 240;
inline constexpr int kDemoModeFallbackDx = 238;
inline constexpr int kNotCalibratedDx = 125;
inline constexpr int kMessageDy = 200;

// The text of a hexadecimal number (digits 0-9, a-f, A-F); nothing for other text.
std::optional<int> HexToInt(std::string_view text);

// What the hardware setup needs of the windows and the other features.
class HardwareSetupPort {
  public:
    virtual ~HardwareSetupPort() = default;
    // Run and Single released and their handlers pressed (the stop flags are already set).
    virtual void stopAcquisition() = 0;
    // The dialog preset from the state, shown modally; its radio buttons act at once.
    virtual void showSetupDialog() = 0;
    virtual void disableGeneratorButtons() = 0;  // "Function Generator", "Circuit Analyzer"
    virtual void makeDemoSignals() = 0;          // demo tables and signals
    virtual void showInformation(std::string_view text, int dx, int dy) = 0;
    virtual void showWarning(std::string_view text, int dx, int dy) = 0;
    virtual void showNoHardwareResponse() = 0;  // the "No hardware response!" window
    virtual void detectInstrument() = 0;        // test2
    virtual void redrawScreen() = 0;            // the whole screen, ScreenDirty set
};

// Options "Hardware &Setup...".
void Hardware1Click(ScopeState& state, HardwareSetupPort& hooks);

// The dialog's radio buttons: "DQU7700" (false) or "None = Demo mode" (true). Sets DemoMode and
// the stop requests; the caller releases Run and Single and sets the speed buttons' state.
void chooseHardware(ScopeState& state, bool demo);

}  // namespace vaskoria
