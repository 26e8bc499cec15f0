#include "display/core/fft_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "display/core/small_screen_display.h"
#include "platform/core/numeric.h"

// The hot loops are built for the wider vector units too and picked at load time. A clone
// may fuse a product and a sum, which changes a result in its last bit at most.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VASKORIA_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VASKORIA_VECTOR_CLONES
#endif

namespace vaskoria {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLevelOffset = 0.0001;  // keeps a zero magnitude out of the logarithm

// Level buckets: the exponent and the six top mantissa bits of m + 0.0001, from 0.0001 up
// to 2^24 (far above the largest magnitude of 8-bit samples).
constexpr int kLevelKeyShift = 46;
const uint64_t kLevelKeyFirst = std::bit_cast<uint64_t>(kLevelOffset) >> kLevelKeyShift;
constexpr double kLevelTableTop = 16777216.0;
const uint64_t kLevelKeyEnd = std::bit_cast<uint64_t>(kLevelTableTop) >> kLevelKeyShift;

int levelOfOffsetMagnitude(double v) {
    return static_cast<int>(roundHalfEven(64.0 * (std::log10(v) + 2.0)));
}

int channelBase(int channel) {
    return channel == 1 ? kFftPoints : 0;
}

// Twiddle slot of the factor used at position i of a stage: round(1000 x angle). The table
// builder and the transform form the angle in the same order, so every lookup finds a slot
// the builder filled.
int twiddleSlot(int stage, int i) {
    const double angle = 2.0 * kPi * i * (2048 >> (stage - 1)) / 4096.0;
    return static_cast<int>(roundHalfEven(1000.0 * angle));
}

}  // namespace

int spectrumLevel(double magnitude) {
    return levelOfOffsetMagnitude(magnitude + kLevelOffset);
}

double fftWindowCoefficient(FftWindowKind kind, int i) {
    const double n = kFftPoints;
    const double c1 = std::cos(2.0 * kPi * i / n);
    const double c2 = std::cos(4.0 * kPi * i / n);
    switch (kind) {
        case FftWindowKind::Rectangle:
            return 1.0;
        case FftWindowKind::Bartlett: {
            const int k = i < kFftBins ? i : kFftPoints - 1 - i;
            return 2.0 * k / n;
        }
        case FftWindowKind::Hamming:
            return 0.54 - 0.46 * c1;
        case FftWindowKind::Hanning:
            return 0.5 - 0.5 * c1;
        case FftWindowKind::Blackman:
            return 0.426 - 0.496 * c1 + 0.0768 * c2;
        case FftWindowKind::FlatTop:
            return 0.2810639 - 0.5208972 * c1 + 0.1980399 * c2;
    }
    return 1.0;
}

int32_t linKursLog(int32_t markerBin) {
    if (markerBin <= 0) return markerBin;
    const int32_t bin = markerBin / 2;
    // Bins below 10 lie left of the logarithmic axis; bin 0 has no logarithm at all.
    if (bin < 10) return 0;
    auto e = static_cast<int32_t>(
        roundHalfEven(kLogMapSize * std::log10(static_cast<double>(bin)) / std::log10(2048.0)));
    e = std::max(e, kLogMapFirst);
    return (e - kLogMapFirst) / 2;
}

int32_t logKursLin(int32_t markerBin) {
    if (markerBin <= 0) return markerBin;
    const double e = 2.0 * markerBin + kLogMapFirst;
    return static_cast<int32_t>(
        2 * roundHalfEven(std::pow(10.0, e * std::log10(2048.0) / kLogMapSize)));
}

