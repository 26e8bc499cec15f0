#pragma once
// How the program recognises its instrument and where its FPGA configuration comes from.

#include <string_view>

namespace vaskoria {

// The FTDI serial number every DQU7700 carries: compared exactly (case-sensitive) with each
// attached FTDI device, and the device is opened by it. See docs/usb.md.
inline constexpr std::string_view kInstrumentSerial = "DQU7700A";

// The FPGA configuration that comes with the instrument, read from the program's folder.
inline constexpr std::string_view kFpgaFileName = "dqu7701.bit";

}  // namespace vaskoria
