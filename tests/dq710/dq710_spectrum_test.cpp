// The spectrum face of the DQ710 builds in the real main window (demo mode): the span text, the
// frequency marker (also on the logarithmic axis) and the data table take the sample period of
// the time base shown; the transform's input takes the DQ710 window scales; "FFT &Window" has
// the builds' five windows, the rectangle with its ramped edges; "Average" weighs the new
// spectrum a quarter; the sine drawing at the end of the record reads only the record.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "display/core/fft_engine.h"
#include "display/core/small_screen_display.h"
#include "display/core/spectrum_analyser.h"
#include "display/render/scope_screen.h"
#include "engine/core/control_ids.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/screen_host.h"
#include "tests/dq710/dq710_demo_window.h"
#include "variants/dq710/core/dq710_screen.h"

namespace vaskoria {
namespace {

class Dq710Spectrum : public ::testing::Test, public testing::Dq710DemoWindow {
  protected:
    Dq710Spectrum() : Dq710DemoWindow(Dq710Model::Dq710) {}

    void capture() {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 3 && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
    // The frequency marker put `columns` pixels into the screen, read out again.
    std::string frequencyMarkerAt(int columns) {
        auto& d = state().display;
        engine.screenMenu().fftMarkersClick(FftMarkerItem::None);
        d.geometry.FftMarkerX = d.geometry.ScreenX0 + columns;
        if (d.FftMarkersFv) engine.screenMenu().fftMarkersClick(FftMarkerItem::Level);
        engine.screenMenu().fftMarkersClick(FftMarkerItem::Level);
        return state().screen.FftFrequencyMarkerText;
    }
};

// The read-out of a frequency in kHz: below 1 kHz in Hz.
std::string kilohertz(double f) {
    char text[32];
    if (f < 1)
        std::snprintf(text, sizeof text, "f: %.2fHz", f * 1000);
    else
        std::snprintf(text, sizeof text, "f: %.2fkHz", f);
    return text;
}

TEST_F(Dq710Spectrum, SpanMarkerAndTableTakeTheTimeBasesSamplePeriod) {
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    // "2ms": 80 kS/s, a 40 kHz span; "0.2ms": 800 kS/s, "0.4MHz" and not "400kHz".
    ASSERT_TRUE(engine.pressTimeDiv("0.2ms"));
    EXPECT_EQ(state().screen.SpanText, "0.4MHz");
    ASSERT_TRUE(engine.pressTimeDiv("2ms"));
    EXPECT_EQ(state().screen.SpanText, "40kHz");
    capture();

    // The marker's bin is its share of the 4096 over 40 kHz; on the logarithmic axis the
    // axis's place of the bin.
    const std::string linear = frequencyMarkerAt(200);
    const int bin = state().display.FftMarkerBin;
    ASSERT_GT(bin, 0);
    EXPECT_EQ(linear, kilohertz(bin * 40.0 / 4096));
    ASSERT_TRUE(click(control::kLogAxis));
    const std::string logarithmic = frequencyMarkerAt(200);
    const int logBin = state().display.FftMarkerBin;
    const double place = 2 * std::nearbyint(std::pow(2048.0, (2 * logBin + 2215) / 7335.0));
    EXPECT_EQ(logarithmic, kilohertz(place * 40.0 / 4096));
    EXPECT_NE(logarithmic, linear);
    ASSERT_TRUE(click(control::kLinearAxis));

    // The table: 240 rows in kHz, levels of the displayed values under the "1V" top (6 dBV).
    const auto table = engine.spectrum().BitBtn1Click();
    ASSERT_EQ(table.size(), 241u);
    EXPECT_EQ(table[0], "N\tf/[kHz]\tV/[dBV]");
    double loudest = -1000, quietest = 1000;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const double dbv = std::stod(table[i].substr(table[i].rfind('\t') + 1));
        loudest = std::max(loudest, dbv);
        quietest = std::min(quietest, dbv);
    }
    EXPECT_LE(loudest, 6.0);
    EXPECT_GE(quietest, -74.0);
    EXPECT_LT(quietest, loudest - 20) << "a spectrum has peaks and a floor";
    const int second = state().panel.ViewStartSample + state().display.FftZoomStep;
    char row[32];
    std::snprintf(row, sizeof row, "1\t%.3f\t", second * 40.0 / 4096);
    EXPECT_EQ(table[2].rfind(row, 0), 0u) << table[2];
}

// Each of the five windows scales the input by its own factor, as 16-bit values, with nothing
// averaged before it.
TEST_F(Dq710Spectrum, TheTransformInputTakesTheWindowsScale) {
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    capture();
    SpectrumAnalyser& analyser = engine.spectrum();
    const auto samples = std::span<const int32_t, kChannelSamples>(
        engine.captureBuffers().spectrumFrame().data() + kCh1Offset, kChannelSamples);
    for (const ScreenWindowScale& w : kDq710Screen.windowScales) {
        const auto kind = FftWindowKind(w.window);
        analyser.selectWindow(kind);
        analyser.FFT();
        const auto expected = small_screen::window(samples, kind);
        ASSERT_TRUE(expected);
        const auto input = analyser.engine().preparedInput();
        int differ = 0;
        for (int i = 0; i < kChannelSamples; ++i)
            differ += input[std::size_t(i)] != (*expected)[std::size_t(i)];
        EXPECT_EQ(differ, 0) << int(w.window);
    }
}

// The display values of a direct transform of the prepared input at every third bin: |X[k]|
// as levels of 64 per decade above 0.01, shown from level 210 up.
constexpr int kBinStep = 3;
std::vector<int> directSpectrum(const std::array<double, kChannelSamples>& input) {
    std::vector<double> cosine(kChannelSamples), sine(kChannelSamples);
    for (int n = 0; n < kChannelSamples; ++n) {
        cosine[std::size_t(n)] = std::cos(2 * M_PI * n / kChannelSamples);
        sine[std::size_t(n)] = std::sin(2 * M_PI * n / kChannelSamples);
    }
    std::vector<int> shown(kChannelSamples / 2);
    for (int k = 0; k < kChannelSamples / 2; k += kBinStep) {
        double re = 0, im = 0;
        for (int n = 0; n < kChannelSamples; ++n) {
            const auto at = std::size_t((k * n) % kChannelSamples);
            re += input[std::size_t(n)] * cosine[at];
            im -= input[std::size_t(n)] * sine[at];
        }
        const double level = std::nearbyint(64 * (std::log10(std::hypot(re, im) + 0.0001) + 2));
        shown[std::size_t(k)] = std::clamp(int(level) - 210, 0, 255);
    }
    return shown;
}

// "FFT &Window" offers the builds' five windows (no flat top). "&Rectangle" weights the input
// 1.0 but for its first and last 64 samples, which rise from 0 by 1/64, and scales it 1.016:
// the spectrum of a tone between two bins, recomputed by the item, is a direct transform's.
TEST_F(Dq710Spectrum, TheRectangleWindowRampsItsEdges) {
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    ASSERT_EQ(state().display.FftLogScale, 0);
    QMenu* menu = form->FFTWindow1->menu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction* item : menu->actions()) items << item->text();
    EXPECT_EQ(items.join(", ").toStdString(),
              "&Rectangle, B&artlett, Ha&mming, &Hanning, &Blackman");

