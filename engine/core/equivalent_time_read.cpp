#include "engine/core/equivalent_time_read.h"

#include "engine/core/equivalent_time.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

bool LueData_730_f(ScopeState& state, ScopeDevice& device, std::span<int32_t, 8193> frame,
                   bool redrawDue) {
    if (state.flags.DemoMode || state.panel.ReplayingFile) return false;
    const auto phaseByte = device.read(1);
    if (!phaseByte) return false;
    const uint8_t phase = (*phaseByte)[0];
    state.panel.TimeBaseCode = 0;
    // A sweep that fails or comes back short is abandoned whole: its phase is not counted in
    // the histogram either, so a bad read leaves the slot analysis as it was.
    const auto sweep = device.read(kEtSweepBytes);
    if (!sweep) return false;
    c_voltage(state.equivalentTime, phase);
    fileSweep(state.equivalentTime, sweep->first<kEtSweepBytes>());
    if (redrawDue) reconstructFrame(state.equivalentTime, frame);
    return true;
}

}  // namespace vaskoria
