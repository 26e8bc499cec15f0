/*
 * Turns the choice made in the setup dialog into program state: acquisition is stopped, the dialog
 * sets demo mode through its buttons, and then either demo signals are made or the instrument is
 * looked for, with demo mode as the fallback.
 */
#include "engine/core/hardware_setup.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

std::optional<int> HexToInt(std::string_view text) {
    // Seven digits at most keep the value inside a 32-bit int: FFFFFFF is 268435455.
    if (text.empty() || text.size() > 7) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isHexDigit(c)) return std::nullopt;
        // Setting bit 0x20 folds capitals to small letters, so B and b both give 11.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + digit;
    }
    return value;
}

void chooseHardware(ScopeState& state, bool demo) {
    state.flags.DemoMode = demo ? 1 : 0;
    state.panel.requestStop();
}

void Hardware1Click(ScopeState& state, HardwareSetupPort& hooks) {
    state.panel.requestStop();
    hooks.stopAcquisition();
    hooks.showSetupDialog();

    auto& flags = state.flags;
    // DemoMode is read only after the dialog has closed, because its radio buttons may just have
    // changed it.
    if (state.lifecycle.PortDriverError && !flags.DemoMode) {
        flags.NoGenerator = 1;
        hooks.disableGeneratorButtons();
    }
    if (flags.DemoMode) {
        hooks.makeDemoSignals();
        hooks.showInformation(kDemoModeChosenMessage, kDemoModeChosenDx, kMessageDy);
        state.lifecycle.RecPositionsStale = 1;
    } else {
        hooks.detectInstrument();
        if (state.lifecycle.DeviceMissing == 1) {
            hooks.showNoHardwareResponse();
            hooks.showInformation(kDemoModeFallbackMessage, kDemoModeFallbackDx, kMessageDy);
            flags.DemoMode = 1;
            hooks.makeDemoSignals();
        } else if (flags.HWdialog) {
            hooks.showWarning(kNotCalibratedWarning, kNotCalibratedDx, kMessageDy);
        }
    }
    state.display.ScreenDirty = 1;
    hooks.redrawScreen();
}

}  // namespace vaskoria
