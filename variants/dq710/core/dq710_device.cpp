/*
 * Translates between the shared scope state and the DQ710's control words and records. Settings
 * are rebuilt from the panel before each send, arming, read or level measurement, while the run
 * and reset bits live on in the control. A read stops the recording, fills frame_, and encodes it
 * into record_, whose span is handed to the caller and overwritten by the next read. The port can
 * come and go through setPort, which keeps link_ and the control's pointer to it in step.
 */
#include "variants/dq710/core/dq710_device.h"

#include "engine/core/scope_state.h"
#include "platform/core/parallel_port.h"

namespace vaskoria {

namespace {

constexpr uint8_t kIdleData = 0xFF;

}  // namespace

Dq710Settings dq710Settings(const ScopeState& state, Dq710Model model, uint8_t runBit,
                            uint8_t resetBit) {
    const auto& panel = state.panel;
    Dq710Settings s;
    s.voltsDivCode = panel.Ch1VoltsDivCode;
    // Ground applies to the Dq710 model alone; on another model the panel's ground setting is
    // ignored here, as is the time-base offset below.
    s.gndOn = model == Dq710Model::Dq710 && panel.Ch1NotGnd == 0;
    s.acCoupling = panel.Ch1AcCoupling != 0;
    s.timeBaseCode = panel.TimeBaseCode;
    // The DQ710's trigger-level slider runs 1..15.
    s.triggerLevelNibble = dq710LevelNibble(panel.TriggerLevel);
    s.triggerOffCode = panel.TriggerOffCode;
    s.triggerEdgeCode = panel.TriggerSlope;
    s.runBit = runBit;
    s.resetBit = resetBit;
    s.offs1 = state.calibration.offs_1;
    s.rangeOffset = state.frontPanel.Ch1RangeOffset;
    s.timeBaseOffset = model == Dq710Model::Dq710 ? state.frontPanel.Ch1TimeBaseOffset : 0;
    s.positionOffset = state.channels.Ch1PositionOffset;
    return s;
}

int32_t dq710TimeValue(uint8_t timeBaseCode) {
    const auto cls = dq710TimeBaseClass(timeBaseCode);
    if (!cls) return 0;
    // 32 MS/s, 16 MS/s, 8 MS/s, 800 kS/s, 80 kS/s, 8 kS/s, 800 S/s.
    constexpr std::array<int32_t, 7> kPeriods{25, 50, 100, 1000, 10000, 100000, 1000000};
    // The class is the index, so the table must keep the class order. A period of 10000 * 1.25 ns
    // is 12.5 us, or 80 kS/s.
    return kPeriods[*cls];
}

void encodeDq710Record(const CaptureFrame& frame, std::array<uint8_t, kRecordBytes>& record) {
    // The decoder inverts every byte; CH2 decodes to 0.
    const auto byte = [&frame](int i) {
        // Sample 128 is stored as 127, which the decoder turns back into 255 - 127 = 128.
        return static_cast<uint8_t>(255 - (frame[static_cast<std::size_t>(kCh1Offset + i)] & 0xFF));
    };
    record[0] = 0;
    // Pairs start at byte 3, CH2 first: CH1 sample 0 lands in byte 4 and sample 4094 in byte 8192.
    for (int i = 0; i < kChannelSamples - 1; ++i) {
        record[static_cast<std::size_t>(2 * i + 3)] = 0xFF;
        record[static_cast<std::size_t>(2 * i + 4)] = byte(i);
    }
    // The last sample has no room at the end and goes into the first pair, bytes 1 and 2.
    record[1] = 0xFF;
    record[2] = byte(kChannelSamples - 1);
}

Dq710Device::Dq710Device(ScopeState& state, Dq710Model model, ParallelPort* port, EventPump& pump)
    : state_(state), pump_(pump), control_(model, nullptr) {
    setPort(port);
}

void Dq710Device::setPort(ParallelPort* port) {
    // The control lets go of the link before it is destroyed, so it never holds a pointer to a
    // dead object. A null port leaves both empty.
    control_.setLink(nullptr);
    link_.reset();
    if (!port) return;
    link_.emplace(*port);
    control_.setLink(&*link_);
}

void Dq710Device::syncSettings() {
    const Dq710Settings& now = control_.settings();
    control_.settings() = dq710Settings(state_, control_.model(), now.runBit, now.resetBit);
}

Dq710PostInputs Dq710Device::postInputs() const {
    Dq710PostInputs in;
    in.model = control_.model();
    in.spectrumMode = state_.display.SpectrumMode != 0;
    in.slowRead = state_.flags.LptSpeedSlow != 0;
    // Ground, time base and volts/div come from the control's settings, not the panel, so
    // syncSettings must have run first.
    in.gndOn = control_.settings().gndOn;
    in.timeValue = dq710TimeValue(control_.settings().timeBaseCode);
    in.voltsDivCode = control_.settings().voltsDivCode;
    // An unset callback counts as no noise.
    in.noiseGenerator = noiseGenerator && noiseGenerator();
    return in;
}

bool Dq710Device::sendControlWords() {
    syncSettings();
    control_.sendWords();
    return true;
}

bool Dq710Device::rearm() {
    syncSettings();
    control_.reset1();
    return true;
}

std::optional<std::size_t> Dq710Device::queuedBytes() {
    // Zero means nothing is waiting yet; it also covers a missing link, for which ready is false.
    return control_.ready() ? static_cast<std::size_t>(kRecordBytes) : 0;
}

std::optional<std::span<const uint8_t>> Dq710Device::read(std::size_t count) {
    if (count != static_cast<std::size_t>(kRecordBytes) || !control_.hasLink()) return std::nullopt;
    syncSettings();
    // Must come before the samples are clocked out. RunBit then stays 0 through later setting
    // changes until rearm sets it again.
    control_.stopRecording();
    const Dq710PostInputs post = postInputs();
    if (!control_.readCapture(frame_, post)) return std::nullopt;
    if (post.gndOn && post.model == Dq710Model::Dq710) {
        // The shared path flattens a grounded channel to the mean of all its samples: the
        // fill word takes the level too, so that mean is the DQ710's own.
        frame_[static_cast<std::size_t>(kCh1Offset + kChannelSamples - 1)] =
            frame_[static_cast<std::size_t>(kCh1Offset)];
    }
    encodeDq710Record(frame_, record_);
    return std::span<const uint8_t>(record_);
}

void Dq710Device::powerDown() {
    // The stop is requested at shutdown stage 1 only; at other stages the call does nothing.
    if (state_.lifecycle.ShutdownStage == 1) state_.panel.requestStop();
}

bool Dq710Device::hardwareCheck() {
    if (!link_) return false;
    for (int i = 0; i < kDq710CheckIdleWrites; ++i) link_->port().writeData(kIdleData);
    state_.panel.TriggerOffCode = kTriggerOff;
    state_.panel.TimeBaseCode = 0;
    // Has to follow the two panel writes, because rearm copies the panel into the settings it
    // sends.
    rearm();
    // One count over both waits: the busy line must rise, then fall.
    int n = 0;
    bool ready = false;
    // readyPoll is true while the line is low, so this loop waits for the rise and the next one
    // for the fall. Each polls at least once.
    do {
        ready = link_->readyPoll();
        ++n;
    } while (ready && n <= kDq710CheckPolls);
    do {
        ready = link_->readyPoll();
        ++n;
    } while (!ready && n <= kDq710CheckPolls);
    // A wait that runs out leaves n above kDq710CheckPolls, so the count alone tells success: 9999
    // polls pass, 10000 do not.
    return n < kDq710CheckPolls;
}

Dq710Level Dq710Device::readBytes(CaptureFrame& frame, int polls) {
    // The control does not see the panel itself, so without this the level would be measured with
    // the settings of the previous send.
    syncSettings();
    return control_.readBytes(pump_, frame, polls);
}

}  // namespace vaskoria
