// The transient recorder through the real windows in demo mode: the oscilloscope window opens
// it and gets its own settings back, the recorder records demo traces, saves them, opens them
// again with their annotation, pages through a long file, and rejects what is no data file.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/control_ids.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/core/no_device_link.h"
#include "platform/ui/qt_event_pump.h"
#include "recorder/core/recorder_file.h"
#include "recorder/core/recorder_file_output.h"
#include "recorder/core/recorder_file_profile.h"
#include "recorder/render/recorder_screen.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_screen_widget.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
using testing::writeFile;

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

class RecorderWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    RecorderWindow() {
        windows.Form12 = &warnings;
        windows.Form1_rec = &recorderWindow;
        windows.form_9rec = &addText;
        windows.Form5_rec = &fileError;
        windows.AboutBox_rec = &about;
        std::filesystem::create_directories(dir.path() / "config");
        writeFile(dir.path() / "config" / "Oskira.ini", "[Hardware]\nDemoMode=1\n");
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        // As the program does: the recorder is connected once its windows exist, before the
        // start-up stages run.
        form->connectRecorder();
        form->Timer3Timer();
        form->Timer3Timer();
        rec = &recorderWindow;
        rec->showMessageHook = [this](const QString& text) { messages.push_back(text); };
        rec->chooseFile = [this](TForm1_rec::FileChoice) { return chosen; };
    }
    ~RecorderWindow() override {
        if (rec->SpeedButtonRun->isChecked()) rec->SpeedButtonRun->click();
        rec->FastTimer1->stop();
    }

    ScopeState& scope() { return engine.state(); }
    recorder::RecorderState& state() { return rec->state(); }

    // Records demo samples until at least `samples` were taken.
    void recordDemo(int samples) {
        rec->SpeedButtonRun->click();
        ASSERT_TRUE(rec->FastTimer1->isActive());
        ASSERT_TRUE(pump.waitUntil([&] { return state().SampleIndex >= samples; }, 10s));
        rec->SpeedButtonRun->click();
        ASSERT_EQ(state().RecStopped, 1);
    }

    std::vector<TracePoint> storedTrace(int channel) {
        const auto& m = rec->view().screen().model();
        return recorder::storedTrace(m.channel(channel).entries, m.traceEnd, m.xScale,
                                     m.scrollOffset, m.channel(channel).shift, m.stopped,
                                     rec->view().screen().geometry());
    }

    int pixelsOf(uint32_t colour) {
        const QImage& image = rec->view().screen().image();
        int n = 0;
        for (int y = 20; y <= 276; ++y)
            for (int x = 16; x <= 656; ++x) n += image.pixel(x, y) == toPixel(colour);
        return n;
    }

    TempDir dir;
    NoDeviceLink link;
    QtEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TForm1_rec recorderWindow;
    Tform_9rec addText;
    TForm5_rec fileError;
    TAboutBox_rec about;
    TForm10 big;  // the big-screen pair, given to the program by the tests that use it
    TForm11 strip;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    TForm1_rec* rec = nullptr;
    std::filesystem::path chosen;
    std::vector<QString> messages;
};

TEST_F(RecorderWindow, OpensWithItsOwnSettingsAndReturnsTheOscilloscopeAsItWas) {
    form->show();
    // The oscilloscope at 2 V, AC on CH1, in its own time base.
    auto& panel = engine.frontPanel();
    panel.press("SpeedButton28");
    panel.couplingClick(1, PanelCoupling::Ac);
    const auto before = scope().panel;
    ASSERT_NE(before.Ch1VoltsDivCode, 27);

    form->SpeedButton27->click();
    EXPECT_TRUE(rec->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(rec->SpeedButton6->isChecked());
    // The recorder's own 1 V and DC reached the oscilloscope's state.
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 27);
    EXPECT_EQ(scope().panel.Ch1AcCoupling, 0);

    recordDemo(30);
    rec->SpeedButton5->click();
    EXPECT_FALSE(rec->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scope().lifecycle.SwitchingMode, 1);
    EXPECT_EQ(scope().panel.TimeBaseCode, before.TimeBaseCode);
    EXPECT_EQ(scope().panel.TriggerOffCode, before.TriggerOffCode);
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, before.Ch1VoltsDivCode);
    EXPECT_EQ(scope().panel.Ch2VoltsDivCode, before.Ch2VoltsDivCode);
    EXPECT_EQ(scope().panel.Ch1AcCoupling, before.Ch1AcCoupling);
    EXPECT_TRUE(panel.controls().down(control::kOscilloscope));

    // The recorder kept its own choice for the next opening.
    form->SpeedButton27->click();
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 27);
    EXPECT_EQ(scope().lifecycle.SwitchingMode, 0);
    rec->SpeedButton7->click();
    EXPECT_TRUE(panel.controls().down(control::kSpectrumAnalyzer));
    EXPECT_EQ(scope().display.SpectrumMode, 1);
    EXPECT_TRUE(form->isVisible());
}

