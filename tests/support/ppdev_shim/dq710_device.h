#pragma once
// The DQ710 oscilloscope (or its M4460 kit) on the ppdev shim's port, for a real DQ710 build:
// chosen by VASKORIA_PPDEV_SHIM_DEVICE=dq710 or m4460. A 1 kHz sine of 1 V amplitude stands on
// CH1; the instrument's zero needs 7 offset steps more than nominal and its "1V" group 3 more,
// so a calibration has something to find. The report says what the instrument was told.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/simulated_dq710.h"

namespace vaskoria::testing {

// The instrument the device name asks for, on `clock`; nothing for another name.
std::unique_ptr<SimulatedDq710> makeShimDq710(const char* device,
                                              std::function<std::chrono::milliseconds()> clock);

// The report's lines for the instrument.
void reportShimDq710(const SimulatedDq710& scope,
                     const std::function<void(const std::string&, const std::string&)>& line);

}  // namespace vaskoria::testing
