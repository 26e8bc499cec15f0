// The transient recorder of the DQ710 builds through their real windows, assembled as the
// builds' main assembles them, over the simulated DQ710 answering one-sample reads from a slow
// signal: the one-channel window, its start on the port, Single and Run recordings of
// 1700-sample pages, the stop when the instrument stops answering, and its data files.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "display/ui/waveform_parameters_window.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/print/printer.h"
#include "recorder/render/recorder_screen.h"
#include "recorder/ui/recorder_print_preview.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_screen_widget.h"
#include "recorder/ui/recorder_window.h"
#include "scope/ui/screen_images_host.h"
#include "tests/dq710/dq710_build_rig.h"
#include "tests/support/parallel_port_bus.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/simulated_dut.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/sweep_bench.h"
#include "tests/support/sweep_check.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedDq710;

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

// A slow sine on CH1: 2 V at 0.05 Hz, well inside the "1V" range's four divisions.
double slowSignal(double t) {
    return 2.0 * std::sin(2 * std::numbers::pi * 0.05 * t);
}

class Dq710RecorderWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq710RecorderWindow() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 1ms;
        sim.clock = [this] { return pump.now; };
        sim.ch1 = slowSignal;
    }
    ~Dq710RecorderWindow() override {
        if (rec) rec->FastTimer1->stop();
    }

    void open(bool demo = false, Dq710Model model = Dq710Model::Dq710,
              Dq710GeneratorPanel generator = Dq710GeneratorPanel::ParallelPort) {
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           std::string("[Hardware]\nDemoMode=") + (demo ? "1" : "0") + "\n[Menu" +
                               (model == Dq710Model::Dq710 ? "_710" : "_4460") + "]\nHWdialog=0\n");
        program =
            std::make_unique<testing::Dq710BuildProgram>(model, generator, env, connection, pump);
        program->start();
        ASSERT_EQ(program->state().lifecycle.DeviceMissing, 0);
        ASSERT_TRUE(program->windows().Form1->SpeedButton27->isEnabled());
        program->windows().Form1->SpeedButton27->click();  // "Transient Recorder"
        rec = program->windows().Form1_rec;
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(rec->attached());
        ASSERT_TRUE(rec->isVisible());
        rec->showMessageHook = [this](const QString& text) { messages.push_back(text); };
        rec->chooseFile = [this](TForm1_rec::FileChoice) { return chosen; };
    }
    recorder::RecorderState& state() { return rec->state(); }
    ScopeState& scope() { return program->state(); }

    // One tick of the sample timer, 10 ms of simulated time after the last.
    void tick() {
        pump.now += 10ms;
        rec->engine().FastTimer1Timer();
    }
    void recordUntilStopped(int limit = 2000) {
        for (int i = 0; i < limit && !state().RecStopped; ++i) tick();
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::Dq710ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    SimulatedDq710 sim;
    testing::RecordingParallelPort port{sim};
    testing::Dq710TestConnection connection{port};
    std::unique_ptr<testing::Dq710BuildProgram> program;
    TForm1_rec* rec = nullptr;
    std::filesystem::path chosen;
    std::vector<QString> messages;
};

// 725 x 560, one channel without "On" buttons, the six DQ710 volts/div buttons with "1V" down,
// and a 17 x 8 grid on the 567 x 299 image.
TEST_F(Dq710RecorderWindow, IsTheOneChannelWindowOfTheDq710) {
    open(true);
    // The window takes the main window's place; its layout is the 725 x 560 design's.
    EXPECT_EQ(rec->geometry(), program->windows().Form1->geometry());
    const char* captions[] = {"3V", "1V", "0.3V", "0.1V", "30mV", "10mV"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(rec->rangeButtons[0][row]->text(), captions[row]) << row;
        EXPECT_TRUE(rec->rangeButtons[0][row]->isVisibleTo(rec)) << row;
    }
    for (int row = 6; row < recorder::kMaxRangeRows; ++row)
        EXPECT_FALSE(rec->rangeButtons[0][row]->isVisibleTo(rec)) << row;
    EXPECT_TRUE(rec->rangeButtons[0][1]->isChecked());
    for (QToolButton* b : rec->rangeButtons[1]) EXPECT_FALSE(b->isVisibleTo(rec));
    for (QToolButton* b : rec->couplingButtons[1]) EXPECT_FALSE(b->isVisibleTo(rec));
    for (QToolButton* b : rec->onButtons) EXPECT_FALSE(b->isVisibleTo(rec));
    EXPECT_TRUE(rec->positionSliders[0]->isVisibleTo(rec));
    EXPECT_FALSE(rec->positionSliders[1]->isVisibleTo(rec));
    EXPECT_EQ(state().RecCh1On, 1);
    EXPECT_EQ(state().RecCh2On, 0);
    EXPECT_EQ(rec->ScrollBar2->maximum(), 1700);
    // The scroll bar stands at 1 without having moved the record.
    EXPECT_EQ(rec->ScrollBar2->value(), 1);
    EXPECT_EQ(state().ScrollOffset, 0);
    // Everything stays inside the window.
    for (QWidget* w : {static_cast<QWidget*>(rec->SpeedButtonRun),
                       static_cast<QWidget*>(rec->GroupBox2), static_cast<QWidget*>(rec->Image1)})
        EXPECT_LE(w->mapTo(rec, QPoint(w->width(), 0)).x(), 725) << w->objectName().toStdString();

    const QImage& image = rec->view().screen().image();
    ASSERT_EQ(image.size(), QSize(567, 299));
    const int left = 567 / 2 - 273;
    const int top = 20;
    const QRgb background = image.pixel(5, 150);
    // Vertical grid lines every 32 pixels from RecLeft over 17 divisions, the frame one pixel
    // outside the last, nothing beyond.
    for (int i = 0; i <= 17; ++i) EXPECT_NE(image.pixel(left + 32 * i, top + 16), background) << i;
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(image.pixel(left + 32 * i + 16, top + 16), background) << i;
    EXPECT_NE(image.pixel(left + 545, top + 16), background);
    EXPECT_EQ(image.pixel(left + 550, top + 16), background);
    // Horizontal lines every 32 pixels over 8 divisions, without fine ticks.
    for (int k = 0; k <= 8; ++k) EXPECT_NE(image.pixel(left + 100, top + 32 * k), background) << k;
    EXPECT_EQ(image.pixel(left + 8 * 32 + 4, top + 4 * 32 + 2), background);

    // "dV && dt": the time markers half a division inside the grid's ends, the voltage markers
    // half a division below its top and above its bottom.
    rec->MarkersVdt1->trigger();
    EXPECT_EQ(state().RecTimeMarker1X, left + 16);
    EXPECT_EQ(state().RecTimeMarker2X, left + 528);
    EXPECT_EQ(state().RecVoltMarker1Y, top + 16);
    EXPECT_EQ(state().RecVoltMarker2Y, top + 240);
    EXPECT_NE(image.pixel(left + 528, top + 33), background);
}

