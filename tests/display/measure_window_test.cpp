// Markers and waveform parameters through the real main window, headless and in demo mode:
// the View items switch the markers on, mouse drags on the screen image move them and update
// their read-outs, the "Waveform Parameters" window lists both channels with values that agree
// with the synthetic frame's own definition, and the spectrum screen shows its span label.

#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <numbers>

#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/screen_widget.h"
#include "display/ui/threshold_options_dialog.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

namespace r = wave_row;
using testing::TempDir;
using testing::writeFile;

class MeasureWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    MeasureWindowTest() {
        auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        windows.Form_99 = &parameters;
        windows.OKBottomDlg = &thresholds;
        form->Timer3Timer();
        form->Timer3Timer();
    }
    ~MeasureWindowTest() override {
        parameters.hide();
        form.reset();
    }

    ScopeState& state() { return engine.state(); }
    QAction* viewItem(const char* name) { return form->findChild<QAction*>(name); }
    CaptureFrame& frame() { return engine.captureBuffers().frame(); }
    // The number of a grid cell ("2.03 V" gives 2.03).
    double value(int row, int column) const {
        return parameters.cell(row, column).split(' ')[0].toDouble();
    }
    ScopeScreen& screen() { return form->screenHost->screen(); }

    void mouse(QEvent::Type type, int x, int y) {
        QWidget* image = form->screenHost->Image1;
        const QPointF at(x, y);
        QMouseEvent event(type, at, image->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    }
    void drag(int fromX, int fromY, int toX, int toY) {
        mouse(QEvent::MouseButtonPress, fromX, fromY);
        mouse(QEvent::MouseMove, (fromX + toX) / 2, (fromY + toY) / 2);
        mouse(QEvent::MouseMove, toX, toY);
        mouse(QEvent::MouseButtonRelease, toX, toY);
    }

    // CH1: 64 .. 192, period 100 samples, 30 % high; CH2: a sine of amplitude 80 counts and
    // period 200 samples around 100, lagging CH1's fundamental by nothing in particular.
    void fillFrame() {
        for (int i = 0; i < kChannelSamples; ++i) {
            frame()[static_cast<size_t>(kCh1Offset + i)] = std::fmod(i + 0.25, 100) < 30 ? 192 : 64;
            frame()[static_cast<size_t>(kCh2Offset + i)] =
                static_cast<int>(std::lround(100 + 80 * std::sin(2 * std::numbers::pi * i / 200)));
        }
    }

    // A right click on the screen image: "Add Text" opens, the annotation goes to (x, y).
    TForm_9& rightClick(int x, int y) {
        QWidget* image = form->screenHost->Image1;
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(image, &event);
        EXPECT_NE(windows.Form_9, nullptr);
        return *windows.Form_9;
    }
    // The leftmost column in [x0, x1) of the text line `line` of an annotation placed at y0
    // that holds the annotation's colour, or -1.
    int firstTextColumn(int x0, int x1, int y0, int line) {
        const uint32_t colour = state().colors.ColorTimeMarker;
        for (int x = x0; x < x1; ++x)
            for (int y = y0 + 13 * line; y < y0 + 13 * (line + 1); ++y)
                if (screen().canvas().pixel(x, y) == colour) return x;
        return -1;
    }

    TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeWindows windows;
    TForm_99 parameters;
    TOKBottomDlg thresholds;
    std::unique_ptr<testing::QuietMainWindow> form;
};

