// The spectrum analyser mode headless: the two mode switches with what each mode keeps, the
// frequency axis and zoom, the window and option menus, the per-capture chain and the
// spectrum data table.

#include "display/core/spectrum_analyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {
namespace {

namespace sc = spectrum_control;

struct RecordingHost : SpectrumPort {
    std::vector<std::string> calls;
    std::string mainCaption, twinCaption, loadedFile;
    bool spectrumItems = false, averageMenu = true, historySliders = true;
    int notes = 0;
    void putsataanko() override { calls.push_back("putsataanko"); }
    void poisto() override { calls.push_back("poisto"); }
    void piirrot() override { calls.push_back("piirrot"); }
    void fft_viiva_on() override { calls.push_back("fft_viiva_on"); }
    void fft_viiva_off() override { calls.push_back("fft_viiva_off"); }
    void kursoridb() override { calls.push_back("kursoridb"); }
    void mathOff() override { calls.push_back("mathOff"); }
    void persistOff() override { calls.push_back("persistOff"); }
    void bigScreenMarkerToAxis(bool log) override { calls.push_back(log ? "bigLog" : "bigLin"); }
    void setAverageMenuEnabled(bool on) override { averageMenu = on; }
    void setHistorySlidersEnabled(bool on) override { historySliders = on; }
    void setSpectrumItems(bool spectrum) override { spectrumItems = spectrum; }
    void setCaptions(std::string_view main, std::string_view twins) override {
        mainCaption = main;
        twinCaption = twins;
    }
    std::string loadedFileName() const override { return loadedFile; }
    void showVectorAverageNote() override { ++notes; }
    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

// A sine of `amplitude` counts at `cycles` periods per capture around 128, in one channel's
// half of a frame.
void putSine(CaptureFrame& frame, int channel, double cycles, double amplitude) {
    const size_t base = channel == 1 ? kCh1Offset : kCh2Offset;
    for (int i = 0; i < kFftPoints; ++i)
        frame[base + static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(
            128 + amplitude * std::sin(2 * std::numbers::pi * cycles * i / kFftPoints)));
}

class SpectrumAnalyserTest : public ::testing::Test {
  protected:
    SpectrumAnalyserTest() {
        state.flags.DemoMode = 1;
        state.flags.NoNote = 1;
        analyser.setHost(host);
    }

    PanelControls& controls() { return panel.controls(); }
    // Clicks a speed button: down, then its handler.
    void click(std::string_view name, void (SpectrumAnalyser::*handler)()) {
        controls().setDown(name);
        (analyser.*handler)();
    }
    int peakEntry(int channel) const {
        const size_t base = channel == 1 ? kCh1Offset : kCh2Offset;
        return static_cast<int>(
            std::max_element(frame->begin() + static_cast<long>(base) + 20,
                             frame->begin() + static_cast<long>(base) + kFftPoints) -
            (frame->begin() + static_cast<long>(base)));
    }

