#include "display/core/fft_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace vaskoria {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr size_t kCh1 = kFftPoints;  // CH1's half of a frame

// A spectrum frame whose CH1 half holds a sine of `amplitude` counts at `cycles` periods per
// 4096 samples around 128; CH2 holds a flat 100.
std::vector<int32_t> sineFrame(double cycles, double amplitude, double phase = 0.3) {
    std::vector<int32_t> frame(kSpectrumFrameWords, 100);
    for (int i = 0; i < kFftPoints; ++i)
        frame[kCh1 + static_cast<size_t>(i)] = static_cast<int32_t>(
            std::lround(128 + amplitude * std::sin(2 * kPi * cycles * i / kFftPoints + phase)));
    return frame;
}

struct EngineFixture : ::testing::Test {
    std::unique_ptr<FftEngine> engine = std::make_unique<FftEngine>();
    SpectrumState spectrum;
    DisplayState display;
    std::vector<int32_t> capture = std::vector<int32_t>(kSpectrumFrameWords, 0);

    FftFrameSpan frame() { return FftFrameSpan(capture.data(), kSpectrumFrameWords); }
    void transform(const std::vector<int32_t>& input, int channel = 1) {
        engine->transform(spectrum, display, channel,
                          FftConstFrameSpan(input.data(), kSpectrumFrameWords), frame());
    }
    // Magnitude of a bin from the RMS ring slot the last transform wrote.
    double magnitude(int bin) const {
        return engine->rmsRing()[static_cast<size_t>(spectrum.FftRmsSlot * kFftBins + bin)];
    }
    int level(int bin, int channel = 1) const {
        return engine->levels()[(channel == 1 ? kCh1 : 0) + 2 * static_cast<size_t>(bin)];
    }
};

TEST_F(EngineFixture, TransformIsTheDiscreteFourierTransformOfThePreparedInput) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(0, 255);
    std::vector<int32_t> input(kSpectrumFrameWords);
    for (auto& v : input) v = sample(random);
    engine->selectWindow(spectrum, FftWindowKind::Rectangle);
    transform(input);

    const auto x = engine->preparedInput();
    double largest = 0;
    std::vector<double> expected(kFftBins);
    for (int k = 0; k < kFftBins; k += 7) {
        std::complex<double> sum = 0;
        for (int n = 0; n < kFftPoints; ++n)
            sum += x[static_cast<size_t>(n)] *
                   std::polar(1.0, -2 * kPi * static_cast<double>((int64_t{k} * n) % kFftPoints) /
                                       kFftPoints);
        expected[static_cast<size_t>(k)] = std::abs(sum);
        largest = std::max(largest, std::abs(sum));
    }
    for (int k = 0; k < kFftBins; k += 7)
        EXPECT_NEAR(magnitude(k), expected[static_cast<size_t>(k)], 1e-6 * largest) << "bin " << k;
}

TEST_F(EngineFixture, PreparedInputIsTheWindowedSignalWithoutItsMean) {
    std::vector<int32_t> input(kSpectrumFrameWords, 0);
    for (int i = 0; i < kFftPoints; ++i) input[kCh1 + static_cast<size_t>(i)] = i % 2 ? 200 : 100;
    engine->selectWindow(spectrum, FftWindowKind::Hanning);
    transform(input);
    const auto x = engine->preparedInput();
    const auto w = engine->windowTable(FftWindowKind::Hanning);
    for (size_t i : {0u, 1u, 1000u, 2048u, 4095u})
        EXPECT_FLOAT_EQ(static_cast<float>(x[i]),
                        static_cast<float>((i % 2 ? 50 : -50) * 2.0 * w[i]));
}

