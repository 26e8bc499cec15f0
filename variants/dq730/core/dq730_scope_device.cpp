#include "variants/dq730/core/dq730_scope_device.h"

#include "engine/core/equivalent_time.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {

// Readiness as bytes waiting: a ready device holds a whole capture.
constexpr std::size_t kReadyBytes = kRecordBytes;

}  // namespace

Dq730ScopeDevice::Dq730ScopeDevice(ScopeState& state, ParallelPort& port, EventPump& pump)
    : state_(state), link_(port), pump_(pump) {}

bool Dq730ScopeDevice::slow() const {
    // LPT_Speed_Slow: only the two capture reads change.
    return state_.flags.LptSpeedSlow != 0;
}

ControlInputs Dq730ScopeDevice::inputs() const {
    return controlInputs(state_);
}

bool Dq730ScopeDevice::sendControlWords() {
    link_.play(set730Frames(inputs(), bits_));
    return true;
}

bool Dq730ScopeDevice::sendSettings() {
    link_.play(setDacsFrames(inputs(), dacInputs(state_), bits_));
    return true;
}

bool Dq730ScopeDevice::sendTriggerLevel() {
    const DacValues v = computeDacValues(dacInputs(state_));
    LptFrame frame;
    appendDacWord(frame, v.trigger,
                  v.triggerAddress == kDacTriggerExt ? kDq730DacTriggerExt : kDq730DacTrigger);
    link_.play(frame);
    return true;
}

bool Dq730ScopeDevice::rearm() {
    bits_.ResetBit = 0;
    bits_.StartBit = 1;
    link_.play(set730Frames(inputs(), bits_));
    bits_.ResetBit = 1;
    bits_.StartBit = 1;
    link_.play(setDacsFrames(inputs(), dacInputs(state_), bits_));
    return true;
}

bool Dq730ScopeDevice::resetPulse() {
    link_.play(reset7300Frames(inputs(), bits_));
    return true;
}

std::optional<std::size_t> Dq730ScopeDevice::queuedBytes() {
    return link_.readyPoll() ? kReadyBytes : 0;
}

std::optional<std::span<const uint8_t>> Dq730ScopeDevice::read(std::size_t count) {
    const std::span<const uint8_t> bytes(record_);
    if (count == 1) {
        // The phase of the sweep, measured before the device is stopped: the ramp runs at
        // code 94 with the DAC update bit low, then the threshold DAC goes back to 0.
        ControlInputs in = inputs();
        in.TimeBaseCode = kDq730PhaseTimeBaseCode;
        link_.play(setDacsFrames(in, dacInputs(state_), bits_));
        bits_.DacUpdateBit = 0;
        link_.play(set730Frames(in, bits_));
        record_[0] = link_.phaseRamp();
        LptFrame reset;
        appendDacWord(reset, 0, kDq730DacThreshold);
        link_.play(reset);
        bits_.DacUpdateBit = 1;
        link_.play(set730Frames(in, bits_));
        return bytes.first(1);
    }
    // Every other read stops the device with the start pattern first.
    bits_.StartBit = 0;
    link_.play(set730Frames(inputs(), bits_));
    if (count == static_cast<std::size_t>(kSweepCaptureBytes)) {
        std::array<uint8_t, kDq730EtPairs> ch1{}, ch2{};
        link_.readEquivalentTime(ch1, ch2, slow());
        // The sweep layout: from byte 4 on, CH2 then CH1 of each pair, as the ADC gave them.
        record_.fill(0xFF);
        for (int p = 0; p < kDq730EtPairs; ++p) {
            record_[static_cast<std::size_t>(4 + 2 * p)] = static_cast<uint8_t>(~ch2[p]);
            record_[static_cast<std::size_t>(5 + 2 * p)] = static_cast<uint8_t>(~ch1[p]);
        }
        return bytes.first(count);
    }
    if (count != static_cast<std::size_t>(kRecordBytes)) return std::nullopt;
    std::array<uint8_t, kDq730CapturePairs> ch1{}, ch2{};
    link_.readCapture(ch1, ch2, slow());
    // The record layout: byte 0 unused, bytes 1 and 2 the last CH2/CH1 pair, then from byte
    // 3 CH2 and CH1 of each pair from the first, as the ADC gave them.
    record_[0] = 0;
    for (int i = 0; i < kDq730CapturePairs - 1; ++i) {
        record_[static_cast<std::size_t>(2 * i + 3)] = static_cast<uint8_t>(~ch2[i]);
        record_[static_cast<std::size_t>(2 * i + 4)] = static_cast<uint8_t>(~ch1[i]);
    }
    record_[1] = static_cast<uint8_t>(~ch2[kDq730CapturePairs - 1]);
    record_[2] = static_cast<uint8_t>(~ch1[kDq730CapturePairs - 1]);
    return bytes.first(count);
}

void Dq730ScopeDevice::powerPulse() {
    LptFrame frame;
    appendPowerPulse(frame);
    link_.play(frame);
    sendSettings();
}

void Dq730ScopeDevice::powerDown() {
    if (state_.lifecycle.ShutdownStage == 1) state_.panel.requestStop();
    bits_.PowerOffBit = 1;
    powerPulse();
}

bool Dq730ScopeDevice::presenceTest() {
    link_.idle(kDq730SettleWrites);
    auto& panel = state_.panel;
    panel.TriggerOffCode = kTriggerOff;
    panel.TimeBaseCode = 0;
    bits_.PowerOffBit = 0;
    powerPulse();
    sendSettings();
    resetPulse();
    // One count for both waits: the ready bit must fall, then rise; 10000 polls in all
    // count as no answer.
    int n = 0;
    uint8_t s = 0;
    do {
        s = link_.presencePoll();
        ++n;
    } while ((s & kDq730ReadyBit) != 0 && n <= kDq730PresencePolls);
    do {
        s = link_.presencePoll();
        ++n;
    } while ((s & kDq730ReadyBit) == 0 && n <= kDq730PresencePolls);
    return n < kDq730PresencePolls;
}

std::optional<uint16_t> Dq730ScopeDevice::readBytes() {
    return dq730ReadBytes(link_, inputs(), bits_, pump_, kDq730ReadyLimit);
}

uint8_t Dq730ScopeDevice::readTrigg() {
    return link_.readTrigg() ? 16 : 0;
}

}  // namespace vaskoria
