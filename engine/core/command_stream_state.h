#pragma once
// The words and register bytes of the command stream that shifts the front-panel settings into
// the USB oscilloscope. They are recomposed from the panel state before every transmission and
// keep their values between transmissions; the start bit and the two sampling-mode bits are
// set by the acquisition before it composes the words.

#include <array>
#include <cstdint>

namespace vaskoria {

struct CommandStreamState {
    std::array<uint16_t, 8> ControlWords{};  // word 0..7 as last composed
    uint8_t TimeBaseRegister = 0;            // register byte chosen from TimeBaseCode
    uint8_t ModeRegister = 0;                // byte put into word 1 (5 for the power-down word)
    uint8_t TriggerSourceBits = 1;           // 0 CH1, 1 EXT, 2 CH2
    uint8_t TriggerOffBit = 0;
    uint8_t TriggerSlopeBit = 0;
    uint8_t StartBit = 0;      // start / re-arm bit
    uint8_t ControlBit14 = 0;  // sampling-mode bits: 0,1 real time; 1,0 while an
    uint8_t ControlBit15 = 1;  // equivalent-time capture is armed
};

}  // namespace vaskoria