// "20ms" records at 10 ms and shows two samples a division, as every button from "1s" on, but
// leaves the sample-rate text of the button before it.
TEST_F(Dq710RecorderWindow, TwentyMsKeepsTheSampleRateText) {
    open(true);
    rec->SampleRate1->trigger();
    struct Case {
        int row;
        const char* rate;
    };
    for (const Case& c : {Case{9, "50S/s"}, Case{15, "50S/s"}, Case{10, "100S/s"},
                          Case{15, "100S/s"}, Case{3, "1S/2s"}, Case{15, "1S/2s"}}) {
        rec->timeButtons[c.row]->click();
        EXPECT_EQ(state().RecSampleRateText, c.rate) << c.row;
        EXPECT_EQ(state().ShownSampleRateText, c.rate) << c.row;
    }
    EXPECT_EQ(state().RecTimeDivText, "20ms");
    EXPECT_EQ(state().RecTimeValue, 500);
    EXPECT_EQ(state().timer.IntervalMs, 10);
    EXPECT_EQ(state().RecBaseXScale, 0.125);
}

// "&Save Image..." writes a bitmap of the screen in black on white with a silver grid and
// without "DEMO", and the screen keeps its colours; "&Open Image..." draws a bitmap back.
// Both dialogs offer bitmaps only.
TEST_F(Dq710RecorderWindow, SavedImagesAreBlackOnWhiteBitmaps) {
    open(true);
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 400; ++i) tick();
    rec->SpeedButtonSingle->click();
    const QImage before = rec->view().screen().image().copy();
    const int left = 567 / 2 - 273, top = 20;
    ASSERT_NE(before.pixel(5, 150) & 0xFFFFFF, 0xFFFFFFu) << "the screen itself is not white";

    chosen = dir.path() / "shot";  // the dialog adds ".BMP"
    rec->Save1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    const auto file = dir.path() / "shot.BMP";
    ASSERT_EQ(testing::readFile(file).substr(0, 2), "BM");
    QImage saved(QString::fromStdString(file.string()));
    ASSERT_EQ(saved.size(), QSize(567, 299));
    EXPECT_EQ(saved.pixel(5, 150) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(saved.pixel(left + 32, top + 16) & 0xFFFFFF, 0xC0C0C0u);  // grid
    EXPECT_EQ(saved.pixel(left - 1, top + 16) & 0xFFFFFF, 0xC0C0C0u);   // frame
    int black = 0, colour = 0;
    for (int y = top + 1; y < top + 256; ++y)
        for (int x = left + 1; x < left + 544; ++x) {
            const QColor c = saved.pixelColor(x, y);
            black += c.rgb() == qRgb(0, 0, 0);
            colour += c.red() != c.green() || c.green() != c.blue();
        }
    EXPECT_GT(black, 100) << "the trace in black";
    EXPECT_EQ(colour, 0);
    for (int y = 0; y < 18; ++y)
        for (int x = left + 240; x < left + 280; ++x)
            ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "no DEMO at " << x << "," << y;
    EXPECT_EQ(rec->view().screen().image(), before) << "the screen is drawn in colour again";

    // The saved bitmap opened again covers the screen.
    chosen = file;
    rec->Open1->trigger();
    EXPECT_EQ(rec->view().screen().image().pixel(5, 150) & 0xFFFFFF, 0xFFFFFFu);

    // The real dialogs' filters.
    rec->chooseFile = nullptr;
    for (QAction* command : {rec->Save1, rec->Open1}) {
        QStringList filters;
        QString suffix;
        QTimer::singleShot(0, rec, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                dialog->reject();
            }
        });
        command->trigger();
        if (command == rec->Save1) {
            EXPECT_EQ(filters, QStringList{"Bitmap file (*.bmp)"});
            EXPECT_EQ(suffix, "BMP");
        } else {
            EXPECT_EQ(filters, (QStringList{"Bitmaps (*.bmp)", "All Files (*.*)"}));
        }
    }
}

