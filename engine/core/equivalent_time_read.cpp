#include "engine/core/equivalent_time_read.h"

#include "engine/core/equivalent_time.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"

namespace vaskoria {

bool LueData_730_f(ScopeState& state, UsbLink& link, std::span<int32_t, 8193> frame,
                   bool redrawDue) {
    if (state.flags.DemoMode || state.panel.ReplayingFile) return false;
    if (link.ReadFTBuffer(1) != 1) return false;
    const uint8_t phase = link.FtReadBuffer()[0];
    state.panel.TimeBaseCode = 0;
    // A sweep that fails or comes back short is abandoned whole: its phase is not counted in
    // the histogram either, so a bad read leaves the slot analysis as it was.
    if (link.ReadFTBuffer(kEtSweepBytes) != static_cast<std::size_t>(kEtSweepBytes)) return false;
    c_voltage(state.equivalentTime, phase);
    fileSweep(state.equivalentTime, link.FtReadBuffer().first<kEtSweepBytes>());
    if (redrawDue) reconstructFrame(state.equivalentTime, frame);
    return true;
}

}  // namespace vaskoria