    std::array<int32_t, kChannelSamples> tone{};
    int64_t sum = 0;
    CaptureFrame& input = engine.captureBuffers().spectrumFrame();
    for (int i = 0; i < kChannelSamples; ++i) {
        tone[std::size_t(i)] =
            int32_t(std::lround(128 + 100 * std::sin(2 * M_PI * 300.5 * i / kChannelSamples)));
        input[std::size_t(kCh1Offset + i)] = tone[std::size_t(i)];
        sum += tone[std::size_t(i)];
    }
    const auto windowed = [&](bool ramps) {
        std::array<double, kChannelSamples> x{};
        for (int i = 0; i < kChannelSamples; ++i) {
            const int edge = std::min(i, kChannelSamples - 1 - i);
            const double w = ramps && edge < 64 ? 2.0 * edge / 128 : 1.0;
            x[std::size_t(i)] =
                double(std::lround((tone[std::size_t(i)] - sum / 4096.0) * 1.016 * w));
        }
        return x;
    };
    const std::vector<int> expected = directSpectrum(windowed(true));
    const std::vector<int> withoutRamps = directSpectrum(windowed(false));

    QAction* rectangle = form->findChild<QAction*>("Rectangle1");
    ASSERT_NE(rectangle, nullptr);
    rectangle->trigger();
    EXPECT_TRUE(rectangle->isChecked());
    EXPECT_EQ(state().spectrum.FftWindowChoice, FftWindowKind::Rectangle);
    const CaptureFrame& shown = engine.captureBuffers().frame();
    int off = 0, rampsShow = 0;
    for (int k = 0; k < kChannelSamples / 2; k += kBinStep) {
        const int value = shown[std::size_t(kCh1Offset + 2 * k)];
        off += std::abs(value - expected[std::size_t(k)]) > 1 ||
               shown[std::size_t(kCh1Offset + 2 * k + 1)] != value;
        rampsShow += std::abs(withoutRamps[std::size_t(k)] - expected[std::size_t(k)]) > 3;
    }
    EXPECT_EQ(off, 0);
    EXPECT_GT(rampsShow, 50) << "the tone shows the ramps";
}

// "Average": the first spectrum after the switch stands alone; the next is a quarter of the new
// one and three quarters of the one shown.
TEST_F(Dq710Spectrum, AverageWeighsTheNewSpectrumAQuarter) {
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    SpectrumAnalyser& analyser = engine.spectrum();
    CaptureFrame& input = engine.captureBuffers().spectrumFrame();
    CaptureFrame& shown = engine.captureBuffers().frame();
    const auto signal = [&](double cycles, double amplitude) {
        for (int i = 0; i < kChannelSamples; ++i)
            input[std::size_t(kCh1Offset + i)] = int32_t(
                std::lround(128 + amplitude * std::sin(2 * M_PI * cycles * i / kChannelSamples)));
    };
    analyser.Average1Click();
    signal(300, 100);
    analyser.spectrumCapture(true);
    const CaptureFrame first = shown;

    // The new spectrum alone, as a transform on the same window makes it.
    signal(700, 60);
    FftEngine alone;
    alone.useWindowScales(kDq710Screen.windowScales);
    SpectrumState spectrum = state().spectrum;
    DisplayState display = state().display;
    CaptureFrame fresh{};
    alone.transform(spectrum, display, 1, FftConstFrameSpan(input), FftFrameSpan(fresh));

    analyser.spectrumCapture(true);
    int averagedEntries = 0;
    for (int i = kCh1Offset; i < kCh1Offset + kChannelSamples; ++i) {
        const auto expected = small_screen::averaged(uint16_t(fresh[std::size_t(i)]),
                                                     uint16_t(first[std::size_t(i)]));
        ASSERT_EQ(shown[std::size_t(i)], expected) << i;
        averagedEntries += fresh[std::size_t(i)] != first[std::size_t(i)];
    }
    EXPECT_GT(averagedEntries, 10);
}

// The sine drawing at 0.1 us/div with the window's scroll bar at its end reads only the record
// (AddressSanitizer watches the reads): the samples the filter wants past the last are the last
// one again, never the frame's fill words after it.
TEST_F(Dq710Spectrum, TheSineDrawingAtTheScrollEndReadsOnlyTheRecord) {
    ASSERT_TRUE(click(engine.profile().timeBaseByCaption("0.1us")->control));
    capture();
    ASSERT_EQ(state().panel.InterpolationMode, 2);
    ASSERT_FALSE(engine.controls().down(control::kLinearInterpolation));  // "S/L" up: sine
    QScrollBar* scroll = form->frontPanelWidget->ScrollBar2();
    ASSERT_TRUE(scroll->isEnabled());
    scroll->setValue(scroll->maximum());
    ASSERT_EQ(state().panel.ViewStartSample, kLastViewStartSample);
    const auto& trace = form->screenHost->screen().tracePoints();
    const std::vector<TracePoint> atEnd(trace.valid().begin(), trace.valid().end());
    ASSERT_FALSE(atEnd.empty());
    for (const TracePoint& p : atEnd) ASSERT_LE(p.x, state().display.geometry.ScreenX0 + 480);

    // The words after the last sample changed: the same trace.
    CaptureFrame& frame = engine.captureBuffers().frame();
    const int32_t last = frame[std::size_t(kCh1Offset + small_screen::kLastSample)];
    for (std::size_t i = kCh1Offset + small_screen::kSamples; i < frame.size(); ++i)
        frame[i] = last < 128 ? 255 : 0;
    scroll->setValue(scroll->maximum() - 1);
    scroll->setValue(scroll->maximum());
    ASSERT_EQ(state().panel.ViewStartSample, kLastViewStartSample);
    EXPECT_EQ(std::vector<TracePoint>(trace.valid().begin(), trace.valid().end()), atEnd);
}

}  // namespace
}  // namespace vaskoria
