#pragma once
// How the remote-control libraries turn their callers' arguments into block words.

#include <cstdint>

namespace vaskoria {

// A value in volts, hertz or seconds as it crosses a block: value x 1000, rounded to the
// nearest integer with halves to even (0.0625 Hz -> 62, 0.1875 Hz -> 188). A product beyond the
// 32-bit range gives the nearest end of the range; a value that is not a number gives 0.
int32_t milliWord(float value);

// A boolean argument is a 32-bit argument of which only the low byte counts: 0x100 is 0, and
// only a low byte of 1 means "down" to the Run and Single buttons.
inline int32_t booleanArgument(int32_t argument) {
    return static_cast<int32_t>(static_cast<uint32_t>(argument) & 0xffu);
}

}  // namespace vaskoria