// Each button sets the DQ710's code and the range offset the oscilloscope's button of the
// same caption sets, so the recording is corrected as the scope's trace on that range.
TEST_F(Dq710RecorderWindow, TheVoltsDivButtonsSetTheDq710CodesAndRangeOffsets) {
    open();
    scope().calibration.v5_offs1 = 7;
    struct Case {
        int row;
        uint8_t code;
        int offset;
    };
    for (const Case& c : {Case{0, 13, 0}, Case{1, 5, 7}, Case{2, 9, 0}, Case{3, 14, 7},
                          Case{4, 6, 0}, Case{5, 10, 7}}) {
        rec->rangeButtons[0][c.row]->click();
        EXPECT_EQ(scope().panel.Ch1VoltsDivCode, c.code) << c.row;
        EXPECT_EQ(scope().frontPanel.Ch1RangeOffset, c.offset) << c.row;
        EXPECT_EQ(sim.rangeRow(), c.row) << "the words reached the instrument";
    }
}

// "GND" grounds the DQ710's input through its gain word, "AC" and "DC" lift it again to the
// range's gain and mark the range text with "~" for AC.
TEST_F(Dq710RecorderWindow, TheCouplingButtonsReachTheInstrument) {
    open();
    const auto ac = rec->couplingButtons[0][0], dc = rec->couplingButtons[0][1],
               gnd = rec->couplingButtons[0][2];
    for (QToolButton* lift : {ac, dc}) {
        gnd->click();
        EXPECT_TRUE(sim.gnd());
        lift->click();
        EXPECT_FALSE(sim.gnd());
        EXPECT_EQ(sim.rangeRow(), 1);
        EXPECT_EQ(scope().panel.Ch1AcCoupling, lift == ac ? 1 : 0);
        EXPECT_EQ(state().RecCh1Text, lift == ac ? "1V~" : "1V");
    }
}

// The start sends the position's words, the recorder's time base in free run once, then the
// reset pulse; each sample stops the instrument, reads one sample of the slow signal and
// arms it again; a Single recording fills entries 0..1700 and stops at 1701.
TEST_F(Dq710RecorderWindow, ASingleRecordingOfASlowSignalFillsOnePage) {
    open();
    scope().calibration.f10us_offs1 = 3;
    const auto before = sim.latches().size();
    rec->SpeedButtonSingle->click();
    // The oscilloscope's position handler and the recorder's, the time base, reset low and high.
    ASSERT_EQ(sim.latches().size(), before + 5);
    EXPECT_EQ(sim.timeBaseClass(), 1);
    EXPECT_TRUE(sim.recording());
    EXPECT_EQ(scope().panel.TimeBaseCode, 32);
    EXPECT_EQ(scope().panel.TriggerOffCode, 64);
    // Corrected as the scope's trace at code 32 ("10us") is.
    EXPECT_EQ(scope().frontPanel.Ch1TimeBaseOffset, 3);

    std::vector<double> armed{sim.now()};
    for (int i = 0; i < 2000 && !state().RecStopped; ++i) {
        tick();
        armed.push_back(sim.now());
    }
    ASSERT_EQ(state().RecStopped, 1);
    EXPECT_EQ(state().SampleIndex, 1701);
    EXPECT_EQ(state().TraceEnd, 1700);
    EXPECT_TRUE(messages.empty());
    // Each entry is the pixel row of the signal where the instrument was armed before it.
    for (int i = 0; i <= 1700; i += 17)
        ASSERT_NEAR(state().RecCh1Samples[i], 255 - sim.level(slowSignal(armed[i])), 2) << i;
    EXPECT_EQ(state().RecCh1Samples[1701], recorder::kNoSample);
    EXPECT_EQ(state().RecCh2Samples[100], recorder::kNoSample);  // CH2 is never recorded
    // The page across the 17 divisions: a point every 6.25 samples, two pixels apart.
    const auto& screen = rec->view().screen();
    const auto& m = screen.model();
    const auto trace = recorder::storedTrace(m.channel(1).entries, m.traceEnd, m.xScale,
                                             m.scrollOffset, 0, true, screen.geometry());
    ASSERT_EQ(trace.size(), 272u);
    EXPECT_EQ(trace.front().x, 567 / 2 - 273);
    EXPECT_EQ(trace.back().x, 567 / 2 - 273 + 17 * 32 - 2);
}

// A Run recording wraps at 1701: the wrap sample becomes entry 0, the overlay starts again
// and the recorder's time base goes out again with the settings.
TEST_F(Dq710RecorderWindow, ARunRecordingWrapsOntoAClearedOverlay) {
    open();
    rec->SpeedButtonRun->click();
    for (int i = 0; i < 1701; ++i) tick();
    ASSERT_EQ(state().SampleIndex, 1701);
    EXPECT_GT(state().LiveCh1Points.count, 200);
    const auto latches = sim.latches().size();
    tick();
    EXPECT_EQ(state().SampleIndex, 1);
    EXPECT_EQ(state().LiveCh1Points.count, 0);
    EXPECT_NE(state().RecCh1Samples[0], recorder::kNoSample);
    // Stop, reset low and high of the sample, and the settings sent at the wrap.
    EXPECT_EQ(sim.latches().size(), latches + 4);
    EXPECT_EQ(sim.timeBaseClass(), 1);
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(state().SampleIndex, 31);
    EXPECT_EQ(state().RecStopped, 0);
    rec->SpeedButtonRun->click();
    EXPECT_EQ(state().RecStopped, 1);
    EXPECT_EQ(state().TraceEnd, 30);
}