FftEngine::FftEngine()
    : twiddle_(2 * kFftPoints, 0.0f),
      stageCos_(kFftPoints - 1),
      stageSin_(kFftPoints - 1),
      reverse_(kFftBins),
      windows_(kFftWindows.size() * kFftPoints),
      input_(kFftPoints, 0.0),
      re_(kFftBins, 0.0),
      im_(kFftBins, 0.0),
      vecBuffer_(kFftPoints, 0.0f),
      rmsRing_(kFftBins * kFftRmsSlots, 0.0f),
      peakHold_(kSpectrumSampleWords, 0),
      savedLinDisplay_(kFftBins, 0),
      savedLinLevels_(kFftBins, 0),
      magnitudes_(kFftBins, 0.0),
      levels_(kSpectrumFrameWords, 0),
      logBins_(kLogDisplaySamples, 0) {
    // `Sin_Cosf`.
    logAxisScale_ = 14670.0 / std::log10(2048.0);
    for (int stage = 1; stage <= kFftStages; ++stage) {
        const int half = 1 << (stage - 1);
        for (int i = 0; i < half; ++i) {
            const double angle = 2.0 * kPi * i * (2048 >> (stage - 1)) / 4096.0;
            const auto slot = static_cast<size_t>(roundHalfEven(1000.0 * angle));
            twiddle_[2 * slot] = static_cast<float>(std::cos(angle));
            twiddle_[2 * slot + 1] = static_cast<float>(std::sin(angle));
        }
    }
    // Each stage's factors in the order its butterflies use them, looked up once here.
    for (int stage = 1; stage <= kFftStages; ++stage) {
        const int half = 1 << (stage - 1);
        for (int i = 0; i < half; ++i) {
            const auto slot = static_cast<size_t>(twiddleSlot(stage, i));
            stageCos_[static_cast<size_t>(half - 1 + i)] = twiddle_[2 * slot];
            stageSin_[static_cast<size_t>(half - 1 + i)] = twiddle_[2 * slot + 1];
        }
    }
    for (int n = 0; n < kFftBins; ++n) {
        int r = 0;
        for (int bit = 0; bit < kFftStages - 1; ++bit)
            r |= ((n >> bit) & 1) << (kFftStages - 2 - bit);
        reverse_[static_cast<size_t>(n)] = static_cast<uint16_t>(r);
    }
    for (const auto& info : kFftWindows) {
        float* table = windows_.data() + static_cast<size_t>(info.kind) * kFftPoints;
        for (int i = 0; i < kFftPoints; ++i)
            table[i] = static_cast<float>(fftWindowCoefficient(info.kind, i));
    }
    // The logarithmic axis: position e of the map shows bin k - 1 for the smallest k whose
    // rounded log10(k) x scale exceeds 2e; display sample j is position 2215 + 2j.
    std::vector<uint16_t> map(kLogMapSize, 0);
    int e = 0;
    for (int k = 1; k <= kFftBins; ++k) {
        const auto t = roundHalfEven(std::log10(static_cast<double>(k)) * logAxisScale_);
        while (2 * e < t && e < kLogMapSize)
            map[static_cast<size_t>(e++)] = static_cast<uint16_t>(k - 1);
    }
    for (int j = 0; j < kLogDisplaySamples; ++j)
        logBins_[static_cast<size_t>(j)] = map[static_cast<size_t>(kLogMapFirst + 2 * j)];
    buildLevelTable();
}

void FftEngine::buildLevelTable() {
    const size_t buckets = kLevelKeyEnd - kLevelKeyFirst;
    levelLow_.assign(buckets, 0);
    binLevels_.assign(kFftBins, 0);
    levelStep_.assign(buckets, 0.0);
    for (size_t b = 0; b < buckets; ++b) {
        const uint64_t first = (kLevelKeyFirst + b) << kLevelKeyShift;
        const uint64_t last = ((kLevelKeyFirst + b + 1) << kLevelKeyShift) - 1;
        const int low = levelOfOffsetMagnitude(std::bit_cast<double>(first));
        levelLow_[b] = low;
        if (levelOfOffsetMagnitude(std::bit_cast<double>(last)) == low) {
            levelStep_[b] = std::numeric_limits<double>::infinity();
            continue;
        }
        // The first value of the bucket with the next level.
        uint64_t below = first;
        uint64_t above = last;
        while (above - below > 1) {
            const uint64_t middle = below + (above - below) / 2;
            if (levelOfOffsetMagnitude(std::bit_cast<double>(middle)) > low)
                above = middle;
            else
                below = middle;
        }
        levelStep_[b] = std::bit_cast<double>(above);
    }
}

