// Settings snapshots through the real main window, headless: the generator panel, the markers,
// the read-out switches and the circuit analyser's V Range come back from "Recall Settings..."
// as they were at "Save Settings...". Also the "Transparent text" annotation on the screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/screen_widget.h"
#include "engine/core/ini_text.h"
#include "engine/core/model_profile.h"
#include "engine/core/settings_snapshot.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/generator_panel.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/more_functions_dialog.h"
#include "platform/core/no_device_link.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// Every "section/key" of a snapshot file with its value.
std::map<std::string, std::string> keysOf(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::string section;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[')) {
            section = line.substr(1, line.find(']') - 1);
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return keys;
}

class SnapshotWindowsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    SnapshotWindowsTest() {
        windows.Form12 = &warnings;
        windows.Bode_plot = bode.get();
        windows.BtnBottomDlg1_fgen = &moreFunctions;
        windows.Form1_rec = &recorderWindow;
        windows.form_9rec = &recorderAddText;
        windows.Form5_rec = &recorderFileError;
        windows.AboutBox_rec = &recorderAbout;
        std::filesystem::create_directories(dir.path() / "config");
        testing::writeFile(dir.path() / "config" / "Oskira.ini", "[Hardware]\nDemoMode=1\n");
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->connectRecorder();
        host().chooseFile = [this](const FileDialogRequest&) {
            return QString::fromStdString(file.string());
        };
        host().fileError = [this](const QString& text) { errors << text; };
        form->Timer3Timer();
        form->Timer3Timer();
    }
    ~SnapshotWindowsTest() override {
        recorderWindow.FastTimer1->stop();
        form.reset();
    }

    DataFilesHost& host() { return *form->dataFilesHost; }
    TForm1_fgen& panel() { return *windows.Form1_fgen; }
    const GeneratorState& gen() { return panel().core().state(); }
    ScreenHost& screen() { return *form->screenHost; }
    // The generator panel as a user sets it: range, waveform, duty cycle, offset, and the
    // frequency and amplitude as the circuit analyser and the generator link set them.
    void setGenerator(int rangeCode, QToolButton* wave, int duty, int offset, double frequency,
                      double amplitude) {
        panel().rangeButtons[rangeCode]->click();
        if (!wave->isChecked()) wave->click();
        panel().TrackBar4->setValue(duty);
        panel().TrackBar2->setValue(offset);
        panel().set_fg({frequency, 0.0, amplitude});
    }

    TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TBtnBottomDlg1_fgen moreFunctions;
    std::unique_ptr<TBode_plot> bode = std::make_unique<TBode_plot>();
    TForm1_rec recorderWindow;
    Tform_9rec recorderAddText;
    TForm5_rec recorderFileError;
    TAboutBox_rec recorderAbout;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    std::filesystem::path file = dir.path() / "all.set";
    QStringList errors;
};