// An instrument that stops answering: the tick spends its 5000 polls, shows the warning once
// and ends the recording; it neither stores, draws nor autosaves a sample, and the instrument
// is neither stopped nor armed again.
TEST_F(Dq710RecorderWindow, ATimeoutStoresDrawsAndSavesNothing) {
    open();
    chosen = dir.path() / "auto.txt";
    rec->N2->trigger();
    ASSERT_EQ(state().AutoSaveOn, 1);
    rec->SpeedButtonRun->click();
    for (int i = 0; i < 40; ++i) tick();
    const int taken = state().SampleIndex;
    ASSERT_EQ(taken, 40);
    const auto points = state().LiveCh1Points.count;
    const auto latches = sim.latches().size();
    const int polls = sim.polls();
    sim.busyNever = true;
    tick();
    EXPECT_EQ(sim.polls() - polls, 5000);
    EXPECT_EQ(sim.latches().size(), latches);
    EXPECT_EQ(state().RecStopped, 1);
    EXPECT_EQ(state().SampleIndex, taken);
    EXPECT_EQ(state().LiveCh1Points.count, points);
    EXPECT_EQ(state().RecCh1Samples[taken], recorder::kNoSample);
    EXPECT_EQ(state().TraceEnd, taken - 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("NO DATA - CHECK OSCILLOSCOPE CONNECTION!"));
    EXPECT_FALSE(rec->FastTimer1->isActive());
    // One row per sample taken: rows 0..39 after the 12 header lines.
    const auto text = lines(chosen);
    ASSERT_GE(text.size(), 12u + 40u);
    // The autosave form of the 12 header lines.
    EXPECT_EQ(
        std::vector<std::string>(text.begin(), text.begin() + 12),
        (std::vector<std::string>{"", "START: \t1.1.2026\t10:00:00", "", "TIME STEP:", "100 = 1s",
                                  "", "VOLTAGE STEP:", "32 = 1V", "", "", "N\tCH1", ""}));
    EXPECT_EQ(text[12].substr(0, 2), "0\t");
    EXPECT_EQ(text[12 + 39].substr(0, 3), "39\t");
    EXPECT_EQ(text[12 + 39], "39\t" + std::to_string(255 - state().RecCh1Samples[39]));
    EXPECT_TRUE(text.size() == 12u + 40u || text[12 + 40].find('\t') == std::string::npos);
}

// "Save Data" after 10 samples: rows 1..9 with values, rows 10..1700 with "0"; the file opens
// again with its range, and "32 = 0.3V" selects "0.3V", not "3V".
TEST_F(Dq710RecorderWindow, SavedDataHoldsTheRecordedRowsAndOpensAgain) {
    open();
    rec->rangeButtons[0][2]->click();  // "0.3V"
    rec->SpeedButtonRun->click();
    for (int i = 0; i < 10; ++i) tick();
    rec->SpeedButtonRun->click();
    ASSERT_EQ(state().SampleIndex, 10);
    chosen = dir.path() / "ten.txt";
    rec->N1->trigger();
    const auto text = lines(chosen);
    ASSERT_EQ(text.size(), 12u + 1700u);
    // The saved form of the 12 header lines.
    EXPECT_EQ(std::vector<std::string>(text.begin(), text.begin() + 12),
              (std::vector<std::string>{"START: \t1.1.2026\t10:00:00",
                                        "STOP : \t1.1.2026\t10:00:00", "", "TIME STEP:", "100 = 1s",
                                        "", "VOLTAGE STEP:", "32 = 0.3V", "", "", "N\tCH1", ""}));
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(text[11 + row], std::to_string(row) + "\t" +
                                      std::to_string(255 - state().RecCh1Samples[row - 1]));
    EXPECT_EQ(text[11 + 10], "10\t0");
    EXPECT_EQ(text[11 + 1700], "1700\t0");

    rec->rangeButtons[0][0]->click();  // "3V"
    rec->OpenData1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    EXPECT_TRUE(rec->rangeButtons[0][2]->isChecked());
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(state().RecCh1Samples[i],
                  255 - std::stoi(text[12 + i].substr(text[12 + i].find('\t') + 1)))
            << i;
}

// A program that ends before the stop leaves the autosave's rows in "<name>.part", each row on
// disk as soon as it is taken: that file opens again with its range and its rows, and the
// page past the last row is empty.
TEST_F(Dq710RecorderWindow, AnUnfinishedAutosaveOpensFromItsPartFile) {
    open();
    rec->rangeButtons[0][2]->click();  // "0.3V"
    chosen = dir.path() / "auto.txt";
    rec->N2->trigger();
    rec->SpeedButtonRun->click();
    for (int i = 0; i < 40; ++i) tick();
    const std::vector<uint8_t> recorded(state().RecCh1Samples.begin(),
                                        state().RecCh1Samples.begin() + 40);
    // What the disk holds now is what a killed program leaves.
    const auto part = dir.path() / "auto.txt.part";
    ASSERT_TRUE(std::filesystem::exists(part));
    const auto killed = dir.path() / "killed.txt.part";
    std::filesystem::copy_file(part, killed);
    rec->SpeedButtonRun->click();

    rec->rangeButtons[0][0]->click();  // "3V"
    chosen = killed;
    rec->OpenData1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    EXPECT_TRUE(rec->rangeButtons[0][2]->isChecked());
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 9);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(state().RecCh1Samples[i], recorded[i]) << i;
    for (int i = 40; i <= 1700; ++i) ASSERT_EQ(state().RecCh1Samples[i], recorder::kNoSample) << i;
}