void FftEngine::selectWindow(SpectrumState& spectrum, FftWindowKind kind) const {
    const auto& info = fftWindowInfo(kind);
    spectrum.FftWindowChoice = kind;
    spectrum.FftWindowGain = info.gain;
    spectrum.FftDensityCorrDb = info.densityCorrDb;
}

std::span<const float, kFftPoints> FftEngine::windowTable(FftWindowKind kind) const {
    return std::span<const float, kFftPoints>(
        windows_.data() + static_cast<size_t>(kind) * kFftPoints, kFftPoints);
}

namespace {

// The raw samples into the vector-average buffer; returns their mean. Whole samples sum
// exactly in any order.
VASKORIA_VECTOR_CLONES
double takeSamples(const int32_t* __restrict x, float* __restrict buffer) {
    int64_t whole = 0;
    for (int i = 0; i < kFftPoints; ++i) {
        buffer[i] = static_cast<float>(x[i]);
        whole += x[i];
    }
    return static_cast<double>(whole) * (1.0 / kFftPoints);
}

// The new samples blended into the kept signal; returns the mean of the result, summed in
// double (four running sums: the mean is the same to the last bit but for pathological
// buffers, and the sum no longer waits on one long chain of additions).
VASKORIA_VECTOR_CLONES
double blendSamples(const int32_t* __restrict x, double weight, double keep,
                    float* __restrict buffer) {
    for (int i = 0; i < kFftPoints; ++i)
        buffer[i] = static_cast<float>(x[i] * weight + buffer[i] * keep);
    double partial[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < kFftPoints; i += 4)
        for (int lane = 0; lane < 4; ++lane) partial[lane] += buffer[i + lane];
    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) * (1.0 / kFftPoints);
}

// The prepared input: mean removed, gain and window applied, single precision as the work
// area holds it.
VASKORIA_VECTOR_CLONES
void applyWindow(const float* __restrict buffer, double mean, double gain,
                 const float* __restrict window, double* __restrict input) {
    for (int i = 0; i < kFftPoints; ++i)
        input[i] = static_cast<float>((buffer[i] - mean) * gain * window[i]);
}

}  // namespace

void FftEngine::prepareInput(SpectrumState& spectrum, DisplayState& display,
                             FftChannelSpan samples) {
    if (!windowScales_.empty() &&
        small_screen::windowInto(samples, spectrum.FftWindowChoice, windowScales_,
                                 std::span<double, kFftPoints>(input_.data(), kFftPoints)))
        return;
    if (!display.FftVectorAverage) spectrum.FftVecRestart = 1;
    const bool averaging = spectrum.FftVecRestart == 0;
    if (averaging && display.FftAvgWeight > 0.02) {
        display.FftAvgWeight /= 1.1;
        display.FftAvgKeep = 1.0 - display.FftAvgWeight;
    }
    const double mean = averaging ? blendSamples(samples.data(), display.FftAvgWeight,
                                                 display.FftAvgKeep, vecBuffer_.data())
                                  : takeSamples(samples.data(), vecBuffer_.data());
    applyWindow(vecBuffer_.data(), mean, spectrum.FftWindowGain,
                windowTable(spectrum.FftWindowChoice).data(), input_.data());
    spectrum.FftVecRestart = std::max(spectrum.FftVecRestart - 1, 0);
}

namespace {

// Double-precision lanes: eight for the wide stages, four for the stage with half size 4.
using Double4 = double __attribute__((vector_size(4 * sizeof(double))));
using Double8 = double __attribute__((vector_size(8 * sizeof(double))));
template <int Lanes>
struct DoubleLanesOf;
template <>
struct DoubleLanesOf<4> {
    using type = Double4;
};
template <>
struct DoubleLanesOf<8> {
    using type = Double8;
};
template <int Lanes>
using DoubleLanes = typename DoubleLanesOf<Lanes>::type;
static_assert(sizeof(DoubleLanes<4>) == 4 * sizeof(double));
static_assert(sizeof(DoubleLanes<8>) == 8 * sizeof(double));

// One stage of butterflies over `points` values, `Lanes` butterflies at a time (`half` a
// multiple of `Lanes`).
template <int Lanes>
inline void laneStage(double* __restrict re, double* __restrict im,
                      const double* __restrict cosines, const double* __restrict sines, int half,
                      int points) {
    using V = DoubleLanes<Lanes>;
    for (int base = 0; base < points; base += 2 * half) {
        double* reA = re + base;
        double* imA = im + base;
        double* reB = reA + half;
        double* imB = imA + half;
        for (int i = 0; i < half; i += Lanes) {
            V c, s, rb, ib, ra, ia;
            std::memcpy(&c, cosines + i, sizeof c);
            std::memcpy(&s, sines + i, sizeof s);
            std::memcpy(&rb, reB + i, sizeof rb);
            std::memcpy(&ib, imB + i, sizeof ib);
            std::memcpy(&ra, reA + i, sizeof ra);
            std::memcpy(&ia, imA + i, sizeof ia);
            const V tRe = rb * c + ib * s;
            const V tIm = ib * c - rb * s;
            const V outReA = ra + tRe;
            const V outImA = ia + tIm;
            const V outReB = ra - tRe;
            const V outImB = ia - tIm;
            std::memcpy(reA + i, &outReA, sizeof outReA);
            std::memcpy(imA + i, &outImA, sizeof outImA);
            std::memcpy(reB + i, &outReB, sizeof outReB);
            std::memcpy(imB + i, &outImB, sizeof outImB);
        }
    }
}

// The first two stages in one pass over groups of four values. Stage 1 multiplies by the
// factor (1, 0) and stage 2 by (1, 0) and (c, s) of the table, exactly as a butterfly would.
inline void firstTwoStages(double* __restrict re, double* __restrict im,
                           const double* __restrict cosines, const double* __restrict sines,
                           int points) {
    const double c1 = cosines[0];
    const double s1 = sines[0];
    const double c2 = cosines[1];
    const double s2 = sines[1];
    const double c3 = cosines[2];
    const double s3 = sines[2];
    for (int base = 0; base < points; base += 4) {
        double* r = re + base;
        double* i = im + base;
        // Stage 1: (0, 1) and (2, 3).
        double t0 = r[1] * c1 + i[1] * s1;
        double u0 = i[1] * c1 - r[1] * s1;
        double t1 = r[3] * c1 + i[3] * s1;
        double u1 = i[3] * c1 - r[3] * s1;
        const double r0 = r[0] + t0, i0 = i[0] + u0, r1 = r[0] - t0, i1 = i[0] - u0;
        const double r2 = r[2] + t1, i2 = i[2] + u1, r3 = r[2] - t1, i3 = i[2] - u1;
        // Stage 2: (0, 2) with the first factor, (1, 3) with the second.
        t0 = r2 * c2 + i2 * s2;
        u0 = i2 * c2 - r2 * s2;
        t1 = r3 * c3 + i3 * s3;
        u1 = i3 * c3 - r3 * s3;
        r[0] = r0 + t0;
        i[0] = i0 + u0;
        r[2] = r0 - t0;
        i[2] = i0 - u0;
        r[1] = r1 + t1;
        i[1] = i1 + u1;
        r[3] = r1 - t1;
        i[3] = i1 - u1;
    }
}

// The stages of the half-length transform. The butterflies of a stage are independent, so the
// early stages run block by block while a block stays in the first-level cache, and only the
// last stages pass over the whole work area; every butterfly still sees exactly the values it
// would in plain stage order.
constexpr int kCacheBlock = 512;

VASKORIA_VECTOR_CLONES
void halfLengthStages(double* re, double* im, const double* cosines, const double* sines) {
    for (int block = 0; block < kFftBins; block += kCacheBlock) {
        double* reBlock = re + block;
        double* imBlock = im + block;
        firstTwoStages(reBlock, imBlock, cosines, sines, kCacheBlock);
        laneStage<4>(reBlock, imBlock, cosines + 3, sines + 3, 4, kCacheBlock);
        for (int half = 8; half < kCacheBlock; half *= 2)
            laneStage<8>(reBlock, imBlock, cosines + (half - 1), sines + (half - 1), half,
                         kCacheBlock);
    }
    for (int half = kCacheBlock; half < kFftBins; half *= 2)
        laneStage<8>(re, im, cosines + (half - 1), sines + (half - 1), half, kFftBins);
}

// The last stage on the half-length result Z: with E[k] = (Z[k] + conj Z[-k]) / 2 and
// O[k] = (Z[k] - conj Z[-k]) / 2j the spectra of the even and odd samples,
// X[k] = E[k] + W^k O[k], W^k = exp(-j 2 pi k / 4096), for the bins 0..2047; then |X[k]|.
VASKORIA_VECTOR_CLONES
void separateHalves(const double* __restrict re, const double* __restrict im,
                    const double* __restrict cosines, const double* __restrict sines,
                    double* __restrict magnitude) {
    magnitude[0] = std::abs(re[0] + im[0]);  // k = 0 is its own mirror: X[0] = Re Z + Im Z
    for (int k = 1; k < kFftBins; ++k) {
        const int mirror = kFftBins - k;
        const double evenRe = 0.5 * (re[k] + re[mirror]);
        const double evenIm = 0.5 * (im[k] - im[mirror]);
        const double oddRe = 0.5 * (im[k] + im[mirror]);
        const double oddIm = -0.5 * (re[k] - re[mirror]);
        const double xRe = evenRe + (oddRe * cosines[k] + oddIm * sines[k]);
        const double xIm = evenIm + (oddIm * cosines[k] - oddRe * sines[k]);
        magnitude[k] = std::sqrt(xRe * xRe + xIm * xIm);
    }
}

// Per bin, sqrt(1/8 x the sum of the squares of its eight slots), slot by slot.
VASKORIA_VECTOR_CLONES
void rootMeanSquare(const float* __restrict ring, double* __restrict magnitude) {
    for (int k = 0; k < kFftBins; ++k) magnitude[k] = 0.0;
    for (int slot = 0; slot < kFftRmsSlots; ++slot) {
        const float* values = ring + slot * kFftBins;
        for (int k = 0; k < kFftBins; ++k) {
            const double v = values[k];
            magnitude[k] += v * v;
        }
    }
    for (int k = 0; k < kFftBins; ++k) magnitude[k] = std::sqrt(0.125 * magnitude[k]);
}

}  // namespace