TEST_F(SnapshotWindowsTest, GeneratorMarkersReadoutsAndCircuitAnalyserComeBack) {
    form->SpeedButton26->click();  // "Circuit Analyzer": opens the analyser and the panel
    ASSERT_NE(windows.Form1_fgen, nullptr);
    ASSERT_EQ(engine.state().lifecycle.GeneratorCreated, 1);
    auto& d = engine.state().display;

    setGenerator(4, panel().SpeedButton11, 250, 100, 55.0, 3.0);  // "100" range, square
    engine.frontPanel().rangeClick(1, 5);                         // CH1 50mV/div
    screen().Markers1->trigger();
    screen().RMSCalculation1->trigger();
    form->SampleRate1->trigger();
    ASSERT_EQ(d.DsoMarkersOn, 1);
    ASSERT_EQ(d.ShowRms, 1);
    ASSERT_EQ(d.ShowSampleRate, 1);
    ASSERT_EQ(d.ShowDbm, 0);
    host().SaveSettings1->trigger();

    const IniText saved(testing::readFile(file));
    EXPECT_EQ(saved.get("Device", "Generator"), "1");
    EXPECT_EQ(saved.get("Freq", "100Hz"), "1");
    EXPECT_EQ(saved.get("Wave", "Square"), "1");
    EXPECT_EQ(saved.get("Signal", "Symmetry"), "250");
    EXPECT_EQ(saved.get("Signal", "Offset"), "100");
    EXPECT_EQ(saved.get("Signal", "Frequency"), "55");
    EXPECT_EQ(saved.get("Signal", "Amplitude"), "3");
    EXPECT_EQ(saved.get("DSO_Markers", "Markers_1"), "1");
    EXPECT_EQ(saved.get("View", "RMS_Value"), "1");
    EXPECT_EQ(saved.get("View", "Sample_Rate"), "1");

    setGenerator(6, panel().SpeedButton10, 500, 127, 8.0, 5.0);  // "10k" range, sine
    engine.frontPanel().rangeClick(1, 1);                        // CH1 1V/div
    screen().Markers1->trigger();
    screen().RMSCalculation1->trigger();
    screen().dBmValue1->trigger();
    form->SampleRate1->trigger();
    ASSERT_TRUE(bode->vRangeButtons[1]->isChecked());

    host().RecallSettings1->trigger();
    EXPECT_TRUE(panel().rangeButtons[4]->isChecked());
    EXPECT_FALSE(panel().rangeButtons[6]->isChecked());
    EXPECT_EQ(gen().GenRangeCode, 4);
    EXPECT_TRUE(panel().SpeedButton11->isChecked());
    EXPECT_FALSE(panel().SpeedButton10->isChecked());
    EXPECT_EQ(gen().GenWaveform, 2);
    EXPECT_EQ(panel().TrackBar4->value(), 250);
    EXPECT_EQ(gen().GenDutyPerMille, 250);
    EXPECT_EQ(panel().TrackBar2->value(), 100);
    EXPECT_EQ(gen().GenOffsetCode, 155);
    EXPECT_DOUBLE_EQ(gen().GenFrequency[0], 55.0);
    EXPECT_DOUBLE_EQ(gen().GenAmplitudeVpp, 3.0);
    EXPECT_EQ(d.DsoMarkersOn, 1);
    EXPECT_TRUE(screen().Markers1->isChecked());
    EXPECT_EQ(d.ShowRms, 1);
    EXPECT_TRUE(screen().RMSCalculation1->isChecked());
    EXPECT_EQ(d.ShowDbm, 0);
    EXPECT_EQ(d.ShowSampleRate, 1);
    EXPECT_TRUE(form->SampleRate1->isChecked());
    EXPECT_TRUE(bode->vRangeButtons[5]->isChecked());  // the analyser follows CH1's range
    EXPECT_FALSE(bode->vRangeButtons[1]->isChecked());
}

// Every key of the format: saved from the window as it starts, saved again after a user changed
// the panel, the menus and the spectrum options; each file recalled into the window set the
// other way and saved again gives the same file.
TEST_F(SnapshotWindowsTest, EveryKeyRoundTripsThroughTheWindow) {
    form->SpeedButton25->click();  // the generator panel exists in both files
    setGenerator(6, panel().SpeedButton10, 500, 127, 8.0, 5.0);
    const auto first = dir.path() / "first.set";
    const auto second = dir.path() / "second.set";
    const auto save = [this](const std::filesystem::path& to) {
        file = to;
        host().SaveSettings1->trigger();
        return keysOf(testing::readFile(to));
    };
    const auto recall = [this](const std::filesystem::path& from) {
        file = from;
        host().RecallSettings1->trigger();
    };
    const auto item = [this](const char* name) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    const auto button = [this](const char* name) {
        auto* b = form->findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    const auto before = save(first);

    auto& front = engine.frontPanel();
    for (const char* name :
         {"SpeedButton05ms", "x101", "SpeedButton50mv1", "SpeedButton29", "SpeedButton__ac2",
          "SpeedButton7", "SpeedButton4", "SpeedButton6", "CH2on", "SpeedButton005us"})
        front.press(name);
    front.move("TrackBar3", 200);
    front.move("TrackBar1", -40);
    engine.acquisition().N161Click();
    form->spectrumHost->fft1->click();  // the spectrum's items and buttons
    for (const char* name : {"Hamming1", "Average1", "MarkersFFTdBf1"}) item(name)->trigger();
    button("SpeedButtonLog")->click();
    button("SpeedButtonZoom4")->click();
    form->spectrumHost->SpeedButton22->click();
    for (const char* name :
         {"Markers1", "InvertCH11", "XYplot1", "RMSCalculation1", "dBmValue1", "DotJoin1"})
        item(name)->trigger();
    setGenerator(4, panel().SpeedButton11, 250, 100, 55.0, 3.0);
    const auto after = save(second);

    ASSERT_EQ(before.size(), after.size());
    EXPECT_GT(before.size(), 190u);
    int differing = 0;
    for (const auto& [key, value] : before) differing += after.at(key) != value;
    EXPECT_GT(differing, 30);
    EXPECT_EQ(after.at("Math/XY_Plot"), "1");
    EXPECT_EQ(after.at("FFT_Options/Average"), "1");

    for (const auto& [from, expected] :
         {std::pair{first, before}, std::pair{second, after}, std::pair{first, before}}) {
        recall(from);
        const auto again = save(dir.path() / "again.set");
        for (const auto& [key, value] : expected)
            EXPECT_EQ(again.at(key), value) << key << " recalled from " << from.filename();
    }
    EXPECT_FALSE(item("XYplot1")->isChecked());
}

// Each handler a recall can press is one the real windows have (the recorder and the generator
// panel open); a name no window has is reported once.
TEST_F(SnapshotWindowsTest, EveryHandlerOfTheRecallIsPressedThroughTheWindows) {
    form->SpeedButton25->click();
    ASSERT_NE(form->recorderWindow(), nullptr);
    // A note a handler shows (the one of "Vector Average") is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(0);
    for (const std::string& handler : snapshotWindowHandlers(engine.profile()))
        EXPECT_TRUE(host().pressHandler(handler)) << handler;
    answer.stop();

    static QStringList warnings;
    warnings.clear();
    const auto previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) warnings << text;
        });
    host().pressOrReport("NoSuchItem1Click");
    host().pressOrReport("NoSuchItem1Click");
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("NoSuchItem1Click")));
}