// Handing back to the oscilloscope brings the big screen back 100 ms after the main window,
// when it was on.
TEST_F(RecorderWindow, TheReturnBringsBackTheBigScreenWhenItWasOn) {
    windows.Form10 = &big;
    windows.Form11 = &strip;
    form->show();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        scope().display.BigScreenOn = on ? 1 : 0;
        form->SpeedButton27->click();
        rec->SpeedButton5->click();
        const BigScreenHost* host = form->bigScreenHost;
        EXPECT_EQ(host && host->Timer7->isActive(), on);
        if (on) {
            ASSERT_NE(host, nullptr);
            ASSERT_TRUE(pump.waitUntil([&] { return big.isVisible(); }, 5s));
            EXPECT_FALSE(host->Timer7->isActive());
        }
    }
    big.hide();
    strip.hide();
}

// While the recorder is open the generator panel's "&Bode Plotter" and "&Hide Oscilloscope"
// are disabled; the return to the oscilloscope enables them again.
TEST_F(RecorderWindow, TheGeneratorPanelsAnalyserItemsWaitForTheRecorder) {
    form->show();
    form->SpeedButton27->click();
    rec->SpeedButton3->click();  // "Function Generator" from the recorder
    ASSERT_EQ(scope().lifecycle.GeneratorCreated, 1);
    TForm1_fgen* panel = form->generatorHost().window();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->BodePlot1->isEnabled());
    EXPECT_FALSE(panel->HideOscilloscope1->isEnabled());
    rec->SpeedButton5->click();
    EXPECT_TRUE(panel->BodePlot1->isEnabled());
    EXPECT_TRUE(panel->HideOscilloscope1->isEnabled());
    panel->hide();
}

TEST_F(RecorderWindow, TheCloseBoxEndsTheProgram) {
    form->show();
    form->SpeedButton27->click();
    rec->SpeedButtonRun->click();
    ASSERT_EQ(state().RecStopped, 0);
    rec->close();  // the recording stops first, then the main window closes
    EXPECT_EQ(state().RecStopped, 1);
    EXPECT_FALSE(rec->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scope().lifecycle.RunningFlag, 0);
}

TEST_F(RecorderWindow, LocksWhileRecordingAndDrawsTheRecordAtTheStop) {
    form->SpeedButton27->click();
    rec->SpeedButtonRun->click();
    EXPECT_FALSE(rec->GroupBox2->isEnabled());
    EXPECT_FALSE(rec->SpeedButtonSingle->isEnabled());
    EXPECT_FALSE(rec->OpenData1->isEnabled());
    EXPECT_FALSE(rec->View1->menuAction()->isEnabled());
    EXPECT_TRUE(rec->GroupBox1->isEnabled());
    EXPECT_TRUE(rec->SpeedButton5->isEnabled());
    EXPECT_EQ(rec->Label3->text(), QStringLiteral("Recording"));
    EXPECT_TRUE(rec->view().screen().overlayActive());
    ASSERT_TRUE(pump.waitUntil([&] { return state().SampleIndex >= 40; }, 10s));
    // The window shows the live traces, also when it paints again.
    const uint32_t ch1Ink = toPixel(rec->view().screen().colours().channel[0]);
    const auto liveInk = [&] {
        const QImage shown = rec->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 20; y < 277; ++y)
            for (int x = 17; x < 100; ++x) n += shown.pixel(x, y) == ch1Ink;
        return n;
    };
    EXPECT_GT(liveInk(), 10);
    rec->Image1->repaint();
    EXPECT_GT(liveInk(), 10);
    rec->SpeedButtonRun->click();
    EXPECT_TRUE(rec->GroupBox2->isEnabled());
    EXPECT_EQ(rec->Label3->text(), QStringLiteral("    Stopped"));
    EXPECT_FALSE(rec->view().screen().overlayActive());
    EXPECT_EQ(state().TraceEnd, state().SampleIndex - 1);
    // The stored traces are on the image: not-xor with the channel's pen gives the channel's
    // colour on the background.
    EXPECT_GT(pixelsOf(rec->view().screen().colours().channel[0]), 10);
    rec->File1Click();
    EXPECT_TRUE(rec->N1->isEnabled());
}

