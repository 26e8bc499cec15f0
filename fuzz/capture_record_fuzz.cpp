// USB capture bytes: a run of real-time records (kRecordBytes each; a shorter piece of input is
// repeated to fill its record) through the decoding and the stages that follow it (GND
// flattening, noise reject, automatic trigger-level correction), and the short calibration
// read's 144 bytes through its decoding and mean levels. Every sample lands in 0..255 where the
// record says, word 8192 is never written, and the stages keep their slots and corrections in
// range.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "engine/core/capture_stages.h"
#include "engine/core/capture_state.h"
#include "engine/core/command_stream.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

constexpr int32_t kUntouched = -12345;

struct Work {
    std::array<uint8_t, vaskoria::kRecordBytes> record{};
    vaskoria::CaptureFrame frame{};
    vaskoria::NoiseRejectRing ring{};
    vaskoria::CaptureState capture{};
};

void fill(std::span<uint8_t> out, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = data[i % size];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    if (size == 0) return 0;
    static const auto work = std::make_unique<Work>();
    *work = Work{};
    auto& record = work->record;
    auto& frame = work->frame;
    auto& ring = work->ring;
    auto& capture = work->capture;
    int32_t sinceChange = 0, count = 0, passes = 0;

    // The short read: the first 144 bytes (repeated when fewer).
    std::array<uint8_t, kShortRecordBytes> shortRead{};
    fill(shortRead, data, size);
    frame.fill(kUntouched);
    decodeShortRecord(shortRead, frame);
    for (int i = 0; i <= 70; ++i) {
        const auto word = static_cast<size_t>(i);
        check(frame[kCh1Offset + word] == shortRead[1 + 2 * word]);
        check(frame[kCh2Offset + word] == shortRead[2 + 2 * word]);
    }
    check(frame[kCh2Offset + 71] == kUntouched && frame[kCh1Offset + 71] == kUntouched);
    (void)shortReadLevels(frame);

    for (size_t pos = 0; pos < size; pos += kRecordBytes) {
        fill(record, data + pos, std::min<size_t>(size - pos, kRecordBytes));
        frame.fill(kUntouched);
        decodeRecord(record, frame);
        check(frame[kFrameWords - 1] == kUntouched);
        check(std::all_of(frame.begin(), frame.begin() + kSampleWords,
                          [](int32_t v) { return v >= 0 && v <= 255; }));
        check(frame[kCh2Offset] == 255 - record[3] && frame[kCh1Offset] == 255 - record[4]);
        check(frame[kCh2Offset + kChannelSamples - 1] == 255 - record[1]);
        check(frame[kCh1Offset + kChannelSamples - 1] == 255 - record[2]);

        // The discarded first byte chooses the panel for the stages.
        const uint8_t panel = record[0];
        flattenGroundedChannels(frame, panel & 1, panel & 2);
        if (panel & 1) {
            const int32_t level = frame[kCh1Offset];
            check(std::all_of(frame.begin() + kCh1Offset,
                              frame.begin() + kCh1Offset + kChannelSamples,
                              [level](int32_t v) { return v == level; }));
        }
        const CaptureFrame& shown = noiseReject(frame, ring, capture, sinceChange,
                                                panel & 4 ? Channel::Ch1 : Channel::Ch2, panel & 8);
        check(shown[kFrameWords - 1] == 0 || shown[kFrameWords - 1] == kUntouched);
        check(capture.NoiseRejectWriteSlot >= 0 && capture.NoiseRejectWriteSlot < 3);
        check(capture.NoiseRejectReadSlot >= 0 && capture.NoiseRejectReadSlot < 3);
        TriggerCorrectionInput in;
        in.triggerOn = panel & 16;
        in.source = panel & 32 ? kTriggerSourceCh1 : kTriggerSourceCh2;
        in.slope = panel & 64 ? kTriggerSlopeRising : 0;
        in.triggerLevel = record[5];
        correctTriggerLevel(frame, in, capture, count, passes);
        for (int32_t c : {capture.TrigCorrCh1Rising, capture.TrigCorrCh1Falling,
                          capture.TrigCorrCh2Rising, capture.TrigCorrCh2Falling})
            check(c >= -5 && c <= 5);
        check(passes >= 0 && passes <= 10 && count >= 0 && count < 5);
    }
    return 0;
}