// One tick on the port: the busy poll (select on five times, one status read, select off
// twice), the stop, the one-sample read (select on once, 16 clock groups, the four select
// patterns each written twice and read twice, data idle, select off) and the reset pulse: the
// recorder's time base in free run with the reset bit low and the run bit high, then the reset
// bit high.
TEST_F(Dq710RecorderWindow, OneTickPollsStopsReadsOneSampleAndResets) {
    open();
    rec->SpeedButtonRun->click();
    tick();
    const auto latches = sim.latches().size();
    port.clearLog();
    tick();
    ASSERT_EQ(state().SampleIndex, 2);
    const std::string trace = port.describe(0, 100000);
    EXPECT_EQ(trace.substr(0, 37), "rC(00) C(02)x5 rS(00) rC(02) C(00)x2 ");
    std::string read = "rC\\(00\\) C\\(02\\)x5 ";
    for (int i = 0; i < 15; ++i) read += "D\\(FF\\)x2 D\\(FD\\)x2 ";
    read +=
        "D\\(FF\\)x2 D\\(FD\\)x4 rS\\(..\\)x2 D\\(FC\\)x2 rS\\(..\\)x2 D\\(FF\\)x2 "
        "rS\\(..\\)x2 D\\(FE\\)x2 rS\\(..\\)x2 D\\(FF\\) rC\\(02\\) C\\(00\\) ";
    EXPECT_TRUE(std::regex_search(trace, std::regex(read))) << trace;
    // Stop, reset low, reset high: word A the same, word B's run and reset bits as stated.
    ASSERT_EQ(sim.latches().size(), latches + 3);
    const auto& l = sim.latches();
    const uint32_t stop = l[latches], low = l[latches + 1], high = l[latches + 2];
    EXPECT_EQ(stop >> 16, high >> 16);
    EXPECT_EQ(low >> 16, high >> 16);
    EXPECT_EQ(stop & (kDq710RunBit | kDq710ResetBit), kDq710ResetBit);
    EXPECT_EQ(low & (kDq710RunBit | kDq710ResetBit), kDq710RunBit);
    EXPECT_EQ(high & (kDq710RunBit | kDq710ResetBit), kDq710RunBit | kDq710ResetBit);
    EXPECT_EQ(stop & ~uint32_t(kDq710RunBit | kDq710ResetBit),
              high & ~uint32_t(kDq710RunBit | kDq710ResetBit));
    EXPECT_EQ(sim.timeBaseClass(), 1);
    EXPECT_TRUE(sim.recording());
}

// Demo mode: each volts/div button scales the demo triangle by its divisor and the position
// slider lifts it by two rows per step; the slider moves the oscilloscope's slider and sends
// nothing to the port.
TEST_F(Dq710RecorderWindow, DemoTablesFollowTheRangeAndThePositionSlider) {
    open(true);
    // The triangle: from 0 down by 50 while the sine is not negative, then up.
    std::vector<int> triangle;
    for (int i = 0, t = 0; i < 300; ++i) {
        t += std::sin(2 * std::numbers::pi * i / 300) >= 0 ? -50 : 50;
        triangle.push_back(t);
    }
    const int divisors[] = {300, 100, 30, 10, 3, 1};
    for (int row = 0; row < 6; ++row) {
        for (int position : {0, 25, -60}) {
            rec->rangeButtons[0][row]->click();
            rec->positionSliders[0]->setValue(position);
            EXPECT_EQ(program->engine.frontPanel().controls().position("TrackBar1"), position);
            for (int i = 0; i < 300; i += 23) {
                const int expected = std::clamp(
                    triangle[std::size_t(i)] / divisors[row] + 128 + 2 * position, 0, 255);
                ASSERT_EQ(state().DemoTables[std::size_t(i)], expected)
                    << "row " << row << " position " << position << " entry " << i;
            }
        }
    }
    // A demo recording takes the table's entries.
    rec->rangeButtons[0][1]->click();
    rec->positionSliders[0]->setValue(0);
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 20; ++i) tick();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(state().RecCh1Samples[std::size_t(i)], state().DemoTables[std::size_t(i)]) << i;
    EXPECT_EQ(port.accesses(), 0u);
}

// The slider's offset stays within the offset byte: the words reach the instrument with the
// position added, clamped so the byte stays within 0..255.
TEST_F(Dq710RecorderWindow, ThePositionSliderMovesTheOffsetByteWithinItsRange) {
    open();
    scope().calibration.v5_offs1 = 40;  // "1V" lifts the byte's sum
    rec->rangeButtons[0][1]->click();
    rec->positionSliders[0]->setValue(0);
    const int zero = sim.offsetByte();
    ASSERT_GT(zero + 127, 255) << "the top of the slider must need the clamp";
    for (const int position : {20, 127, -128, -5}) {
        rec->positionSliders[0]->setValue(position);
        EXPECT_EQ(sim.offsetByte(), std::clamp(zero + position, 0, 255)) << position;
        EXPECT_EQ(scope().channels.Ch1PositionOffset, std::clamp(zero + position, 0, 255) - zero)
            << position;
        EXPECT_EQ(program->engine.frontPanel().controls().position("TrackBar1"), position);
    }
}