TEST_F(RecorderWindow, SavesOpensAgainWithTheAnnotationAndRejectsOtherFiles) {
    form->SpeedButton27->click();
    recordDemo(60);
    const int taken = state().SampleIndex;
    const std::vector<uint8_t> ch1(state().RecCh1Samples.begin(),
                                   state().RecCh1Samples.begin() + taken - 1);

    // Add Text: two lines at a right-clicked place.
    rec->Image1->rightDown(200, 120);
    EXPECT_TRUE(addText.isVisible());
    addText.Memo1->setPlainText(QStringLiteral("Pump on\nValve 2"));
    addText.Button1->click();
    EXPECT_EQ(state().RecNoteShown, 1);
    EXPECT_TRUE(addText.Button2->isEnabled());

    chosen = dir.path() / "run1.txt";
    rec->N1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    const auto text = lines(chosen);
    // The rows of the samples taken, then the annotation: no row for a sample never taken.
    const size_t comment = 12 + taken - 1;
    ASSERT_GE(text.size(), comment + 7u);
    EXPECT_EQ(text[4], "100 = 1s");
    EXPECT_EQ(text[7], "CH1:  32 = 1V");
    EXPECT_EQ(text[12], "1\t" + std::to_string(255 - ch1[0]) + "\t" +
                            std::to_string(255 - state().RecCh2Samples[0]));
    EXPECT_EQ(text[comment - 1].substr(0, 3), std::to_string(taken - 1) + "\t");
    EXPECT_EQ(text[comment], "COMMENT");
    EXPECT_EQ(text[comment + 1], "2");
    EXPECT_EQ(text[comment + 2], "200");
    EXPECT_EQ(text[comment + 3], "120");
    EXPECT_EQ(text[comment + 5], "Pump on");
    EXPECT_EQ(text[comment + 6], "Valve 2");

    // Change what is shown, then open the file again.
    rec->rangeButtons[0][0]->click();  // 2 V
    addText.Button2->click();
    state().RecCh1Samples.fill(255);
    rec->OpenData1->trigger();
    EXPECT_FALSE(fileError.isVisible());
    EXPECT_EQ(state().controls.RangeRow[0], 1);  // 1 V again
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 27);
    EXPECT_EQ(state().RecNoteShown, 1);
    EXPECT_EQ(addText.Memo1->toPlainText(), QStringLiteral("Pump on\nValve 2"));
    EXPECT_EQ(state().Note.x, 200);
    for (int i = 0; i < taken - 1; ++i) ASSERT_EQ(state().RecCh1Samples[i], ch1[i]) << i;
    EXPECT_EQ(state().RecCh1Samples[taken], 255);
    EXPECT_EQ(state().TraceEnd, taken - 1);
    EXPECT_EQ(rec->windowTitle(), QStringLiteral("Transient Recorder - run1.txt"));
    EXPECT_FALSE(rec->SpeedButton2->isEnabled());

    // A file without volts/div on line 8 is refused and changes nothing.
    std::string bad;
    for (const auto& line : text) bad += line + "\r\n";
    bad.replace(bad.find("CH1:  32 = 1V"), 13, "CH1:  32 = ??");
    chosen = dir.path() / "bad.txt";
    writeFile(chosen, bad);
    rec->rangeButtons[0][0]->click();
    const auto record = state().RecCh1Samples;
    rec->OpenData1->trigger();
    EXPECT_TRUE(fileError.isVisible());
    EXPECT_EQ(fileError.Label1->text(),
              QStringLiteral("bad.txt  is not a valid Rekora data file."));
    EXPECT_EQ(state().controls.RangeRow[0], 0);
    EXPECT_EQ(state().RecCh1Samples, record);
    fileError.BitBtn1->click();
    EXPECT_FALSE(fileError.isVisible());
}

TEST_F(RecorderWindow, PagesThroughALongAutosaveFile) {
    // An autosave file of 5000 rows; row r holds the CH1 entry r mod 200.
    const recorder::RecordedSettings settings{"1.1.2026\t10:00:00", {}, "1s", {"1V", "1V", {}, {}}};
    recorder::RecorderFileWriter writer(recorder::masterRecorderProfile(), settings);
    std::string file = writer.autosaveHeader();
    for (int row = 0; row < 5000; ++row)
        writer.appendRow(file, row, {static_cast<uint8_t>(row % 200), 255, 0, 0});
    file += writer.autosaveTrailer("1.1.2026\t10:01:00", {});
    chosen = dir.path() / "long.txt";
    writeFile(chosen, file);

    form->SpeedButton27->click();
    rec->OpenData1->trigger();
    const auto ch1 = [&](int i) { return static_cast<int>(state().RecCh1Samples[i]); };
    EXPECT_EQ(ch1(0), 0);
    EXPECT_EQ(ch1(1999), 1999 % 200);
    EXPECT_TRUE(rec->SpeedButton2->isEnabled());
    EXPECT_FALSE(rec->SpeedButton1->isEnabled());

    rec->SpeedButton2->click();
    EXPECT_EQ(ch1(0), 2000 % 200);
    EXPECT_EQ(ch1(1999), 3999 % 200);
    EXPECT_TRUE(rec->SpeedButton2->isEnabled());
    rec->SpeedButton2->click();
    EXPECT_EQ(ch1(999), 4999 % 200);
    EXPECT_EQ(ch1(1000), 255);
    EXPECT_FALSE(rec->SpeedButton2->isEnabled());
    EXPECT_TRUE(rec->SpeedButton1->isEnabled());
    rec->SpeedButton1->click();
    EXPECT_EQ(ch1(0), 2000 % 200);
    EXPECT_EQ(ch1(1999), 3999 % 200);
}

TEST_F(RecorderWindow, AutosaveWritesEverySampleAndTheMissingHelpFileIsNamed) {
    form->SpeedButton27->click();
    chosen = dir.path() / "auto.txt";
    rec->N2->trigger();
    EXPECT_EQ(state().AutoSaveOn, 1);
    recordDemo(20);
    EXPECT_EQ(state().AutoSaveOn, 0);
    const auto text = lines(chosen);
    ASSERT_GT(text.size(), 13u);
    EXPECT_EQ(text[0], "");
    EXPECT_EQ(text[12].substr(0, 2), "0\t");
    // One row per sample taken, then the trailer.
    const auto rows = std::count_if(text.begin() + 12, text.end(), [](const std::string& l) {
        return !l.empty() && std::isdigit(static_cast<unsigned char>(l[0]));
    });
    EXPECT_EQ(rows, state().RowCount);
    EXPECT_EQ(text[text.size() - 1].substr(0, 7), "STOP:  ");

    rec->Help2->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].indexOf(QStringLiteral("REC7700.chm")), -1);
    EXPECT_NE(messages[0].indexOf(QStringLiteral("was not found")), -1);
}

TEST_F(RecorderWindow, ChannelViewAndPositionControlsActOnTheStoppedRecord) {
    form->SpeedButton27->click();
    recordDemo(200);
    const uint32_t ch1 = rec->view().screen().colours().channel[0];
    const int shown = pixelsOf(ch1);
    ASSERT_GT(shown, 50);

    // CH1 off: its trace, text and digit go, its label greys; on again: all back.
    rec->onButtons[0]->click();
    EXPECT_EQ(state().RecCh1On, 0);
    EXPECT_LT(pixelsOf(ch1), 5);
    EXPECT_EQ(rec->LabelCh1->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    rec->onButtons[0]->click();
    EXPECT_EQ(pixelsOf(ch1), shown);

    // The stopped record follows its position slider, 2 pixels a step.
    const auto before = storedTrace(1);
    rec->positionSliders[0]->setValue(rec->positionSliders[0]->value() - 10);
    EXPECT_EQ(state().RecCh1Shift, 10);
    const auto after = storedTrace(1);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[10].y - after[10].y, std::min(20, before[10].y - 20));

    // Markers "dV && t": the time of the second marker from the start of the record.
    rec->Markers1->trigger();
    EXPECT_EQ(state().RecMarkersOn, 1);
    EXPECT_TRUE(rec->view().screen().timeMarkerText().startsWith(QStringLiteral("t: ")));
    rec->MarkersVdt1->trigger();
    EXPECT_FALSE(rec->Markers1->isChecked());
    EXPECT_TRUE(rec->view().screen().timeMarkerText().startsWith(QStringLiteral("dt: ")));

    // Bright grid: the stored choice follows the item.
    const bool bright = scope().flags.BrightGridRec != 0;
    rec->BrightGrid1->trigger();
    EXPECT_EQ(scope().flags.BrightGridRec != 0, !bright);
    EXPECT_EQ(rec->view().screen().brightGrid(), !bright);
}