// A recall passes through the other views (the recorder, the spectrum analyser, back to the
// oscilloscope) and ends in the view the snapshot stored, with the spectrum options it stored,
// from the menu and from the command line alike.
TEST_F(SnapshotWindowsTest, ARecallPassesThroughTheViewsAndEndsInTheStoredOne) {
    QTimer answer;  // the note "Vector Average" shows is answered at once
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(0);
    const auto item = [this](const char* name) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    const auto snapshot = [this](int on) {
        const std::string v = on ? "1" : "0";
        testing::writeFile(file, "[Device]\r\nFFT=" + v + "\r\n[FFT_Options]\r\nVectorAverage=" +
                                     v + "\r\n[FFT_Markers]\r\nMarkers_1=" + v + "\r\n");
    };
    const auto& d = engine.state().display;
    for (const bool commandLine : {false, true}) {
        snapshot(1);
        if (commandLine)
            host().RecallSettings2(file.string());
        else
            host().RecallSettings1->trigger();
        EXPECT_EQ(d.SpectrumMode, 1) << commandLine;
        EXPECT_EQ(d.FftVectorAverage, 1) << commandLine;
        EXPECT_TRUE(item("VectorAverage1")->isChecked()) << commandLine;
        EXPECT_EQ(d.FftMarkerChoice, FftMarkerItem::Level) << commandLine;
        EXPECT_TRUE(item("MarkersFFT1")->isChecked()) << commandLine;
        EXPECT_FALSE(recorderWindow.isVisible()) << commandLine;

        snapshot(0);
        host().RecallSettings1->trigger();
        EXPECT_EQ(d.SpectrumMode, 0) << commandLine;
        EXPECT_EQ(d.FftVectorAverage, 0) << commandLine;
        EXPECT_FALSE(item("MarkersFFT1")->isChecked()) << commandLine;
    }
    answer.stop();
}

TEST_F(SnapshotWindowsTest, BadGeneratorValuesTakeTheirDefaultsAndTheRecallCarriesOn) {
    form->SpeedButton25->click();  // "Function Generator"
    ASSERT_NE(windows.Form1_fgen, nullptr);
    setGenerator(4, panel().SpeedButton11, 300, 90, 20.0, 2.0);
    testing::writeFile(file,
                       "[Device]\r\nGenerator=1\r\n[Freq]\r\n10kHz=1\r\n[Wave]\r\nTriangle=x\r\n"
                       "[Signal]\r\nSymmetry=lots\r\nFrequency=fast\r\nAmplitude=2,5\r\n"
                       "Offset=99999\r\n[CH2]\r\n5mV=1\r\n");
    host().RecallSettings1->trigger();
    EXPECT_EQ(gen().GenRangeCode, 6);
    EXPECT_TRUE(panel().SpeedButton11->isChecked());  // a bad key leaves the button as it is
    EXPECT_EQ(panel().TrackBar4->value(), 300);
    EXPECT_DOUBLE_EQ(gen().GenFrequency[0], 1000.0);  // the default, within the 10k range
    EXPECT_DOUBLE_EQ(gen().GenAmplitudeVpp, 2.5);
    EXPECT_EQ(panel().TrackBar2->value(), 255);  // the slider's end
    EXPECT_TRUE(engine.frontPanel().controls().down("SpeedButton5mv2"));
}