// "Oscilloscope" and "Spectrum Analyzer" hand the instrument back: the scope's own range,
// coupling, time base and trigger return, the chosen face is shown, and the waveform
// parameters window stays hidden; "Function Generator" opens the generator panel.
TEST_F(Dq710RecorderWindow, TheModeButtonsHandBackToTheScope) {
    open(true);
    TForm1* form = program->windows().Form1;
    rec->SpeedButton5->click();
    ASSERT_TRUE(form->isVisible());
    // The scope's own settings before the recorder.
    auto& panel = program->engine.frontPanel();
    panel.press("SpeedButton01v1");  // "0.3V"
    panel.press("SpeedButton3");     // "AC"
    const auto timeBase = scope().panel.TimeBaseCode;
    const auto trigger = scope().panel.TriggerOffCode;
    form->MoreData1->setChecked(true);
    for (bool spectrum : {false, true}) {
        form->SpeedButton27->click();
        ASSERT_TRUE(rec->isVisible());
        rec->rangeButtons[0][5]->click();     // "10mV"
        rec->couplingButtons[0][1]->click();  // "DC"
        rec->SpeedButtonSingle->click();
        for (int i = 0; i < 5; ++i) tick();
        EXPECT_EQ(scope().panel.TimeBaseCode, 32);
        (spectrum ? rec->SpeedButton7 : rec->SpeedButton5)->click();
        EXPECT_FALSE(rec->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(state().RecStopped, 1);
        EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 9);
        EXPECT_EQ(scope().panel.Ch1AcCoupling, 1);
        EXPECT_EQ(scope().panel.TimeBaseCode, timeBase);
        EXPECT_EQ(scope().panel.TriggerOffCode, trigger);
        EXPECT_EQ(scope().display.SpectrumMode, spectrum ? 1 : 0);
        EXPECT_FALSE(program->windows().Form_99 && program->windows().Form_99->isVisible());
    }
    form->SpeedButton27->click();
    rec->SpeedButton3->click();  // "Function Generator"
    ASSERT_NE(program->windows().Form1_fgen, nullptr);
    EXPECT_TRUE(program->windows().Form1_fgen->isVisible());
    program->windows().Form1_fgen->close();
}

// The voltage read-out is the markers' difference alone, on the range's scale.
TEST_F(Dq710RecorderWindow, TheVoltageReadOutIsTheMarkersDifference) {
    open(true);
    rec->Markers1->trigger();
    const auto& screen = rec->view().screen();
    const int dy = screen.voltMarkerY(1) - screen.voltMarkerY(0);
    ASSERT_GT(dy, 0);
    const auto expected = [dy](double perDiv, const char* unit) {
        return QStringLiteral("dV: %1%2").arg(perDiv * dy / 32.0, 0, 'f', 2).arg(unit);
    };
    EXPECT_EQ(screen.voltMarkerText(), expected(1, "V"));
    rec->rangeButtons[0][3]->click();  // "0.1V"
    EXPECT_EQ(screen.voltMarkerText(), expected(100, "mV"));
    rec->rangeButtons[0][0]->click();  // "3V"
    EXPECT_EQ(screen.voltMarkerText(), expected(3, "V"));
}

// Help names the model's recorder help file in the program's "Info" folder.
TEST_F(Dq710RecorderWindow, HelpOpensTheModelsRecorderHelp) {
    for (const auto& [model, file] : {std::pair{Dq710Model::Dq710, "REC710.chm"},
                                      std::pair{Dq710Model::M4460, "REC4460.chm"}}) {
        messages.clear();
        open(true, model);
        ASSERT_TRUE(rec->Help2->isVisible());
        rec->Help2->trigger();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains(QString::fromLatin1("Info/") + file))
            << messages[0].toStdString();
        rec->FastTimer1->stop();
        program->windows().Form1->close();
        program.reset();
        rec = nullptr;
    }
}

