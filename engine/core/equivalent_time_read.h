#pragma once
// Reading one 1 GS/s sweep from the instrument: the phase byte, then 512 bytes of sample
// pairs. The capture path then averages, flattens grounded channels and records the history
// as for a real-time capture.

#include <cstdint>
#include <span>

namespace vaskoria {

struct ScopeState;
class ScopeDevice;

// Reads the phase byte and analyses it (c_voltage), reads the sweep and files it; when
// `redrawDue`, rebuilds the capture frame from the 1 GS/s grid. Returns false, changing
// nothing further, when the device could not deliver the bytes.
bool LueData_730_f(ScopeState& state, ScopeDevice& device, std::span<int32_t, 8193> frame,
                   bool redrawDue);

}  // namespace vaskoria