TEST_F(SnapshotWindowsTest, ASnapshotWithoutTheGeneratorLeavesAnOpenPanelAlone) {
    host().SaveSettings1->trigger();  // the panel has never been opened
    EXPECT_FALSE(IniText(testing::readFile(file)).get("Freq", "1kHz").has_value());
    form->SpeedButton25->click();
    setGenerator(6, panel().SpeedButton12, 400, 60, 7.0, 4.0);
    host().RecallSettings1->trigger();
    EXPECT_EQ(gen().GenRangeCode, 6);
    EXPECT_TRUE(panel().SpeedButton12->isChecked());
    EXPECT_EQ(panel().TrackBar4->value(), 400);
    EXPECT_DOUBLE_EQ(gen().GenAmplitudeVpp, 4.0);
}

// "Transparent text" leaves the grid between the letters; a data file whose block says "0"
// brings the text back opaque.
TEST_F(SnapshotWindowsTest, TransparentAnnotationKeepsTheScreenBetweenItsLetters) {
    const auto& canvas = screen().screen().canvas();
    const uint32_t background = engine.state().colors.ColorBackground;
    const int x = engine.state().display.geometry.ScreenX0 + 50 * 4;  // on a grid line
    const int y = engine.state().display.geometry.ScreenY0 + 60;
    // Pixels of the text's rows that are neither background nor text colour: the grid.
    const auto gridUnderText = [&] {
        int n = 0;
        for (int row = y; row < y + 10; ++row)
            n += canvas.pixel(x, row) != background &&
                 canvas.pixel(x, row) != engine.state().colors.ColorTimeMarker;
        return n;
    };
    const int gridBefore = gridUnderText();
    ASSERT_GT(gridBefore, 0);

    QMouseEvent click(QEvent::MouseButtonPress, QPointF(x - 3, y), QPointF(x - 3, y),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(screen().Image1, &click);
    ASSERT_NE(windows.Form_9, nullptr);
    windows.Form_9->Memo1->setPlainText(QStringLiteral("      ."));  // blanks over the grid
    windows.Form_9->GrSpeedButton3->click();
    EXPECT_LT(gridUnderText(), gridBefore) << "opaque text covers the grid";

    windows.Form_9->CheckBox1->click();
    EXPECT_TRUE(host().note().transparent);
    const int transparentGrid = gridUnderText();
    EXPECT_GT(transparentGrid, 0);

    // A data file saved now and read back with "0" in its block: the box is unticked.
    auto& acq = engine.state().acquisition;  // the capture's texts, as a capture leaves them
    acq.FrameTimeDivText = "1ms";
    acq.FrameCh1VoltsDivText = "1V";
    acq.FrameCh2VoltsDivText = "0.5V";
    file = dir.path() / "d.txt";
    form->SaveDSOData1->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(' ')).toStdString();
    std::string text = testing::readFile(file);
    const std::string block =
        "\r\nCOMMENT\r\n1\r\n" + std::to_string(x - 3) + "\r\n" + std::to_string(y) + "\r\n";
    const auto at = text.find(block + "1\r\n");
    ASSERT_NE(at, std::string::npos);
    text[at + block.size()] = '0';
    testing::writeFile(file, text);
    host().OpenData1->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(windows.Form_9->CheckBox1->isChecked());
    EXPECT_FALSE(host().note().transparent);
    EXPECT_EQ(gridUnderText(), 0);

    windows.Form_9->CheckBox1->click();  // and ticked again: the grid shows through once more
    EXPECT_EQ(gridUnderText(), transparentGrid);
}

}  // namespace
}  // namespace vaskoria
