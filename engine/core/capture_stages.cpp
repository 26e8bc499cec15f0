/*
 * Implements the stages that turn raw record bytes into displayable frames, and the feedback that
 * nudges the trigger level. A frame holds the CH2 half and then the CH1 half, so a channel is
 * chosen by adding its offset to a sample index. The filter and the trigger correction keep their
 * progress in CaptureState and in counters owned by the caller, so their results depend on the
 * sequence of captures; the other stages work only on their arguments.
 */
#include "engine/core/capture_stages.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/core/capture_state.h"
#include "engine/core/command_stream.h"

namespace vaskoria {

namespace {

size_t at(int index) {
    return static_cast<size_t>(index);
}

int32_t channelMean(const CaptureFrame& frame, int offset) {
    int64_t sum = 0;
    for (int i = 0; i < kChannelSamples; ++i) sum += frame[at(offset + i)];
    return static_cast<int32_t>(sum / kChannelSamples);
}

// Both ends are included: 1000..1024 covers 25 samples and 7..70 covers 64, which is why the short
// read divides by 64.
int32_t windowSum(const CaptureFrame& frame, int offset, int first, int last) {
    int32_t sum = 0;
    for (int i = first; i <= last; ++i) sum += frame[at(offset + i)];
    return sum;
}

}  // namespace

void decodeRecord(std::span<const uint8_t, kRecordBytes> record, CaptureFrame& target) {
    // Sample s of the interleaved stream: s = 2i is CH2 sample i, s = 2i + 1 is CH1 sample i.
    for (int i = 0; i < kChannelSamples - 1; ++i) {
        // The subtraction makes samples rise with voltage: byte 55 becomes 200. The last pass, i =
        // 4094, reads bytes 8191 and 8192, so the final sample pair has to come from the front of
        // the record.
        target[at(kCh2Offset + i)] = 255 - record[at(2 * i + 3)];
        target[at(kCh1Offset + i)] = 255 - record[at(2 * i + 4)];
    }
    target[at(kCh2Offset + kChannelSamples - 1)] = 255 - record[1];
    target[at(kCh1Offset + kChannelSamples - 1)] = 255 - record[2];
}

void flattenGroundedChannels(CaptureFrame& frame, bool ch1Grounded, bool ch2Grounded) {
    for (const auto& [grounded, offset] :
         {std::pair{ch2Grounded, kCh2Offset}, std::pair{ch1Grounded, kCh1Offset}}) {
        if (!grounded) continue;
        const int32_t mean = channelMean(frame, offset);
        std::fill_n(frame.begin() + offset, kChannelSamples, mean);
    }
}

const CaptureFrame& noiseReject(const CaptureFrame& candidate, NoiseRejectRing& ring,
                                CaptureState& capture, int32_t& capturesSinceChange,
                                Channel triggerChannel, bool risingEdge) {
    const int offset = channelOffset(triggerChannel);
    const int32_t before = windowSum(candidate, offset, 1000, kTriggerSample);
    const int32_t after = windowSum(candidate, offset, kTriggerSample + 1, 1049);
    // The comparison is strict, so a capture with equal sums on both sides is rejected for either
    // edge.
    const bool accepted = risingEdge ? before < after : before > after;
    if (accepted) {
        ring[at(capture.NoiseRejectWriteSlot)] = candidate;
        capture.NoiseRejectWriteSlot = (capture.NoiseRejectWriteSlot + 1) % 3;
        // The counter stops at its maximum instead of overflowing; only the value 2 has a meaning
        // below.
        if (capturesSinceChange < std::numeric_limits<int32_t>::max()) ++capturesSinceChange;
        const int32_t step = std::abs(before - after);
        const int64_t last = capture.NoiseRejectLastStep;
        // With a last step of 100, a step above 500 or below 20 refills the ring, while exactly
        // 500 or 20 does not. Refilling drops frames of the old signal at once instead of letting
        // them cycle through the display. The 64-bit operands keep the products from overflowing.
        if (capturesSinceChange == 2 || step > 5 * last || 5 * int64_t{step} < last)
            ring.fill(candidate);
        capture.NoiseRejectLastStep = step;
    }
    // The result refers to a slot inside the ring, not a copy, so a later accepted capture can
    // overwrite it. The read slot advances after rejected captures too.
    const CaptureFrame& shown = ring[at(capture.NoiseRejectReadSlot)];
    capture.NoiseRejectReadSlot = (capture.NoiseRejectReadSlot + 1) % 3;
    return shown;
}

void expandLogicLanes(CaptureFrame& frame, std::span<const int32_t, kSampleWords> logicWords,
                      int32_t capturedViewStart) {
    constexpr int kFirstOutput = kTriggerSample;
    constexpr int kLastOutput = 4090;
    int out = kFirstOutput;
    // Each source word yields eight outputs, so 384 words fill 1024..4095 exactly, the last group
    // starting at 4088. A view start of 4000 leaves only words 4002..4095: 94 words reach index
    // 1775, and clearing starts at 1776. A negative source index skips the loop and clears
    // everything from 1024 on.
    for (int64_t source = int64_t{capturedViewStart} + 2;
         out <= kLastOutput && source >= 0 && source < kChannelSamples; ++source, out += 8) {
        const int32_t ch2 = logicWords[at(static_cast<int>(source))];
        const int32_t ch1 = logicWords[at(kCh1Offset + static_cast<int>(source))];
        for (int b = 0; b < 8; ++b) {
            // Bit 0 comes first. A clear bit draws at the lane's lower level and a set bit 64
            // higher, which keeps the CH1 lanes above the CH2 lanes.
            frame[at(kCh2Offset + out + b)] = 32 + 64 * ((ch2 >> b) & 1);
            frame[at(kCh1Offset + out + b)] = 160 + 64 * ((ch1 >> b) & 1);
        }
    }
    if (out <= kLastOutput) {
        std::fill(frame.begin() + kCh2Offset + out, frame.begin() + kCh2Offset + kChannelSamples,
                  0);
        std::fill(frame.begin() + kCh1Offset + out, frame.begin() + kCh1Offset + kChannelSamples,
                  0);
    }
}

// Returns a reference into the state, so the caller adjusts the stored correction in place.
int32_t& triggerCorrection(CaptureState& capture, Channel channel, bool risingEdge) {
    if (channel == Channel::Ch1)
        return risingEdge ? capture.TrigCorrCh1Rising : capture.TrigCorrCh1Falling;
    return risingEdge ? capture.TrigCorrCh2Rising : capture.TrigCorrCh2Falling;
}

bool correctTriggerLevel(const CaptureFrame& frame, const TriggerCorrectionInput& in,
                         CaptureState& capture, int32_t& count, int32_t& passes) {
    if (in.source != kTriggerSourceCh1 && in.source != kTriggerSourceCh2) return false;
    const auto restart = [&] {
        capture.TrigCorrectionSum = 0;
        count = 0;
        passes = 0;
    };
    // Any change of source, slope or level makes the samples gathered so far meaningless. The new
    // settings are remembered and this capture is used only to start over, so counting begins with
    // the next one.
    if (!in.triggerOn || capture.TriggerLevelMoved || in.source != capture.TrigCorrectionSource ||
        in.slope != capture.TrigCorrectionSlope) {
        capture.TrigCorrectionSource = in.source;
        capture.TrigCorrectionSlope = in.slope;
        capture.TriggerLevelMoved = 0;
        restart();
        return false;
    }

    const Channel channel = in.source == kTriggerSourceCh1 ? Channel::Ch1 : Channel::Ch2;
    const int offset = channelOffset(channel);
    const int32_t target = 255 - in.triggerLevel;
    const int32_t v = frame[at(offset + kTriggerSample)];
    int32_t largestJump = 0;
    for (int i = 1020; i < 1029; ++i)
        largestJump =
            std::max(largestJump, std::abs(frame[at(offset + i + 1)] - frame[at(offset + i)]));
    const int32_t jumpLimit = channel == Channel::Ch1 ? 10 : 5;
    // A capture qualifies when its trigger sample lies within 19 of the target and no neighbouring
    // samples between 1020 and 1029 differ by the jump limit or more. A steep edge would make the
    // single sample at the trigger point a poor measure of the level.
    if (!(target - v < 20 && v - target < 20 && largestJump < jumpLimit)) {
        restart();
        return false;
    }
    // After ten passes nothing more is corrected until the settings change or a capture fails
    // to qualify; the sum is not kept growing meanwhile.
    if (passes >= 10) return false;

    count += 1;
    capture.TrigCorrectionSum += v;
    if (count < 5) return false;

    passes += 1;
    const int32_t mean = capture.TrigCorrectionSum / count;
    const bool rising = in.slope == kTriggerSlopeRising;
    int32_t& correction = triggerCorrection(capture, channel, rising);
    // Differences of up to 2 are left alone. With target 127 and mean 130, 127 is below 128 and
    // the correction rises by 1; with mean 129 it stays.
    if (target < mean - 2) correction += 1;
    if (mean + 2 < target) correction -= 1;
    for (bool edge : {true, false}) {
        int32_t& c = triggerCorrection(capture, channel, edge);
        c = std::clamp(c, -5, 5);
    }
    count = 0;
    capture.TrigCorrectionSum = 0;
    // True is returned even if the correction did not change. Only the sum and count start over;
    // passes keeps growing towards its limit of ten.
    return true;
}

void decodeShortRecord(std::span<const uint8_t, kShortRecordBytes> bytes, CaptureFrame& frame) {
    // The last pair uses bytes 141 and 142, so the final byte of the 144 is not stored.
    for (int i = 0; i <= 70; ++i) {
        frame[at(kCh1Offset + i)] = bytes[at(1 + 2 * i)];
        frame[at(kCh2Offset + i)] = bytes[at(2 + 2 * i)];
    }
}

uint16_t shortReadLevels(const CaptureFrame& frame) {
    // The halves are read crosswise because decodeShortRecord stored them that way. The first
    // seven pairs are left out of the mean. Levels of 128 for CH1 and 127 for CH2 return 0x7F80.
    const int32_t ch1Input = windowSum(frame, kCh2Offset, 7, 70) / 64;
    const int32_t ch2Input = windowSum(frame, kCh1Offset, 7, 70) / 64;
    return static_cast<uint16_t>(((ch2Input & 0xFF) << 8) | (ch1Input & 0xFF));
}

}  // namespace vaskoria