// A sine of amplitude A at the centre of a bin reads close to 2048 x A with every window,
// because each window's gain is the reciprocal of its mean (rounded).
TEST_F(EngineFixture, SineAtBinCentreReads2048TimesItsAmplitudeWithEveryWindow) {
    const auto input = sineFrame(100, 32);
    for (const auto& info : kFftWindows) {
        SCOPED_TRACE(info.caption);
        engine->selectWindow(spectrum, info.kind);
        transform(input);
        double mean = 0;
        for (float w : engine->windowTable(info.kind)) mean += w;
        mean /= kFftPoints;
        const double expected = 2048 * 32 * info.gain * mean;
        EXPECT_NEAR(magnitude(100), expected, 2e-3 * expected);
        EXPECT_NEAR(magnitude(100), 65536, 0.015 * 65536);
        EXPECT_EQ(level(100), spectrumLevel(expected));
        EXPECT_EQ(capture[kCh1 + 200], spectrumDisplayValue(level(100)));
        EXPECT_EQ(capture[kCh1 + 201], capture[kCh1 + 200]);
        EXPECT_EQ(engine->levels()[kCh1 + 201], level(100));
    }
}

TEST_F(EngineFixture, OneDivisionSineReadsLevel436AndDisplayValue226) {
    engine->selectWindow(spectrum, FftWindowKind::Hamming);
    transform(sineFrame(300, 32));
    EXPECT_EQ(level(300), 436);
    EXPECT_EQ(capture[kCh1 + 600], 226);
}

TEST_F(EngineFixture, FlatInputGivesTheBottomLevelEverywhere) {
    const std::vector<int32_t> flat(kSpectrumFrameWords, 77);
    transform(flat, 2);
    for (int k = 0; k < kFftBins; ++k) {
        ASSERT_EQ(level(k, 2), -128) << k;
        ASSERT_EQ(capture[2 * static_cast<size_t>(k)], 0) << k;
    }
    // The other channel's half is left alone.
    EXPECT_EQ(capture[kCh1 + 5], 0);
    EXPECT_EQ(engine->levels()[kCh1 + 5], 0);
}

TEST(FftTwiddles, EveryFactorSitsAtTheSlotOfItsAngle) {
    FftEngine engine;
    const auto table = engine.twiddleTable();
    int filled = 0;
    for (size_t slot = 0; slot < kFftPoints; ++slot)
        if (table[2 * slot] != 0.0f || table[2 * slot + 1] != 0.0f) ++filled;
    EXPECT_EQ(filled, 2048);  // the angles 2 pi j / 4096, j = 0..2047, all in [0, pi)
    for (int j = 0; j < 2048; j += 5) {
        const double angle = 2 * kPi * j / 4096;
        const auto slot = static_cast<size_t>(std::nearbyint(1000 * angle));
        ASSERT_LE(slot, 3141u);
        EXPECT_EQ(table[2 * slot], static_cast<float>(std::cos(angle))) << j;
        EXPECT_EQ(table[2 * slot + 1], static_cast<float>(std::sin(angle))) << j;
    }
    EXPECT_NEAR(engine.logAxisScale(), 4430.2, 0.05);
}

