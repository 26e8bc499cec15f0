#pragma once
// The capture frame and the sizes every stage of the capture path shares. A frame is 8193
// words of 0..255 (higher is a higher voltage): CH2 in words 0..4095, CH1 in 4096..8191, and
// word 8192, which carries no sample. Sample 1024 of each channel is the trigger point.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vaskoria {

inline constexpr int kFrameWords = 8193;
inline constexpr int kChannelSamples = 4096;
inline constexpr int kSampleWords = 2 * kChannelSamples;  // words 0..8191 hold samples
inline constexpr int kCh2Offset = 0;                      // Ch2Samples
inline constexpr int kCh1Offset = kChannelSamples;        // Ch1Samples
inline constexpr int kTriggerSample = 1024;
// The last sample a view may start at: the interpolated traces read 30 samples beyond it.
inline constexpr int kLastViewStartSample = kChannelSamples - 30;

// One real-time record as the device sends it.
inline constexpr int kRecordBytes = 8193;
// Bytes queued when a real-time capture is complete, and a 1 GS/s sweep.
inline constexpr int kFullCaptureBytes = 8192;
inline constexpr int kSweepCaptureBytes = 512;

// The capture frame, the spectrum input frame (Ch2SpectrumSamples then Ch1SpectrumSamples)
// and every frame-sized work area share this layout.
using CaptureFrame = std::array<int32_t, kFrameWords>;

// Which input a stage works on.
enum class Channel : uint8_t { Ch1, Ch2 };

constexpr int channelOffset(Channel channel) {
    return channel == Channel::Ch1 ? kCh1Offset : kCh2Offset;
}

}  // namespace vaskoria