// "&Print..." shows the recorder's 567 x 299 screen, in black on white, on the page at its own
// aspect: on a landscape page across the height between margins of a fifth, centred; on a portrait
// page across the width between margins of a tenth. "Print" writes it into the PDF the printer
// setup chose.
TEST_F(Dq710RecorderWindow, PrintPutsTheScreenOnThePageInBothOrientations) {
    open(true);
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 200; ++i) tick();
    rec->SpeedButtonSingle->click();
    TForm1* form = program->windows().Form1;
    TPreviewForm_rec* preview = program->windows().PreviewForm_rec;
    ASSERT_NE(preview, nullptr);
    const QImage screenBefore = rec->view().screen().image().copy();
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const auto pdf = dir.path() / (landscape ? "landscape.pdf" : "portrait.pdf");
        form->imagesHost->setupPrinter = [&](QWidget*) {
            QPrinter& printer = form->imagesHost->printer().printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        };
        rec->PrintSetup1->trigger();
        bool opened = false;
        QTimer::singleShot(0, preview, [&] {
            opened = preview->isVisible();
            preview->SpeedButton29->click();   // "Print"
            preview->GrSpeedButton1->click();  // "Close"
        });
        rec->Print1->trigger();
        ASSERT_TRUE(opened);

        const auto& page = preview->previewPageGeometry();
        const auto r = preview->previewPictureRect();
        EXPECT_EQ(page.width, landscape ? 472 : 354);
        ASSERT_GT(r.width(), 0);
        // The screen's aspect, within a pixel of rounding.
        EXPECT_NEAR(r.width(), r.height() * 567.0 / 299.0, 1.5);
        if (landscape) {
            EXPECT_NEAR(r.top, page.height / 5.0, 1);
            EXPECT_NEAR(page.height - r.bottom, page.height / 5.0, 1);
            EXPECT_NEAR(r.left, page.width - r.right, 1);
        } else {
            EXPECT_NEAR(r.left, page.width / 10.0, 1);
            EXPECT_NEAR(page.width - r.right, page.width / 10.0, 1);
            EXPECT_NEAR(r.top, page.height / 10.0, 1);
        }
        // The page gets the screen in black on white with a grey grid and a black trace; the
        // screen keeps its own colours.
        const QImage printed = preview->sourceImage();
        ASSERT_EQ(printed.size(), QSize(567, 299));
        const int left = 567 / 2 - 273, top = 20;
        EXPECT_EQ(printed.pixel(5, 150) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(printed.pixel(left + 64, top + 8) & 0xFFFFFF, 0x808080u);
        int black = 0;
        for (int y = top + 1; y < top + 256; ++y)
            for (int x = left + 1; x < left + 400; ++x)
                black += printed.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_GT(black, 40) << "the trace in black";
        EXPECT_EQ(rec->view().screen().image(), screenBefore);
        // The rectangle holds that picture: mostly white, with the grey grid in it.
        const QImage& picture = preview->pagePicture();
        int white = 0, grey = 0, all = 0;
        for (int y = kPreviewPageTop + r.top + 2; y < kPreviewPageTop + r.bottom - 2; ++y)
            for (int x = page.left + r.left + 2; x < page.left + r.right - 2; ++x) {
                ++all;
                const QColor c = picture.pixelColor(x, y);
                white += c.rgb() == qRgb(255, 255, 255);
                grey +=
                    c.red() == c.green() && c.green() == c.blue() && c.red() > 64 && c.red() < 224;
            }
        EXPECT_GT(white, all / 2);
        EXPECT_GT(grey, 50);
        const std::string document = testing::readFile(pdf);
        EXPECT_EQ(document.substr(0, 5), "%PDF-");
        EXPECT_NE(document.find("/Width 567"), std::string::npos);
    }
}

// "Transient Recorder" opens the recorder in each of the four DQ710 programs.
class Dq710RecorderPrograms
    : public Dq710RecorderWindow,
      public ::testing::WithParamInterface<std::pair<Dq710Model, Dq710GeneratorPanel>> {};

TEST_P(Dq710RecorderPrograms, TransientRecorderOpensTheRecorder) {
    open(true, GetParam().first, GetParam().second);
    EXPECT_FALSE(program->windows().Form1->isVisible());
    EXPECT_EQ(rec->model().channels(), 1);
    rec->SpeedButtonSingle->click();
    recordUntilStopped();
    EXPECT_EQ(state().SampleIndex, 1701);
    EXPECT_EQ(sim.latches().size(), 0u);  // demo mode touches no port
    rec->SpeedButton5->click();           // "Oscilloscope"
    EXPECT_FALSE(rec->isVisible());
    EXPECT_TRUE(program->windows().Form1->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Builds, Dq710RecorderPrograms,
    ::testing::Values(std::pair{Dq710Model::Dq710, Dq710GeneratorPanel::Usb},
                      std::pair{Dq710Model::M4460, Dq710GeneratorPanel::Usb},
                      std::pair{Dq710Model::Dq710, Dq710GeneratorPanel::ParallelPort},
                      std::pair{Dq710Model::M4460, Dq710GeneratorPanel::ParallelPort}),
    [](const auto& info) {
        const bool dq710 = info.param.first == Dq710Model::Dq710;
        const bool usb = info.param.second == Dq710GeneratorPanel::Usb;
        return std::string(dq710 ? "DQ710" : "M4460") + (usb ? "DG" : "");
    });

}  // namespace
}  // namespace vaskoria

namespace vaskoria {
namespace {

// The DQ710 program as its main assembles it, the recorder recording on the one port that the
// parallel-port generator shares: the generator plays while the recorder takes its samples,
// neither instrument's transactions run inside the other's, and the samples are the
// oscilloscope's.
TEST(Dq710RecorderSharedPort, RecordsWhileTheGeneratorPlaysOnTheSamePort) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::Dq710ModalAnswerer answer;
    const StartupEnvironment env = testing::headlessEnvironment(dir.path());
    testing::writeFile(env.settingsDir / "Oskira.ini",
                       "[Hardware]\nDemoMode=0\n[Menu_710]\nHWdialog=0\n");
    testing::FakeEventPump pump;
    pump.step = 1ms;
    SimulatedDq710 scope;
    scope.clock = [&pump] { return pump.now; };
    scope.ch1 = slowSignal;
    testing::SimulatedParallelGenerator generator;
    generator.setClock([&pump] { return pump.now; });
    testing::ParallelPortBus bus{scope, kLptControlAutoFeed, generator, kLptControlSelectIn};
    testing::Dq710TestConnection connection{bus};
    testing::Dq710BuildProgram program(Dq710Model::Dq710, Dq710GeneratorPanel::ParallelPort, env,
                                       connection, pump);
    program.start();
    ASSERT_EQ(program.state().lifecycle.DeviceMissing, 0);