TEST_F(MeasureWindowTest, MarkersDraggedWithTheMouseShowTheirReadouts) {
    ASSERT_EQ(state().display.SpectrumMode, 0);
    QAction* markers = viewItem("Markers1");
    ASSERT_NE(markers, nullptr);
    markers->trigger();
    EXPECT_TRUE(markers->isChecked());
    EXPECT_EQ(state().display.DsoMarkersOn, 1);
    ASSERT_EQ(state().display.TimeDivText, "1ms");

    const ScreenGeometry& g = state().display.geometry;
    const int x0 = g.ScreenX0;
    // Time marker 2 from x0 + 634 to x0 + 116: 100 pixels from marker 1, 2 ms at 1 ms/div.
    drag(g.TimeMarker2X, 150, x0 + 116, 150);
    EXPECT_EQ(g.TimeMarker2X, x0 + 116);
    EXPECT_EQ(state().screen.TimeMarker1Text, "dt: 2.00ms");
    EXPECT_EQ(state().screen.TimeMarker2Text, "1/dt: 500.00Hz");
    // The read-out is on the image under the graticule.
    bool written = false;
    for (int x = x0 + 185; x < x0 + 240; ++x)
        for (int y = g.TextLineY; y < g.TextLineY + 14; ++y)
            written |= screen().canvas().pixel(x, y) == state().colors.ColorTimeMarker;
    EXPECT_TRUE(written);

    // Voltage marker 1 down by one division: 1 V less between the markers.
    const int g1 = state().channels.Ch1GroundLevel;
    drag(x0 + 300, g.VoltMarker1Y, x0 + 300, g.VoltMarker1Y + 32);
    EXPECT_EQ(g.VoltMarker1Y, g.ScreenY0 + 48);
    char expected[80];
    std::snprintf(expected, sizeof expected, "dV: 6.00V  (%.2f) (%.2f)", (g1 - 48) / 32.0,
                  (g1 - 240) / 32.0);
    EXPECT_EQ(state().display.VoltMarkerText, expected);

    markers->trigger();
    EXPECT_EQ(state().display.DsoMarkersOn, 0);
    // Without markers a drag moves nothing.
    drag(x0 + 116, 150, x0 + 400, 150);
    EXPECT_EQ(g.TimeMarker2X, x0 + 116);
}

TEST_F(MeasureWindowTest, ParametersWindowListsBothChannelsAsTheFrameDefinesThem) {
    ASSERT_EQ(state().panel.TimeDiv10ns, 100000);  // 1 ms/div: 125 kHz
    fillFrame();
    form->MoreData1Click();
    ASSERT_TRUE(parameters.isVisible());
    EXPECT_TRUE(form->MoreData1->isChecked());
    parameters.CH1on->click();  // "Select All"
    for (int row : {r::kMean, r::kPhase, r::kFall})
        EXPECT_TRUE(parameters.rowBox(row)->isChecked());

    // CH1 at 1 V/div, 0 V at sample 255 - ground row.
    const double zero1 = 255 - state().channels.Ch1GroundLevel;
    const double k1 = 1.0 / 32;
    EXPECT_NEAR(value(r::kMax, 1), (192 - zero1) * k1, 0.006);
    EXPECT_NEAR(value(r::kMin, 1), (64 - zero1) * k1, 0.006);
    EXPECT_EQ(parameters.cell(r::kPeakToPeak, 1), "4.00 V");
    EXPECT_EQ(parameters.cell(r::kDuty, 1), "30.0 %");
    EXPECT_EQ(parameters.cell(r::kPeriod, 1), "0.800 ms");
    EXPECT_EQ(parameters.cell(r::kFrequency, 1), "1.25 kHz");

    // CH2: sine of 80 counts at its own range.
    const ReadoutScale scale2 = readoutScale(dqu7700Profile(), state().panel.Ch2VoltsDivCode);
    const double k2 = scale2.voltsPerDiv * state().channels.Ch2ProbeFactor / 32;
    EXPECT_NEAR(value(r::kPeakToPeak, 2), 160 * k2, 2 * k2);
    EXPECT_NEAR(value(r::kAcRms, 2), 80 / std::sqrt(2.0) * k2, 0.01);
    EXPECT_NEAR(value(r::kFrequency, 2), 125.0 / 200, 0.01);
    EXPECT_TRUE(parameters.cell(r::kPhase, 1).endsWith(" deg"));
    EXPECT_EQ(parameters.cell(r::kTiming, 0), "Timing:");

    // The copied text carries both columns in grid order.
    const QStringList lines = parameters.CopyClick();
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], " \tCH1\tCH2");
    EXPECT_EQ(lines[4], "Peak-to-Peak:\t4.00 V\t" + parameters.cell(r::kPeakToPeak, 2));
    EXPECT_TRUE(lines[11].startsWith("AC+DC RMS :\t")) << lines[11].toStdString();
    EXPECT_EQ(parameters.Memo1->toPlainText().split('\n'), lines);

    // CH2 off: its column empties and the text carries CH1 alone.
    parameters.CH2M->click();
    EXPECT_EQ(parameters.cell(r::kMax, 2), "");
    EXPECT_EQ(parameters.CopyClick()[0], " \tCH1");
    parameters.CH1M->click();
    EXPECT_TRUE(parameters.CopyClick().isEmpty());

    // "Unselect All" empties the grid; closing the window takes the View item's check off.
    parameters.CH1M->click();
    parameters.GrSpeedButton2->click();
    EXPECT_EQ(parameters.cell(r::kMax, 1), "");
    parameters.SpeedButton29->click();
    EXPECT_FALSE(parameters.isVisible());
    EXPECT_FALSE(form->MoreData1->isChecked());
    EXPECT_TRUE(parameters.CopyClick().isEmpty());
}