// After a stopped recording a record is on screen and follows the position sliders; a record
// opened from a file does not, and it ends where its recording stopped, also in a file of the
// older layout that filled the page with rows of "0".
TEST_F(RecorderWindow, AnOpenedRecordEndsWhereItStoppedAndStaysPut) {
    form->SpeedButton27->click();
    recordDemo(60);
    const int taken = state().SampleIndex;
    // The stopped record follows its slider.
    rec->positionSliders[0]->setValue(rec->positionSliders[0]->value() - 4);
    EXPECT_EQ(state().RecCh1Shift, 4);
    chosen = dir.path() / "run.txt";
    rec->N1->trigger();
    auto text = lines(chosen);
    ASSERT_EQ(text.size(), 12u + taken - 1);
    std::string padded;
    for (const auto& line : text) padded += line + "\r\n";
    for (int row = taken; row <= 2000; ++row) padded += std::to_string(row) + "\t0\t0\r\n";
    writeFile(dir.path() / "padded.txt", padded);

    for (const char* name : {"run.txt", "padded.txt"}) {
        SCOPED_TRACE(name);
        chosen = dir.path() / name;
        rec->OpenData1->trigger();
        ASSERT_FALSE(fileError.isVisible());
        EXPECT_EQ(state().TraceEnd, taken - 1);
        const auto trace = storedTrace(1);
        ASSERT_FALSE(trace.empty());
        EXPECT_LT(trace.back().x, 16 + 2 * (taken / 6));  // no point past the recording
        rec->positionSliders[0]->setValue(rec->positionSliders[0]->value() - 10);
        EXPECT_EQ(state().RecCh1Shift, 0);
        EXPECT_EQ(storedTrace(1), trace);
        rec->positionSliders[0]->setValue(rec->positionSliders[0]->value() + 10);
        // A stop puts a record on screen again: it follows the slider.
        recordDemo(10);
        rec->positionSliders[0]->setValue(rec->positionSliders[0]->value() - 4);
        EXPECT_EQ(state().RecCh1Shift, 4);
    }
}

// A recording killed with its program leaves its rows in "<name>.part". After a restart,
// choosing the same autosave name names that file and keeps it; the new recording goes
// beside it, and "Open Data..." shows the killed one's rows.
TEST_F(RecorderWindow, AKilledRecordingSurvivesTheSameAutosaveNameChosenAgain) {
    const auto part = dir.path() / "auto.txt.part";
    {
        // What a killed program leaves: the header and the rows written through.
        recorder::AutosaveFile killed(recorder::masterRecorderProfile());
        ASSERT_TRUE(killed.create(dir.path() / "auto.txt"));
        ASSERT_TRUE(killed.begin({"1.1.2026\t10:00:00", {}, "1s", {"1V", "1V", {}, {}}}));
        for (int row = 0; row < 40; ++row)
            ASSERT_TRUE(killed.writeRow(row, {static_cast<uint8_t>(row), 100, 0, 0}));
    }
    const std::string rows = testing::readFile(part);

    form->SpeedButton27->click();
    chosen = dir.path() / "auto.txt";
    rec->N2->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].indexOf(QString::fromStdString(part.string()) +
                                  QStringLiteral(" holds an unfinished recording")),
              -1)
        << messages[0].toStdString();
    EXPECT_NE(messages[0].indexOf(QStringLiteral("auto.txt.2.part")), -1);
    recordDemo(20);
    EXPECT_EQ(testing::readFile(part), rows);
    EXPECT_EQ(lines(chosen).back().substr(0, 7), "STOP:  ");

    chosen = part;
    rec->OpenData1->trigger();
    EXPECT_FALSE(fileError.isVisible());
    EXPECT_EQ(state().TraceEnd, 40);
    EXPECT_EQ(state().RecCh1Samples[39], 39);
}

}  // namespace
}  // namespace vaskoria