void FftEngine::transformInput() {
    // The 4096 real values as 2048 complex ones (even index real, odd imaginary), in the
    // bit-reversed order of the decimation in time.
    const double* input = input_.data();
    double* re = re_.data();
    double* im = im_.data();
    const uint16_t* reverse = reverse_.data();
    for (int m = 0; m < kFftBins; ++m) {
        re[reverse[m]] = input[2 * m];
        im[reverse[m]] = input[2 * m + 1];
    }
    // Radix 2 over the factors of the twiddle table: eleven stages of 2048 points...
    halfLengthStages(re, im, stageCos_.data(), stageSin_.data());
    // ...and the twelfth, which also separates the even and odd halves of the real input.
    separateHalves(re, im, stageCos_.data() + (kFftBins - 1), stageSin_.data() + (kFftBins - 1),
                   magnitudes_.data());
}

namespace {

// Levels of the magnitudes from the bucket table. A magnitude beyond the table gets the
// table's last bucket here and is mended by the caller.
void lookUpLevelsOf(const double* __restrict magnitude, int count, const int32_t* __restrict low,
                    const double* __restrict step, int64_t buckets, int32_t* __restrict level) {
    for (int k = 0; k < count; ++k) {
        const double v = magnitude[k] + kLevelOffset;
        int64_t b = static_cast<int64_t>(std::bit_cast<uint64_t>(v) >> kLevelKeyShift) -
                    static_cast<int64_t>(kLevelKeyFirst);
        b = b < buckets ? b : buckets - 1;
        level[k] = low[b] + (v >= step[b] ? 1 : 0);
    }
}

}  // namespace