// "Get Waveform Parameters" of "Add Text" works while the parameters window is shown: it puts
// the selection's text into the memo and on the screen, CH1 and CH2 in their own columns.
TEST_F(MeasureWindowTest, GetWaveformParametersPutsTheSelectionOnTheScreen) {
    fillFrame();
    TForm_9& addText = rightClick(150, 60);
    ASSERT_TRUE(addText.isVisible());
    EXPECT_FALSE(addText.Parameters->isEnabled());

    form->MoreData1Click();
    EXPECT_TRUE(addText.Parameters->isEnabled());
    parameters.rowBox(r::kPeakToPeak)->click();
    addText.Parameters->click();
    const QString ch2 = parameters.cell(r::kPeakToPeak, 2);
    ASSERT_FALSE(ch2.isEmpty());
    EXPECT_EQ(addText.Memo1->toPlainText(), " \tCH1\tCH2\nPeak-to-Peak:\t4.00 V\t" + ch2 + "\n");
    EXPECT_TRUE(form->dataFilesHost->noteShown());
    EXPECT_TRUE(addText.Button2->isEnabled());
    // The headings and values stand at the note's place, 80 and 140 pixels to its right.
    EXPECT_EQ(firstTextColumn(150, 230, 60, 0), -1);
    EXPECT_NE(firstTextColumn(230, 240, 60, 0), -1);  // "CH1"
    EXPECT_NE(firstTextColumn(290, 300, 60, 0), -1);  // "CH2"
    EXPECT_NE(firstTextColumn(150, 160, 60, 1), -1);  // the label
    EXPECT_NE(firstTextColumn(290, 300, 60, 1), -1);  // CH2's value

    // Closed from its title bar, the parameters window takes the button's use away; shown
    // again from the View menu, it gives it back.
    parameters.close();
    EXPECT_FALSE(addText.Parameters->isEnabled());
    form->MoreData1Click();
    EXPECT_TRUE(addText.Parameters->isEnabled());
    form->MoreData1Click();
    EXPECT_FALSE(addText.Parameters->isEnabled());
}

// A tab starts the next column of the annotation: 80 pixels from its start, then 140. An empty
// cell keeps the cells after it in their columns, as in the parameters' text with one channel's
// value missing.
TEST_F(MeasureWindowTest, AnnotationTabsKeepTheColumnsAligned) {
    TForm_9& addText = rightClick(100, 100);
    addText.Memo1->setPlainText(QStringLiteral("\tB\n\t\tC\nA\tB\tC"));
    addText.GrSpeedButton3->click();
    struct Line {
        int line, from, to;  // the first column of text expected in [from, to)
    };
    for (const Line& l : {Line{0, 180, 190}, Line{1, 240, 250}, Line{2, 100, 110}}) {
        const int first = firstTextColumn(100, 400, 100, l.line);
        EXPECT_GE(first, l.from) << l.line;
        EXPECT_LT(first, l.to) << l.line;
    }
    EXPECT_NE(firstTextColumn(240, 250, 100, 2), -1);  // "C" after two full cells
}

// The circuit analyser reads the phase and the RMS values from the main window.
TEST_F(MeasureWindowTest, PhaseAndRmsServicesReadTheCaptureFrame) {
    for (double shift : {40.0, -40.0}) {
        for (int i = 0; i < kChannelSamples; ++i) {
            const double t = 2 * std::numbers::pi * i / 160;
            frame()[static_cast<size_t>(kCh1Offset + i)] = static_cast<int>(
                std::lround(128 + 70 * std::sin(t + shift * std::numbers::pi / 180)));
            frame()[static_cast<size_t>(kCh2Offset + i)] =
                static_cast<int>(std::lround(128 + 70 * std::sin(t)));
        }
        const PhaseResult phase = form->calculate_phase();
        EXPECT_TRUE(phase.measured);
        EXPECT_NEAR(phase.degrees, shift, 2.0);
    }
    frame().fill(128);
    EXPECT_FALSE(form->calculate_phase().measured);

    for (int i = 0; i < kChannelSamples; ++i)
        frame()[static_cast<size_t>(kCh1Offset + i)] = i % 2 ? 160 : 96;  // +-32 counts
    state().display.ShowRms = 1;
    form->rms_out();
    EXPECT_NEAR(state().display.RmsValue, 1.0, 1e-9);  // one division at 1 V/div
    EXPECT_EQ(state().display.RmsTraceLevel, 128);
}