TEST(FftWindows, TablesAndConstants) {
    FftEngine engine;
    const auto bartlett = engine.windowTable(FftWindowKind::Bartlett);
    EXPECT_EQ(bartlett[0], 0.0f);
    EXPECT_EQ(bartlett[4095], 0.0f);
    EXPECT_EQ(bartlett[2047], 4094.0f / 4096);
    EXPECT_EQ(bartlett[2048], 4094.0f / 4096);
    for (int i = 0; i < kFftPoints; ++i) ASSERT_EQ(bartlett[i], bartlett[4095 - i]) << i;

    struct Case {
        FftWindowKind kind;
        int index;
        double value;
    };
    for (const Case& c :
         {Case{FftWindowKind::Rectangle, 17, 1.0}, Case{FftWindowKind::Hamming, 0, 0.08},
          Case{FftWindowKind::Hamming, 2048, 1.0}, Case{FftWindowKind::Hanning, 0, 0.0},
          Case{FftWindowKind::Hanning, 1024, 0.5}, Case{FftWindowKind::Blackman, 0, 0.0068},
          Case{FftWindowKind::Blackman, 2048, 0.9988}, Case{FftWindowKind::FlatTop, 0, -0.0417934},
          Case{FftWindowKind::FlatTop, 2048, 1.000001}})
        EXPECT_NEAR(engine.windowTable(c.kind)[static_cast<size_t>(c.index)], c.value, 1e-6)
            << fftWindowInfo(c.kind).caption << " " << c.index;

    SpectrumState spectrum;
    struct Constants {
        FftWindowKind kind;
        double gain;
        double density;
    };
    for (const Constants& c : {Constants{FftWindowKind::Rectangle, 1.0, 0.0},
                               Constants{FftWindowKind::Bartlett, 2.0, 1.0},
                               Constants{FftWindowKind::Hamming, 1.852, 1.0},
                               Constants{FftWindowKind::Hanning, 2.0, 1.3},
                               Constants{FftWindowKind::Blackman, 2.381, 1.75},
                               Constants{FftWindowKind::FlatTop, 3.5579097849279115, 3.65}}) {
        engine.selectWindow(spectrum, c.kind);
        EXPECT_EQ(spectrum.FftWindowChoice, c.kind);
        EXPECT_EQ(spectrum.FftWindowGain, c.gain);
        EXPECT_EQ(spectrum.FftDensityCorrDb, c.density);
    }
}

TEST(SpectrumLevels, FormulaAndDisplayClipping) {
    EXPECT_EQ(spectrumLevel(0), -128);
    EXPECT_EQ(spectrumLevel(1), 128);
    EXPECT_EQ(spectrumLevel(10), 192);
    EXPECT_EQ(spectrumLevel(65536), 436);
    EXPECT_EQ(spectrumDisplayValue(-128), 0);
    EXPECT_EQ(spectrumDisplayValue(210), 0);
    EXPECT_EQ(spectrumDisplayValue(300), 90);
    EXPECT_EQ(spectrumDisplayValue(465), 255);
    EXPECT_EQ(spectrumDisplayValue(600), 255);
}

TEST(SpectrumLevels, EngineTableAgreesWithTheFormulaAtEveryStep) {
    FftEngine engine;
    // Around every change of level (and its ties), a few steps of the double either side.
    for (int level = -127; level < 700; ++level) {
        const double edge = std::pow(10.0, (level - 0.5) / 64.0 - 2.0) - 0.0001;
        if (edge < 0) continue;
        double v = edge;
        for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
        for (int i = 0; i < 8; ++i, v = std::nextafter(v, 1e300))
            ASSERT_EQ(engine.levelOf(v), spectrumLevel(v)) << v;
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<double> exponent(-8, 9);
    for (int i = 0; i < 20000; ++i) {
        const double m = std::pow(10.0, exponent(random));
        ASSERT_EQ(engine.levelOf(m), spectrumLevel(m)) << m;
    }
    EXPECT_EQ(engine.levelOf(0), -128);
    EXPECT_EQ(engine.levelOf(1e12), spectrumLevel(1e12));  // beyond the table
}

TEST_F(EngineFixture, VectorAverageWeightsShrinkAfterThreeRawPreparations) {
    display.FftVectorAverage = 1;
    const auto input = sineFrame(10, 20);
    const FftChannelSpan samples(input.data() + kCh1, kFftPoints);

    // From the start-up values: three raw preparations, then ten steps down to 0.01928.
    for (int i = 0; i < 3; ++i) {
        engine->prepareInput(spectrum, display, samples);
        EXPECT_DOUBLE_EQ(display.FftAvgWeight, 0.05);
    }
    for (int i = 0; i < 12; ++i) engine->prepareInput(spectrum, display, samples);
    EXPECT_NEAR(display.FftAvgWeight, 0.01928, 1e-5);
    EXPECT_DOUBLE_EQ(display.FftAvgKeep, 1 - display.FftAvgWeight);

    // After a restart: weight 0.5, three raw preparations, then 34 steps to 0.01957.
    restartSpectrumSmoothing(spectrum, display);
    EXPECT_EQ(spectrum.FftRmsFill, 2);
    for (int i = 0; i < 3; ++i) engine->prepareInput(spectrum, display, samples);
    EXPECT_DOUBLE_EQ(display.FftAvgWeight, 0.5);
    for (int i = 0; i < 33; ++i) engine->prepareInput(spectrum, display, samples);
    EXPECT_GT(display.FftAvgWeight, 0.02);
    engine->prepareInput(spectrum, display, samples);
    EXPECT_NEAR(display.FftAvgWeight, 0.01957, 1e-5);
    engine->prepareInput(spectrum, display, samples);
    EXPECT_NEAR(display.FftAvgWeight, 0.01957, 1e-5);
}

TEST_F(EngineFixture, VectorAverageBlendsTheNewSamplesIntoTheKeptSignal) {
    display.FftVectorAverage = 1;
    restartSpectrumSmoothing(spectrum, display, /*restartRmsFill=*/false);
    EXPECT_EQ(spectrum.FftRmsFill, 3);  // the demo restart leaves the fill count
    std::vector<int32_t> low(kFftPoints, 10);
    std::vector<int32_t> high(kFftPoints, 210);
    for (int i = 0; i < 3; ++i)
        engine->prepareInput(spectrum, display, FftChannelSpan(low.data(), kFftPoints));
    EXPECT_EQ(engine->vectorBuffer()[9], 10.0f);
    engine->prepareInput(spectrum, display, FftChannelSpan(high.data(), kFftPoints));
    const double w = 0.5 / 1.1;
    EXPECT_FLOAT_EQ(engine->vectorBuffer()[9], static_cast<float>(210 * w + 10 * (1 - w)));

    // With the option off every preparation takes the raw samples.
    display.FftVectorAverage = 0;
    engine->prepareInput(spectrum, display, FftChannelSpan(low.data(), kFftPoints));
    EXPECT_EQ(engine->vectorBuffer()[9], 10.0f);
    EXPECT_EQ(spectrum.FftVecRestart, 0);
}

TEST_F(EngineFixture, RmsAverageIsTheRootMeanSquareOfTheLastEightSpectra) {
    constexpr int kBin = 64;
    std::vector<float> history;
    for (int capture = 0; capture < 12; ++capture) {
        transform(sineFrame(kBin, 10 + 9 * capture));
        history.push_back(static_cast<float>(magnitude(kBin)));
        if (capture < 3) {
            // The first three transforms fill every slot: the average is the spectrum.
            const auto display = this->capture;
            engine->averageRms(1, frame());
            EXPECT_EQ(level(kBin), spectrumLevel(history.back()));
            EXPECT_EQ(this->capture, display);
        }
    }
    EXPECT_EQ(spectrum.FftRmsSlot, 12 % kFftRmsSlots);
    engine->averageRms(1, frame());
    double sum = 0;
    for (size_t i = history.size() - 8; i < history.size(); ++i)
        sum += static_cast<double>(history[i]) * history[i];
    EXPECT_EQ(level(kBin), spectrumLevel(std::sqrt(sum / 8)));
    EXPECT_EQ(capture[kCh1 + 2 * kBin], spectrumDisplayValue(level(kBin)));
}

TEST_F(EngineFixture, PeakHoldKeepsTheHighestDisplayValueAndLevelsFollowIt) {
    transform(sineFrame(40, 100));
    spectrum.FftRefresh = 1;
    engine->refreshPeakHold(spectrum, FftConstFrameSpan(capture.data(), kSpectrumFrameWords));
    EXPECT_EQ(engine->peakHold()[kCh1 + 80], 0);  // a restart clears the hold
    spectrum.FftRefresh = 0;
    engine->refreshPeakHold(spectrum, FftConstFrameSpan(capture.data(), kSpectrumFrameWords));
    const int held = capture[kCh1 + 80];
    EXPECT_EQ(engine->peakHold()[kCh1 + 80], held);

    transform(sineFrame(40, 20));
    EXPECT_LT(capture[kCh1 + 80], held);
    engine->maximize(frame());
    EXPECT_EQ(capture[kCh1 + 80], held);
    EXPECT_EQ(engine->levels()[kCh1 + 80], held + 210);
    // Levels under the screen read as its bottom under peak hold.
    EXPECT_EQ(engine->levels()[kCh1 + 4000], capture[kCh1 + 4000] + 210);
    EXPECT_EQ(engine->levels()[kSpectrumFrameWords - 1], capture[kSpectrumFrameWords - 1] + 210);

    // With the RMS average on, the hold takes the frame even at a restart.
    spectrum.FftRefresh = 1;
    spectrum.FftRmsAverage = 1;
    engine->refreshPeakHold(spectrum, FftConstFrameSpan(capture.data(), kSpectrumFrameWords));
    EXPECT_EQ(engine->peakHold()[kCh1 + 80], held);
}

TEST_F(EngineFixture, LogarithmicAxisShowsBinsFromTenUpAndRestoresTheLinearValues) {
    std::vector<int32_t> before(kSpectrumFrameWords);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<int32_t>(i % 256);
    capture = before;
    // Levels: bin k holds level 1000 + k, so each mapped entry names its bin.
    auto levels = engine->levels();
    for (size_t k = 0; k < kFftBins; ++k)
        levels[kCh1 + 2 * k] = levels[kCh1 + 2 * k + 1] = 1000 + static_cast<int>(k);

    engine->linToLog(1, frame());
    struct Case {
        int sample;
        int bin;
    };
    for (const Case& c : {Case{0, 10}, Case{1107, 99}, Case{2215, 999}, Case{2559, 2044}}) {
        EXPECT_EQ(engine->logAxisBin(c.sample), c.bin);
        EXPECT_EQ(levels[kCh1 + static_cast<size_t>(c.sample)], 1000 + c.bin);
        EXPECT_EQ(capture[kCh1 + static_cast<size_t>(c.sample)],
                  before[kCh1 + 2 * static_cast<size_t>(c.bin)]);
    }
    // The bins shown never go down, and the map is the one the round of log10(k) x scale gives.
    for (int j = 1; j < kLogDisplaySamples; ++j)
        ASSERT_LE(engine->logAxisBin(j - 1), engine->logAxisBin(j));
    for (size_t j = kLogDisplaySamples; j < kFftPoints; ++j)
        ASSERT_EQ(capture[kCh1 + j], before[kCh1 + j]) << j;
    for (size_t j = 0; j < kFftPoints; ++j) ASSERT_EQ(capture[j], before[j]);  // CH2 untouched

    engine->logToLin(1, frame());
    for (size_t k = 0; k < kFftBins; ++k) {
        ASSERT_EQ(capture[kCh1 + 2 * k], before[kCh1 + 2 * k]);
        ASSERT_EQ(capture[kCh1 + 2 * k + 1], before[kCh1 + 2 * k]);
        ASSERT_EQ(levels[kCh1 + 2 * k + 1], 1000 + static_cast<int>(k));
    }
}

TEST(FrequencyMarker, ConversionsBetweenTheAxes) {
    EXPECT_EQ(linKursLog(0), 0);
    EXPECT_EQ(logKursLin(0), 0);
    EXPECT_EQ(linKursLog(1), 0);   // bin 0 has no logarithm: left end of the axis
    EXPECT_EQ(linKursLog(19), 0);  // bin 9
    EXPECT_EQ(logKursLin(1), 20);  // bin 10
    EXPECT_EQ(linKursLog(2000),
              (static_cast<int>(std::nearbyint(7335 * 3 / std::log10(2048.0))) - 2215) / 2);
    // Back and forth lands on the same or a neighbouring bin.
    for (int marker = 40; marker < 4096; marker += 97) {
        const int back = logKursLin(linKursLog(marker));
        EXPECT_NEAR(back / 2, marker / 2, std::max(2.0, 0.004 * marker / 2)) << marker;
    }
}

TEST_F(EngineFixture, FrequencyEstimateFindsASineBetweenBins) {
    for (double cycles : {50.0, 50.25, 123.5, 123.7, 700.4, 1500.9}) {
        const auto input = sineFrame(cycles, 80);
        const auto f = engine->frequencyEstimate(FftChannelSpan(input.data() + kCh1, kFftPoints));
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(*f, cycles, 0.2) << cycles;
    }
    const std::vector<int32_t> flat(kFftPoints, 90);
    EXPECT_FALSE(engine->frequencyEstimate(FftChannelSpan(flat.data(), kFftPoints)).has_value());
}

TEST_F(EngineFixture, FrequencyEstimateOnEqualNeighboursAndAtTheLowEdge) {
    // Two equal sines at bins 30 and 31: the lower bin is the peak; its neighbours (29
    // leaks little, 31 equals the peak) pull it up by at most half a bin.
    std::vector<int32_t> two(kFftPoints);
    for (int i = 0; i < kFftPoints; ++i)
        two[static_cast<size_t>(i)] =
            static_cast<int32_t>(std::lround(128 + 50 * std::cos(2 * kPi * 30 * i / kFftPoints) +
                                             50 * std::cos(2 * kPi * 31 * i / kFftPoints)));
    auto f = engine->frequencyEstimate(FftChannelSpan(two.data(), kFftPoints));
    ASSERT_TRUE(f.has_value());
    EXPECT_GE(*f, 30.0);
    EXPECT_LE(*f, 30.5);

    // A peak with equal neighbours reads exactly its bin: sines at 99, 100 (stronger), 101.
    std::vector<int32_t> three(kFftPoints);
    for (int i = 0; i < kFftPoints; ++i) {
        const double t = 2 * kPi * i / kFftPoints;
        three[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(
            128 + 30 * std::cos(99 * t) + 90 * std::cos(100 * t) + 30 * std::cos(101 * t)));
    }
    f = engine->frequencyEstimate(FftChannelSpan(three.data(), kFftPoints));
    ASSERT_TRUE(f.has_value());
    EXPECT_DOUBLE_EQ(*f, 100.0);
}

TEST(SubBinPeak, SearchAndInterpolationOnLevels) {
    std::vector<int> levels(kFftBins, 0);
    EXPECT_FALSE(subBinPeak(levels).has_value());  // nothing above level 0

    levels[500] = 300;
    levels[499] = 200;
    levels[501] = 250;
    EXPECT_DOUBLE_EQ(*subBinPeak(levels), 500 + 0.5 * 50 / 100);
    levels[501] = 150;
    EXPECT_DOUBLE_EQ(*subBinPeak(levels), 500 - 0.5 * 50 / 150);
    levels[501] = 200;
    EXPECT_DOUBLE_EQ(*subBinPeak(levels), 500.0);  // equal neighbours: the peak bin exactly
    levels[501] = 300;
    EXPECT_DOUBLE_EQ(*subBinPeak(levels), 500.5);  // equal highest bins: the lower one, pulled up

    // Bins 0 and 2047 are never the peak, though they may be the highest.
    std::vector<int> edges(kFftBins, 0);
    edges[0] = 400;
    edges[1] = 100;
    edges[2] = 100;
    edges[2047] = 500;
    // Beside a higher bin 0 the peak at bin 1 is flat to the right: no slope to divide by,
    // the estimate goes the whole half bin toward bin 0.
    EXPECT_DOUBLE_EQ(*subBinPeak(edges), 0.5);
    edges[2] = 50;
    EXPECT_DOUBLE_EQ(*subBinPeak(edges), 0.5);  // clamped to half a bin
}

}  // namespace
}  // namespace vaskoria