int FftEngine::levelOf(double magnitude) const {
    int32_t level = 0;
    lookUpLevelsOf(&magnitude, 1, levelLow_.data(), levelStep_.data(),
                   static_cast<int64_t>(levelLow_.size()), &level);
    return magnitude + kLevelOffset >= kLevelTableTop
               ? levelOfOffsetMagnitude(magnitude + kLevelOffset)
               : level;
}

void FftEngine::computeLevels() {
    const double* magnitude = magnitudes_.data();
    int32_t* level = binLevels_.data();
    lookUpLevelsOf(magnitude, kFftBins, levelLow_.data(), levelStep_.data(),
                   static_cast<int64_t>(levelLow_.size()), level);
    for (int k = 0; k < kFftBins; ++k)
        if (magnitude[k] + kLevelOffset >= kLevelTableTop)
            level[k] = levelOfOffsetMagnitude(magnitude[k] + kLevelOffset);
}

void FftEngine::writeLevels(int channel, FftFrameSpan captureFrame) {
    computeLevels();
    const int32_t* level = binLevels_.data();
    int32_t* display = captureFrame.data() + channelBase(channel);
    int32_t* levels = levels_.data() + channelBase(channel);
    for (int k = 0; k < kFftBins; ++k) {
        display[2 * k] = display[2 * k + 1] = spectrumDisplayValue(level[k]);
        levels[2 * k] = levels[2 * k + 1] = level[k];
    }
}

void FftEngine::transform(SpectrumState& spectrum, DisplayState& display, int channel,
                          FftConstFrameSpan spectrumSamples, FftFrameSpan captureFrame) {
    prepareInput(spectrum, display,
                 FftChannelSpan(spectrumSamples.data() + channelBase(channel), kFftPoints));
    spectrum.FftRmsSlot = (spectrum.FftRmsSlot + 1) % kFftRmsSlots;
    transformInput();
    const double* magnitude = magnitudes_.data();
    // The ring is slot-major: each slot holds the 2048 bins of one spectrum.
    const int firstSlot = spectrum.FftRmsFill > 0 ? 0 : spectrum.FftRmsSlot;
    const int endSlot = spectrum.FftRmsFill > 0 ? kFftRmsSlots : spectrum.FftRmsSlot + 1;
    for (int slot = firstSlot; slot < endSlot; ++slot) {
        float* ring = rmsRing_.data() + static_cast<size_t>(slot) * kFftBins;
        for (int k = 0; k < kFftBins; ++k) ring[k] = static_cast<float>(magnitude[k]);
    }
    writeLevels(channel, captureFrame);
    spectrum.FftRmsFill = std::max(spectrum.FftRmsFill - 1, 0);
}

void FftEngine::averageRms(int channel, FftFrameSpan captureFrame) {
    rootMeanSquare(rmsRing_.data(), magnitudes_.data());
    writeLevels(channel, captureFrame);
}

void FftEngine::maximize(FftFrameSpan captureFrame) {
    for (size_t i = 0; i < kSpectrumSampleWords; ++i)
        captureFrame[i] = std::max<int32_t>(captureFrame[i], peakHold_[i]);
    for (size_t i = 0; i < kSpectrumFrameWords; ++i)
        levels_[i] = captureFrame[i] + kLevelScreenBottom;
}

