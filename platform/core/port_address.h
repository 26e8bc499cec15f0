#pragma once
// The parallel-port address box, as the oscilloscope's hardware setup and the launcher show
// it: the user types the port's I/O address in hexadecimal (or picks "378", "278", "3BC"),
// and the programs keep it in "Oskira.ini" [Hardware] LPT4 with LPT_Port 4.

#include <cstdint>
#include <string>
#include <string_view>

namespace vaskoria {

inline constexpr int32_t kDefaultLptAddress = 888;  // 0x378
inline constexpr int32_t kCustomLptPortIndex = 4;   // LPT_Port: the address is LPT4

// The box's text for an address: upper-case hexadecimal of its low 16 bits (an I/O port
// address), four digits from 4096 on, else three.
std::string portAddressText(int32_t address);

enum class PortAddressLabel {
    Unchanged,  // fewer than three characters: nothing else changes
    Cleared,    // a valid address: the label under the box empty, drawn in blue
    Error,      // "Error!" in red under the box; the address is back at 888
};

// The box's text changed. The custom port is selected (`portIndex` := 4); three or four
// hexadecimal digits are the address (first one or two digits x 256 + the last two); other
// text of three or more characters is an error and resets `address` to 888; shorter text
// leaves `address` as it was.
PortAddressLabel portAddressChange(std::string_view text, int32_t& portIndex, int32_t& address);

}  // namespace vaskoria