    program.windows().Form1->SpeedButton25Click();  // "Function Generator"
    TForm1_fgen* panel = program.windows().Form1_fgen;
    ASSERT_NE(panel, nullptr);
    panel->SpeedButton10->click();  // the sine loads its table
    program.windows().Form1->SpeedButton27->click();
    TForm1_rec* rec = program.windows().Form1_rec;
    ASSERT_TRUE(rec && rec->isVisible());
    rec->SpeedButtonRun->click();
    std::vector<double> armed{scope.now()};
    for (int i = 0; i < 300; ++i) {
        pump.now += 10ms;
        rec->engine().FastTimer1Timer();
        panel->core().tick(pump.now);
        armed.push_back(scope.now());
    }
    rec->SpeedButtonRun->click();
    auto& s = rec->state();
    EXPECT_EQ(s.TraceEnd, 299);
    for (int i = 1; i < 300; i += 13)
        EXPECT_NEAR(s.RecCh1Samples[std::size_t(i)],
                    255 - scope.level(slowSignal(armed[std::size_t(i)])), 2)
            << i;
    EXPECT_GE(generator.loads(), 1);
    EXPECT_TRUE(generator.playing());
    EXPECT_GT(bus.generatorAccesses(), 0u);
    EXPECT_EQ(bus.interleaved(), 0u);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
    rec->FastTimer1->stop();
    panel->close();
    program.windows().Form1->close();
}

}  // namespace
}  // namespace vaskoria

namespace vaskoria {
namespace {

// The DQ710 program as its main assembles it, both instruments on the one port: the recorder
// takes its samples from the oscilloscope, hands back, and the circuit analyser then sweeps a
// low-pass circuit between the parallel-port generator and the oscilloscope. The sweep's points
// follow the circuit, and neither instrument's transactions ran inside the other's.
TEST(Dq710RecorderSharedPort, RecordsThenTheAnalyserSweepsOnTheSamePort) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::Dq710ModalAnswerer answer;
    const StartupEnvironment env = testing::headlessEnvironment(dir.path());
    testing::writeFile(env.settingsDir / "Oskira.ini",
                       "[Hardware]\nDemoMode=0\n[Menu_710]\nHWdialog=0\n");
    testing::FakeEventPump pump;
    pump.step = 5ms;
    SimulatedDq710 scope;
    scope.clock = [&pump] { return pump.now; };
    testing::SimulatedParallelGenerator generator;
    generator.setClock([&pump] { return pump.now; });
    testing::SimulatedDut dut{{testing::SimulatedDut::Shape::LowPass, 2000.0, 1.0},
                              testing::driveOf(generator)};
    scope.ch1 = dut.outputSignal();
    testing::ParallelPortBus bus{scope, kLptControlAutoFeed, generator, kLptControlSelectIn};
    testing::Dq710TestConnection connection{bus};
    testing::Dq710BuildProgram program(Dq710Model::Dq710, Dq710GeneratorPanel::ParallelPort, env,
                                       connection, pump);
    program.start();
    ASSERT_EQ(program.state().lifecycle.DeviceMissing, 0);

    // The generator is silent: the recording is the circuit's output at rest, 0 V.
    program.windows().Form1->SpeedButton27->click();
    TForm1_rec* rec = program.windows().Form1_rec;
    ASSERT_TRUE(rec && rec->isVisible());
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 200; ++i) {
        pump.now += 10ms;
        rec->engine().FastTimer1Timer();
    }
    rec->SpeedButtonSingle->click();
    auto& s = rec->state();
    ASSERT_EQ(s.TraceEnd, 199);
    for (int i = 0; i < 199; i += 11)
        EXPECT_NEAR(s.RecCh1Samples[std::size_t(i)], 255 - scope.level(0.0), 2) << i;
    rec->SpeedButton5->click();  // "Oscilloscope"
    ASSERT_TRUE(program.windows().Form1->isVisible());

    testing::SweepBench bench(pump, program.windows(), program.state());
    bench.install();
    program.windows().Form1->SpeedButton26->click();  // "Circuit Analyzer"
    TBode_plot& bode = bench.bode();
    ASSERT_TRUE(bode.isVisible());
    testing::SweepSetup setup;
    setup.range = bode::RangeButton::R10kHz;
    setup.start = 3;
    setup.vRange = 1;  // "1V"
    ASSERT_TRUE(bench.sweep(setup)) << testing::joinLines(bode.table);
    ASSERT_GT(bode.table.size(), 5u) << testing::joinLines(bode.table);
    const auto check = testing::checkSweepLines(bode.table, dut);
    testing::reportWorst("after the recorder", check);
    EXPECT_GT(bus.scopeAccesses(), 0u);
    EXPECT_GT(bus.generatorAccesses(), 0u);
    EXPECT_EQ(bus.interleaved(), 0u);
    EXPECT_TRUE(generator.faults().empty()) << generator.faults().front();
    bode.close();
    program.windows().Form1->close();
}

}  // namespace
}  // namespace vaskoria