void FftEngine::averageExponential(FftFrameSpan captureFrame) {
    for (size_t i = 0; i < kSpectrumSampleWords; ++i)
        captureFrame[i] =
            small_screen::averaged(static_cast<uint16_t>(captureFrame[i]), peakHold_[i]);
    for (size_t i = 0; i < kSpectrumFrameWords; ++i)
        levels_[i] = captureFrame[i] + kLevelScreenBottom;
}

void FftEngine::refreshPeakHold(const SpectrumState& spectrum, FftConstFrameSpan captureFrame) {
    if (spectrum.FftRmsAverage || !spectrum.FftRefresh) {
        for (size_t i = 0; i < kSpectrumSampleWords; ++i)
            peakHold_[i] = static_cast<uint16_t>(captureFrame[i]);
    } else {
        std::fill(peakHold_.begin(), peakHold_.end(), uint16_t{0});
    }
}

void FftEngine::linToLog(int channel, FftFrameSpan captureFrame) {
    const auto base = static_cast<size_t>(channelBase(channel));
    for (size_t k = 0; k < kFftBins; ++k) {
        savedLinDisplay_[k] = static_cast<uint16_t>(captureFrame[base + 2 * k]);
        savedLinLevels_[k] = static_cast<int16_t>(levels_[base + 2 * k]);
    }
    for (size_t j = 0; j < kLogDisplaySamples; ++j) {
        captureFrame[base + j] = savedLinDisplay_[logBins_[j]];
        levels_[base + j] = savedLinLevels_[logBins_[j]];
    }
}

void FftEngine::logToLin(int channel, FftFrameSpan captureFrame) {
    const auto base = static_cast<size_t>(channelBase(channel));
    for (size_t k = 0; k < kFftBins; ++k) {
        captureFrame[base + 2 * k] = captureFrame[base + 2 * k + 1] = savedLinDisplay_[k];
        levels_[base + 2 * k] = levels_[base + 2 * k + 1] = savedLinLevels_[k];
    }
}

std::optional<double> FftEngine::frequencyEstimate(FftChannelSpan samples) {
    // `Window_freq`: mean removed, no window, no gain.
    double sum = 0.0;
    for (const int32_t x : samples) sum += x;
    const double mean = sum * (1.0 / kFftPoints);
    for (size_t i = 0; i < kFftPoints; ++i) input_[i] = static_cast<float>(samples[i] - mean);
    transformInput();

    computeLevels();
    return subBinPeak(binLevels_);
}

std::optional<double> subBinPeak(std::span<const int> levels) {
    const auto at = [&](int k) { return std::max(levels[static_cast<size_t>(k)], 0); };
    // Strict maximum over bins 1..2046: among equal levels the lowest bin wins.
    int peak = 0;
    int highest = 0;
    for (int k = 1; k < kFftBins - 1; ++k) {
        if (at(k) > highest) {
            highest = at(k);
            peak = k;
        }
    }
    if (peak == 0) return std::nullopt;
    const double left = at(peak - 1);
    const double centre = highest;
    const double right = at(peak + 1);
    double f = peak;
    // Move toward the higher neighbour. Bin 0 is no candidate, so beside bin 1 the left
    // neighbour may rise above the peak: a peak as high as its lower neighbour then has no
    // slope to divide by and goes the whole half bin.
    if (left < right) {
        const double slope = centre - left;
        f = slope > 0.0 ? peak + 0.5 * (right - left) / slope : peak + 0.5;
    } else if (right < left) {
        const double slope = centre - right;
        f = slope > 0.0 ? peak - 0.5 * (left - right) / slope : peak - 0.5;
    }
    return std::clamp(f, peak - 0.5, peak + 0.5);
}

}  // namespace vaskoria
