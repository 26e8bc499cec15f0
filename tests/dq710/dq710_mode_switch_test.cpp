// The DQ710's face buttons and spectrum options on the demo program: a face button pressed on
// its own face changes nothing (a second "Spectrum Analyzer" keeps the capture it saved, so
// "Oscilloscope" brings it back unchanged), the window's caption follows the face, and
// "&Maximum" and "&Average" exclude each other.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "display/core/spectrum_analyser.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/scope_state.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

class Dq710ModeSwitch : public ::testing::TestWithParam<Dq710Model>,
                        public testing::Dq710DemoWindow {
  protected:
    Dq710ModeSwitch() : Dq710DemoWindow(GetParam()) {}
    void capture() {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 10; ++i) {
            pump.now += 20ms;
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
    std::vector<int32_t> frame() {
        const auto& f = engine.captureBuffers().frame();
        return {f.begin(), f.end()};
    }
};

TEST_P(Dq710ModeSwitch, AFaceButtonOnItsOwnFaceChangesNothing) {
    capture();
    const auto shown = frame();
    const QString title = form->windowTitle();
    SpectrumAnalyser& spectrum = engine.spectrum();

    spectrum.SpeedButton22Click();  // "Oscilloscope" on the oscilloscope face
    EXPECT_EQ(state().display.SpectrumMode, 0);
    EXPECT_EQ(frame(), shown);
    EXPECT_EQ(form->windowTitle(), title);

    spectrum.fft1Click();
    ASSERT_EQ(state().display.SpectrumMode, 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Spectrum Analyzer"));
    spectrum.fft1Click();  // again: the saved capture stays the oscilloscope's
    EXPECT_EQ(state().display.SpectrumMode, 1);

    spectrum.SpeedButton22Click();
    EXPECT_EQ(state().display.SpectrumMode, 0);
    EXPECT_EQ(form->windowTitle(), title);
    // The time-domain capture keeps the low 16 bits of each element over the switch.
    const auto back = frame();
    ASSERT_EQ(back.size(), shown.size());
    for (std::size_t i = 0; i < 8192; ++i) ASSERT_EQ(back[i] & 0xFFFF, shown[i] & 0xFFFF) << i;
}

TEST_P(Dq710ModeSwitch, MaximumAndAverageExcludeEachOther) {
    SpectrumAnalyser& spectrum = engine.spectrum();
    spectrum.fft1Click();
    spectrum.Average1Click();
    ASSERT_EQ(state().spectrum.FftRmsAverage, 1);
    spectrum.Maximum1Click();
    EXPECT_EQ(state().spectrum.FftMaximum, 1);
    EXPECT_EQ(state().spectrum.FftRmsAverage, 0);
    spectrum.Maximum1Click();  // twice: peak hold off
    EXPECT_EQ(state().spectrum.FftMaximum, 0);
    EXPECT_EQ(state().spectrum.FftRmsAverage, 0);
}

// With a data file shown, each face's caption is followed by the file's name without folder.
TEST_P(Dq710ModeSwitch, TheCaptionsNameTheFileShown) {
    const std::filesystem::path file = dir.path() / "loaded.txt";
    form->dataFilesHost->chooseFile = [&file](const FileDialogRequest&) {
        return QString::fromStdString(file.string());
    };
    capture();
    form->dataFilesHost->SaveDSOData1Click();
    form->dataFilesHost->OpenData1Click();
    SpectrumAnalyser& spectrum = engine.spectrum();
    spectrum.fft1Click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Spectrum Analyzer - loaded.txt"));
    spectrum.SpeedButton22Click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Oscilloscope - loaded.txt"));
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710ModeSwitch,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria
