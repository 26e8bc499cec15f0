#pragma once
// The command stream: how the front-panel settings reach the USB oscilloscope. Eight 16-bit
// control words (relays, coupling, trigger, time base, start bit, holdoff, delays) and one
// 11-bit word per DAC (trigger level, CH1 and CH2 offsets), each message encoded into bytes
// and sent in one write through the USB device link. In demo mode the words are composed and
// nothing is sent; before the FPGA is configured the bytes are encoded but not written.
//
// The composition and encoding are plain functions of their inputs; CommandStream gathers the
// inputs from the scope state and sends in the fixed orders the instrument expects.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/command_stream_state.h"
#include "engine/core/model_profile.h"

namespace vaskoria {

struct ScopeState;
class UsbLink;

// DAC addresses.
inline constexpr uint8_t kDacTrigger = 0;     // trigger level, CH1 and CH2 sources
inline constexpr uint8_t kDacTriggerExt = 1;  // trigger level, EXT source
inline constexpr uint8_t kDacCh1Offset = 7;
inline constexpr uint8_t kDacCh2Offset = 5;

// Time-base code of the transient recorder; its register byte selects the short form.
inline constexpr uint8_t kRecorderTimeBaseCode = 153;
inline constexpr uint8_t kShortFormRegister = 0x02;
// Low byte of word 1 in the power-down word.
inline constexpr uint8_t kPowerDownMode = 5;

// Encoded message sizes.
inline constexpr std::size_t kLongFormBytes = 8 * 32 + 2;   // words 7..0 and the end pair
inline constexpr std::size_t kShortFormBytes = 2 * 32 + 2;  // words 1, 0 and the end pair
inline constexpr std::size_t kDacWordBytes = 1 + 11 * 2 + 2;

// Everything the control words are composed from.
struct ControlInputs {
    uint8_t Ch1VoltsDivCode = 27;
    uint8_t Ch2VoltsDivCode = 27;
    uint8_t Ch1NotGnd = 1;
    uint8_t Ch2NotGnd = 1;
    uint8_t Ch1AcCoupling = 0;
    uint8_t Ch2AcCoupling = 0;
    uint8_t TimeBaseCode = 82;
    uint8_t TriggerSource = kTriggerSourceCh1;
    uint8_t TriggerSlope = kTriggerSlopeRising;
    uint8_t TriggerOffCode = kTriggerOff;
    uint8_t EquivalentTimeMode = 0;
    int32_t TimeDiv10ns = 100000;
    uint8_t LogicAnalyzerMode = 0;
    uint8_t CalibrationReadMode = 0;
    uint8_t ShutdownStage = 0;
    uint32_t Holdoff10ns = 0;
    uint32_t HorizontalDelay10ns = 0;
    uint32_t DelayEventCount = 0;
};

// Everything the three DAC values are computed from.
struct DacInputs {
    uint8_t TriggerSource = kTriggerSourceCh1;
    int32_t TriggerDacValue = 0;
    int32_t Ch1TimeBaseOffset = 0;
    int32_t Ch2TimeBaseOffset = 0;
    int32_t offs_1 = 124;
    int32_t offs_2 = 124;
    int32_t Ch1RangeOffset = 0;
    int32_t Ch2RangeOffset = 0;
    int32_t Ch1PositionOffset = 0;
    int32_t Ch2PositionOffset = 0;
};

struct DacValues {
    uint8_t trigger = 0;
    uint8_t triggerAddress = kDacTrigger;
    uint8_t ch1Offset = 0;
    uint8_t ch2Offset = 0;
};

// Relay byte of a volts/div code for CH1 (word 0 high byte) or CH2 (low byte), before the
// coupling masks, from the model's ranges; nothing for a code outside them.
std::optional<uint8_t> relayByte(std::span<const VoltsDivRange> ranges, int channel,
                                 uint8_t voltsDivCode);
// Register byte of a time-base code; nothing for a code outside the table.
std::optional<uint8_t> timeBaseRegisterByte(uint8_t timeBaseCode);

// Composes all eight control words into `words`, updating the intermediate bytes; the relay
// bytes come from `ranges` (the model's volts/div ranges; none in demo mode, where no relay
// switches). A time-base or volts/div code outside its table keeps the byte the previous call
// left.
void composeControlWords(const ControlInputs& in, CommandStreamState& words,
                         std::span<const VoltsDivRange> ranges);

// Long form (words 7..0) or short form (words 1, 0): two bytes per bit, most significant bit
// first, closed by the end pair. `out` holds at least kLongFormBytes. Returns the length.
std::size_t encodeControlWords(const std::array<uint16_t, 8>& words, bool shortForm,
                               std::span<uint8_t> out);
// One DAC word: start byte, 11 bits (address then value) as pairs, end pair; 25 bytes.
std::size_t encodeDacWord(uint8_t value, uint8_t address, std::span<uint8_t> out);

DacValues computeDacValues(const DacInputs& in);

// The inputs of the words and the DACs, gathered from the model state.
ControlInputs controlInputs(const ScopeState& state);
DacInputs dacInputs(const ScopeState& state);

class CommandStream {
  public:
    // `profile` gives the relay bytes of the volts/div ranges.
    CommandStream(ScopeState& state, UsbLink& link, const ModelProfile& profile);

    // Composes the control words from the panel state and sends them (short form for the
    // recorder's time base, else the long form). Returns false when a write failed.
    bool Set730();
    // Trigger DAC, CH1 offset DAC, CH2 offset DAC, then the control words twice, with bit 15
    // of word 1 low and then high. Leaves ControlBit15 at 1.
    bool Set_DACs();
    // The trigger DAC alone.
    bool Set_trg_dac();
    bool asetus_1();  // long form of the current words
    bool asetus_2();  // short form
    bool dac(uint8_t value, uint8_t address);

    // Re-arm: start bit 0, control words, discard every queued byte, start bit 1, control
    // words. Returns false when the link failed on the way (the caller abandons the capture).
    bool rearm();
    // The reset pulse of calibration: the re-arm sequence twice.
    bool Resetoi_730();
    // First step of the close: at shut-down stage 1 stops Run and Single (and lets the
    // window release their buttons); then sets the DACs. Nothing in demo mode.
    void Power_on_off();
    // Called by Power_on_off at shut-down stage 1 so the window releases Run and Single.
    std::function<void()> releaseRunAndSingle;

    ControlInputs controlInputs() const { return vaskoria::controlInputs(state_); }
    DacInputs dacInputs() const { return vaskoria::dacInputs(state_); }

  private:
    bool demo() const;
    bool send(std::size_t count);

    ScopeState& state_;
    UsbLink& link_;
    const ModelProfile& profile_;
};

}  // namespace vaskoria