    ScopeState state;
    SimulatedScope scope;
    FakeUsbLinkPort linkHost;
    UsbLink link{scope, linkHost};
    FakeEventPump pump;
    UsbScopeDevice device{state, link, pump, dqu7700Profile()};
    FrontPanel panel{dqu7700Profile(), state, device, pump};
    std::unique_ptr<CaptureFrame> frame = std::make_unique<CaptureFrame>();
    std::unique_ptr<CaptureFrame> spectrumFrame = std::make_unique<CaptureFrame>();
    SpectrumAnalyser analyser{state, panel, *frame, *spectrumFrame};
    RecordingHost host;
};

TEST_F(SpectrumAnalyserTest, EnteringWithCh1OffShowsCh2AndReturningRestoresTheScope) {
    putSine(*frame, 2, 100, 50);
    putSine(*frame, 1, 7, 20);
    const CaptureFrame scopeTrace = *frame;
    controls().setDown("CH1on", false);  // CH1 off
    panel.channelOnClick(1);
    ASSERT_EQ(state.display.Ch1On, 0);
    controls().setPosition("ScrollBar2", 40);
    panel.ScrollBar2Change();
    const int32_t scopeViewStart = state.panel.ViewStartSample;

    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(state.display.SpectrumMode, 1);
    EXPECT_EQ(state.display.Ch2On, 1);
    EXPECT_FALSE(controls().down("SpeedButtonCh2"));
    EXPECT_TRUE(controls().down("CH2on"));
    // The capture on screen was transformed: CH2's sine at bin 100 (display samples 200, 201).
    EXPECT_EQ(peakEntry(2) / 2, 100);
    EXPECT_FALSE(controls().visible("Time_div"));
    EXPECT_TRUE(controls().visible("Freq_Range"));
    EXPECT_EQ(state.panel.TimeDiv10ns, 50000);  // the "120k" span applied
    EXPECT_EQ(host.mainCaption, "Spectrum Analyzer");
    EXPECT_EQ(host.twinCaption, "Spectrum analyzer");
    EXPECT_TRUE(host.spectrumItems);
    EXPECT_FALSE(controls().enabled("Autoset1"));
    EXPECT_FALSE(controls().enabled("SpeedButton21"));
    EXPECT_EQ(controls().get("ScrollBar2").maximum, 127);
    EXPECT_EQ(state.panel.ViewStartSample, 1);  // slider at 0: the view starts at sample 1
    EXPECT_EQ(state.panel.HistoryValid, 0);
    EXPECT_FALSE(host.historySliders);
    EXPECT_EQ(state.spectrum.FftRefresh, 1);

    controls().setPosition("ScrollBar2", 5);
    panel.ScrollBar2Change();
    click(sc::kOscilloscope, &SpectrumAnalyser::SpeedButton22Click);
    EXPECT_EQ(state.display.SpectrumMode, 0);
    EXPECT_EQ(state.display.Ch1On, 0);
    EXPECT_EQ(state.display.Ch2On, 1);
    EXPECT_TRUE(controls().down("SpeedButtonCh1"));
    EXPECT_FALSE(controls().down("CH1on"));
    EXPECT_TRUE(std::equal(frame->begin(), frame->begin() + kSampleWords, scopeTrace.begin()));
    EXPECT_EQ(controls().position("ScrollBar2"), 40);
    EXPECT_EQ(state.panel.ViewStartSample, scopeViewStart);
    EXPECT_EQ(state.panel.SpectrumHorizontalPos, 5);
    EXPECT_EQ(state.panel.SpectrumViewStart, 5 * 32);
    EXPECT_TRUE(controls().visible("Time_div"));
    EXPECT_FALSE(controls().visible("Freq_Range"));
    EXPECT_EQ(state.panel.TimeDiv10ns, 100000);  // "1ms" applied again
    EXPECT_EQ(host.mainCaption, "Oscilloscope DQU7700");
    EXPECT_FALSE(host.spectrumItems);
    EXPECT_TRUE(controls().enabled("Autoset1"));
    EXPECT_TRUE(host.historySliders);

    // Back in spectrum mode the view starts where the analyser left it.
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(controls().position("ScrollBar2"), 5);
    EXPECT_EQ(state.panel.ViewStartSample, 5 * 32);
}

TEST_F(SpectrumAnalyserTest, BothChannelsOnShowCh1AndTheFileNameGoesIntoTheCaptions) {
    putSine(*frame, 1, 300, 32);
    host.loadedFile = "/data/My DQU7700/sweep.txt";
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(state.display.Ch1On, 1);
    EXPECT_EQ(state.display.Ch2On, 0);
    EXPECT_TRUE(controls().down("SpeedButtonCh2"));
    EXPECT_EQ(controls().get("LabelCh2").color, kColorGrey);
    EXPECT_EQ(peakEntry(1) / 2, 300);
    EXPECT_EQ((*frame)[kCh1Offset + 600], 226);  // one division at the centre of a bin
    EXPECT_EQ(host.mainCaption, "Spectrum Analyzer - sweep.txt");
    click(sc::kOscilloscope, &SpectrumAnalyser::SpeedButton22Click);
    EXPECT_EQ(host.mainCaption, "Oscilloscope - sweep.txt");
    EXPECT_EQ(host.twinCaption, "Oscilloscope DQU7700");
    EXPECT_EQ(state.display.Ch2On, 1);
    EXPECT_FALSE(controls().down("SpeedButtonCh2"));
}

TEST_F(SpectrumAnalyserTest, RepeatedPressOnlyRearmsTheRestartAndEndsPersistence) {
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    state.spectrum.FftRefresh = 0;
    host.calls.clear();
    controls().setDown("SpeedButton23");  // "Persist"
    host.historySliders = true;
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(state.spectrum.FftRefresh, 1);
    EXPECT_FALSE(host.historySliders);
    EXPECT_FALSE(controls().down("SpeedButton23"));
    EXPECT_EQ(host.calls, std::vector<std::string>{"persistOff"});
}

TEST_F(SpectrumAnalyserTest, EnteringWithMathReturnsToThePlainChannels) {
    state.display.NoMath = 0;
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(host.count("mathOff"), 1);
}

TEST_F(SpectrumAnalyserTest, LogarithmicAxisAndZoomKeepTheirMeaning) {
    // "Log" pressed while the oscilloscope is shown only moves the button.
    click(sc::kLog, &SpectrumAnalyser::SpeedButtonLogClick);
    EXPECT_TRUE(controls().down(sc::kLog));
    EXPECT_EQ(state.display.FftLogScale, 0);
    click(sc::kLin, &SpectrumAnalyser::SpeedButtonLinClick);

    putSine(*frame, 1, 500, 60);
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    const CaptureFrame linear = *frame;
    click(sc::kZoom[2], &SpectrumAnalyser::SpeedButtonZoom4Click);
    EXPECT_EQ(state.display.FftZoomStep, 4);
    state.display.FftMarkerBin = 2000;
    state.spectrum.FftRefresh = 0;

    click(sc::kLog, &SpectrumAnalyser::SpeedButtonLogClick);
    EXPECT_EQ(state.display.FftLogScale, 1);
    EXPECT_EQ(state.spectrum.FftRefresh, 1);
    EXPECT_EQ(state.display.FftZoomStep, 3);
    EXPECT_EQ(state.panel.DrawSampleCount, 2560);
    EXPECT_EQ(controls().get("ScrollBar2").maximum, 70);
    EXPECT_EQ(state.display.FftMarkerBin, linKursLog(2000));
    EXPECT_EQ(host.count("bigLog"), 1);
    // Sample 0 of the logarithmic axis shows bin 10.
    EXPECT_EQ((*frame)[kCh1Offset], linear[kCh1Offset + 20]);
    click(sc::kZoom[0], &SpectrumAnalyser::SpeedButtonZoom1Click);
    EXPECT_EQ(state.display.FftZoomStep, 10);
    click(sc::kZoom[2], &SpectrumAnalyser::SpeedButtonZoom4Click);

    click(sc::kLin, &SpectrumAnalyser::SpeedButtonLinClick);
    EXPECT_EQ(state.display.FftLogScale, 0);
    EXPECT_EQ(state.display.FftZoomStep, 4);
    EXPECT_EQ(state.panel.DrawSampleCount, 4096);
    EXPECT_EQ(controls().get("ScrollBar2").maximum, 127);
    EXPECT_TRUE(std::equal(frame->begin() + kCh1Offset, frame->begin() + kSampleWords,
                           linear.begin() + kCh1Offset));

    // Leaving and entering on the logarithmic axis draws 2560 samples again.
    click(sc::kLog, &SpectrumAnalyser::SpeedButtonLogClick);
    click(sc::kOscilloscope, &SpectrumAnalyser::SpeedButton22Click);
    EXPECT_EQ(state.panel.DrawSampleCount, 4096);
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    EXPECT_EQ(state.panel.DrawSampleCount, 2560);
    EXPECT_EQ(controls().get("ScrollBar2").maximum, 70);
}

TEST_F(SpectrumAnalyserTest, WindowChoiceRedrawsOnlyInSpectrumModeAndLeavesTheRestart) {
    analyser.Blackman1Click();
    EXPECT_EQ(state.spectrum.FftWindowChoice, FftWindowKind::Blackman);
    EXPECT_EQ(state.spectrum.FftWindowGain, 2.381);
    EXPECT_TRUE(host.calls.empty());

    putSine(*frame, 1, 64, 40);
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    const int blackman = analyser.engine().levels()[kCh1Offset + 2 * 66];
    state.spectrum.FftRefresh = 0;
    host.calls.clear();
    analyser.Rectangle1Click();
    EXPECT_EQ(state.spectrum.FftRefresh, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"putsataanko", "poisto", "piirrot"}));
    // Two bins off the sine the rectangle leaks far less than the Blackman window spreads.
    EXPECT_LT(analyser.engine().levels()[kCh1Offset + 2 * 66], blackman);
}

TEST_F(SpectrumAnalyserTest, OptionsAreExclusiveAndTheVectorAverageNoteNeedsTheTriggerOff) {
    analyser.Maximum1Click();
    EXPECT_TRUE(analyser.optionChecked(FftOption::Maximum));
    EXPECT_EQ(state.spectrum.FftRefresh, 1);
    state.spectrum.FftRefresh = 0;
    analyser.Average1Click();
    EXPECT_FALSE(analyser.optionChecked(FftOption::Maximum));
    EXPECT_TRUE(analyser.optionChecked(FftOption::RmsAverage));
    EXPECT_EQ(state.spectrum.FftRefresh, 1);
    analyser.Average1Click();  // a second click turns all three off
    EXPECT_FALSE(analyser.optionChecked(FftOption::RmsAverage));

    state.panel.TriggerOffCode = 64;
    analyser.VectorAverage1Click();
    EXPECT_EQ(state.display.FftVectorAverage, 1);
    EXPECT_EQ(host.notes, 1);
    analyser.VectorAverage1Click();  // turning it off never shows the note
    EXPECT_EQ(host.notes, 1);
    state.panel.TriggerOffCode = 0;
    analyser.VectorAverage1Click();
    EXPECT_EQ(host.notes, 1);
}

TEST_F(SpectrumAnalyserTest, PeakHoldShowsTheUnheldSpectrumAtARestartThenNeverFalls) {
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    analyser.Maximum1Click();
    const size_t entry = kCh1Offset + 2 * 80;
    std::vector<int> shown;
    for (double amplitude : {100.0, 30.0, 60.0, 10.0, 90.0}) {
        putSine(*spectrumFrame, 1, 80, amplitude);
        if (state.spectrum.FftRefresh) restartSpectrumSmoothing(state.spectrum, state.display);
        analyser.spectrumCapture(/*continuous=*/true);
        shown.push_back((*frame)[entry]);
    }
    EXPECT_EQ(state.spectrum.FftRefresh, 0);
    // The first tick still saw the restart: the unheld spectrum, and the hold cleared.
    EXPECT_GT(shown[0], shown[1]);
    for (size_t i = 2; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << i;
    EXPECT_EQ(shown[3], shown[2]);  // the weaker sine leaves the held peak where it was
    EXPECT_GT(shown[4], shown[3]);  // a stronger one raises it
    EXPECT_EQ(analyser.engine().levels()[entry], shown.back() + 210);

    // Single only transforms and leaves the restart flag alone.
    state.spectrum.FftRefresh = 1;
    putSine(*spectrumFrame, 1, 80, 10);
    analyser.spectrumCapture(/*continuous=*/false);
    EXPECT_EQ(state.spectrum.FftRefresh, 1);
    EXPECT_LT((*frame)[entry], shown.back());
}

TEST_F(SpectrumAnalyserTest, RmsAverageStartsAsTheCurrentSpectrum) {
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    analyser.Average1Click();
    const size_t entry = kCh1Offset + 2 * 40;
    putSine(*spectrumFrame, 1, 40, 80);
    restartSpectrumSmoothing(state.spectrum, state.display);
    analyser.spectrumCapture(true);  // restart tick: no averaging
    analyser.spectrumCapture(true);  // second of the two fill transforms
    const int full = (*frame)[entry];
    putSine(*spectrumFrame, 1, 40, 8);
    analyser.spectrumCapture(true);  // one small spectrum among eight large ones
    const int averaged = (*frame)[entry];
    EXPECT_LT(averaged, full);
    EXPECT_GT(averaged, full - 4);  // sqrt(7/8 + 1/800) of the level: about -0.6 dB
}

TEST_F(SpectrumAnalyserTest, DataTableOnTheLinearAxis) {
    EXPECT_TRUE(analyser.BitBtn1Click().empty());  // nothing outside spectrum mode
    state.panel.Ch1VoltsDivCode = 11;              // 0.5 V/div
    std::fill(frame->begin(), frame->end(), 77);   // flat: level -128 everywhere
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    state.panel.TimeDiv10ns = 100000;  // 1 ms/div
    state.panel.ViewStartSample = 1;
    state.display.FftZoomStep = 8;

    const auto lines = analyser.BitBtn1Click();
    ASSERT_EQ(lines.size(), 1u + 325u);
    EXPECT_EQ(lines[0], "N\tf/[kHz]\tV/[dBV]");
    EXPECT_EQ(lines[1], "0\t0.0153\t-186.0");  // half a bin width at sample 1
    EXPECT_EQ(lines[128], "127\t15.5182\t-186.0");

    state.panel.ViewStartSample = 1024;
    EXPECT_EQ(analyser.BitBtn1Click()[1], "0\t15.6250\t-186.0");

    state.panel.TimeDiv10ns = 20000;  // MHz from 0.2 ms/div down
    state.channels.Ch1ProbeDb = 20;
    EXPECT_EQ(analyser.BitBtn1Click()[0], "N\tf/[MHz]\tV/[dBV]");
    EXPECT_EQ(analyser.BitBtn1Click()[1], "0\t0.0781\t-166.0");

    // Near the end of the axis the table stops one zoom step before the last sample.
    state.panel.ViewStartSample = 4000;
    EXPECT_EQ(analyser.BitBtn1Click().size(), 1u + 11u);
}

TEST_F(SpectrumAnalyserTest, DataTableRowsOnTheLogAxisNameTheBinOfTheirLevel) {
    // A strong component at bin 1500: each row of the logarithmic axis reads the frequency of
    // the bin whose level it shows, not a neighbour named by rounding the axis formula.
    putSine(*frame, 1, 1500, 100);
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    click(sc::kLog, &SpectrumAnalyser::SpeedButtonLogClick);
    click(sc::kZoom[3], &SpectrumAnalyser::SpeedButtonZoom8Click);  // 2 samples a column
    state.panel.TimeDiv10ns = 100000;
    state.panel.ViewStartSample = 0;

    auto lines = analyser.BitBtn1Click();
    ASSERT_EQ(lines.size(), 1u + 325u);
    // Row 0 is display sample 0: bin 10, 62.5 kHz / 4096 x 20.
    EXPECT_EQ(lines[1].substr(0, lines[1].rfind('\t')), "0\t0.3052");

    // The last decade, up to two samples before the end of the axis.
    state.panel.ViewStartSample = 2300;
    lines = analyser.BitBtn1Click();
    ASSERT_EQ(lines.size(), 1u + 129u);
    const double binWidth = 6250000.0 / 100000 / 2048;
    const auto levels = analyser.engine().levels();
    double loudestDb = -1e9;
    double loudestBin = 0;
    for (size_t row = 1; row < lines.size(); ++row) {
        std::istringstream in(lines[row]);
        int n = 0;
        double f = 0, db = 0;
        in >> n >> f >> db;
        // The row's frequency is that of the bin at the column's loudest sample.
        const int first = 2300 + 2 * n;
        int loudest = first;
        for (int j = first + 1; j <= first + 2; ++j)
            if (levels[kCh1Offset + static_cast<size_t>(j)] >
                levels[kCh1Offset + static_cast<size_t>(loudest)])
                loudest = j;
        EXPECT_NEAR(f / binWidth, analyser.engine().logAxisBin(loudest), 0.01) << lines[row];
        if (db > loudestDb) loudestDb = db, loudestBin = f / binWidth;
    }
    // The last decade shows every third bin or so: the loudest row is the sine's bin or, when
    // the axis skips it, the neighbour it leaks into.
    EXPECT_NEAR(loudestBin, 1500, 1.01);
}

TEST_F(SpectrumAnalyserTest, DataFileIsWrittenWithCrLfLineEnds) {
    TempDir dir;
    const auto file = dir.path() / "spectrum.txt";
    ASSERT_TRUE(writeSpectrumDataFile(file, {"N\tf/[kHz]\tV/[dBV]", "0\t0.0153\t-186.0"}));
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "N\tf/[kHz]\tV/[dBV]\r\n0\t0.0153\t-186.0\r\n");
    EXPECT_FALSE(writeSpectrumDataFile(dir.path() / "missing" / "x.txt", {"a"}));
}

TEST_F(SpectrumAnalyserTest, FrequencyEstimateReadsTheSpectrumInputInSpectrumMode) {
    putSine(*frame, 2, 200.3, 60);
    EXPECT_NEAR(*analyser.FFT_freq(2), 200.3, 0.2);
    click(sc::kSpectrumAnalyzer, &SpectrumAnalyser::fft1Click);
    putSine(*spectrumFrame, 2, 75.6, 60);
    EXPECT_NEAR(*analyser.FFT_freq(2), 75.6, 0.2);
}

}  // namespace
}  // namespace vaskoria::testing