TEST_F(MeasureWindowTest, ThresholdOptionsChangeTheNextMeasurement) {
    // CH1: trapezoids rising and falling over 20 samples, so the width depends on the level
    // where it is cut.
    for (int i = 0; i < kChannelSamples; ++i) {
        const int k = i % 100;
        const int level = k < 20   ? 64 + 128 * k / 20
                          : k < 40 ? 192
                          : k < 60 ? 192 - 128 * (k - 40) / 20
                                   : 64;
        frame()[static_cast<size_t>(kCh1Offset + i)] = level;
        frame()[static_cast<size_t>(kCh2Offset + i)] = 128;
    }
    form->MoreData1Click();
    parameters.rowBox(r::kPositiveWidth)->click();
    const QString atHalf = parameters.cell(r::kPositiveWidth, 1);
    ASSERT_TRUE(atHalf.endsWith(QStringLiteral(" ms"))) << atHalf.toStdString();
    parameters.GrSpeedButton3->click();
    EXPECT_TRUE(thresholds.isVisible());
    EXPECT_EQ(thresholds.ComboBox3->currentIndex(), 5);
    thresholds.ComboBox3->setCurrentIndex(1);
    EXPECT_EQ(state().display.Ch1WidthThreshold, 1);
    thresholds.hide();
    // Cut lower on the slopes, the pulses are wider; the grid follows at the next measurement.
    EXPECT_EQ(parameters.cell(r::kPositiveWidth, 1), atHalf);
    form->measure();
    const QString atTenth = parameters.cell(r::kPositiveWidth, 1);
    EXPECT_GT(atTenth.section(QLatin1Char(' '), 0, 0).toDouble(),
              atHalf.section(QLatin1Char(' '), 0, 0).toDouble() + 0.05)
        << atHalf.toStdString() << " " << atTenth.toStdString();
    // A hidden window is not measured.
    parameters.hide();
    frame().fill(128);
    form->measure();
    EXPECT_EQ(parameters.cell(r::kPositiveWidth, 1), atTenth);
}

// "Help" opens the oscilloscope's help file from the program's "Info" folder, by absolute
// path; a missing file is named in a message.
TEST_F(MeasureWindowTest, HelpOpensTheOscilloscopesHelpFile) {
    form->MoreData1Click();
    ASSERT_TRUE(parameters.GrSpeedButton1->isEnabled());
    std::vector<std::filesystem::path> opened;
    std::vector<QString> messages;
    form->imagesHost->openDocument = [&opened](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    };
    form->imagesHost->message = [&messages](const QString& text) { messages.push_back(text); };
    const auto info = state().folders.ProgramDir / "Info";
    parameters.GrSpeedButton1->click();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("DSO7700.chm")));
    std::filesystem::create_directories(info);
    std::ofstream(info / "DSO7700.chm") << "help";
    parameters.GrSpeedButton1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].is_absolute());
    EXPECT_EQ(opened[0].filename(), "DSO7700.chm");
}

TEST_F(MeasureWindowTest, SpectrumScreenShowsItsSpanLabel) {
    ASSERT_NE(form->spectrumHost, nullptr);
    form->spectrumHost->fft1->click();
    ASSERT_EQ(state().display.SpectrumMode, 1);
    EXPECT_FALSE(state().screen.SpanText.empty());
    EXPECT_EQ(state().screen.SpanText, spanLabel(state().panel.TimeDiv10ns));
    const int x0 = state().display.geometry.ScreenX0;
    bool drawn = false;
    for (int x = x0 + 592; x < x0 + 650; ++x)
        for (int y = 3; y < 16; ++y)
            drawn |= screen().canvas().pixel(x, y) == state().colors.ColorTimeMarker;
    EXPECT_TRUE(drawn);
    // The spectrum-marker items are enabled only here.
    EXPECT_TRUE(viewItem("MarkersFFT1")->isEnabled());
    EXPECT_FALSE(viewItem("Markers1")->isEnabled());
    viewItem("MarkersFFTdBf1")->trigger();
    EXPECT_EQ(state().screen.FftLevelMarkerText, "dV: 70.00dB");  // 224 px apart
    form->spectrumHost->SpeedButton22->click();
    EXPECT_TRUE(viewItem("Markers1")->isEnabled());
}

}  // namespace
}  // namespace vaskoria
