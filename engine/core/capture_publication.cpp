/*
 * Copies the capture on screen into a shared memory block that other processes read. The source is
 * either the display frame or the spectrum's time-domain samples, CH2 half first, and each half
 * becomes a section of a small header followed by 4096 samples. Sizes are checked before the first
 * write, and the new-data flag goes in last.
 */
#include "engine/core/capture_publication.h"

#include <stdexcept>

#include "engine/core/model_profile.h"
#include "platform/core/link_blocks.h"
#include "platform/core/numeric.h"

namespace vaskoria {
namespace {

using Block = TSharedCapture;

constexpr int32_t kDivisions = 8;

void writeSection(SharedBlock& block, std::size_t first, int32_t rate, int32_t fullScale,
                  int32_t groundLevel, std::span<const int32_t> samples) {
    // Ground rows count from the top while samples grow with voltage, so the row is mirrored: row
    // 100 is published as 155, on the same scale as the samples.
    const int32_t header[Block::kSamples] = {rate, fullScale, 255 - groundLevel};
    block.storeWords(first, header);
    block.storeWords(first + Block::kSamples, samples);
}

}  // namespace

int32_t sharedCaptureFullScale(const ModelProfile& profile, uint8_t voltsDivCode) {
    const VoltsDivRange* range = profile.range(voltsDivCode);
    // At 0.5 V per division this gives 8 * 0.5 * 1000 = 4000 mV.
    return range ? static_cast<int32_t>(roundHalfEven(kDivisions * range->voltsPerDiv * 1000)) : 0;
}

int32_t sharedCaptureSampleRate(const ModelProfile& profile, uint8_t timeBaseCode,
                                bool equivalentTimeMode) {
    // Equivalent-time mode takes the profile's fixed rate and never looks up the time-base code,
    // so a code outside the table still yields a rate there.
    const std::optional<double> hertz =
        equivalentTimeMode ? std::optional<double>(profile.equivalentTimeSampleRateHz)
                           : profile.sampleRateHz(timeBaseCode);
    return hertz ? static_cast<int32_t>(roundHalfEven(*hertz)) : 0;
}

void SaveShareData(SharedBlock& block, const ModelProfile& profile,
                   const SharedCaptureSource& source) {
    constexpr std::size_t n = Block::kSamplesPerChannel;
    const std::span<const int32_t> samples =
        source.spectrumMode ? source.spectrumSamples : source.frame;
    if (samples.size() < 2 * n || block.wordCount() < Block::kUsedWords)
        throw std::invalid_argument("capture publication needs two channels of 4096 samples");

    // A block cut short by another process is grown back first; a lost one gets nothing.
    if (!block.servable()) return;
    const int32_t rate =
        sharedCaptureSampleRate(profile, source.timeBaseCode, source.equivalentTimeMode);
    writeSection(block, Block::kCh2Section, rate,
                 sharedCaptureFullScale(profile, source.ch2VoltsDivCode), source.ch2GroundLevel,
                 samples.first(n));
    writeSection(block, Block::kCh1Section, rate,
                 sharedCaptureFullScale(profile, source.ch1VoltsDivCode), source.ch1GroundLevel,
                 samples.subspan(n, n));
    // The flag is stored after the data, so a reader that sees it sees the whole capture.
    block.setWord(Block::kNewData, 1);
}

}  // namespace vaskoria
