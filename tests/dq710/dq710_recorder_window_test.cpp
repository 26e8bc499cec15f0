// The transient recorder of the DQ710 builds through their real windows, assembled as the
// builds' main assembles them, over the simulated DQ710 answering one-sample reads from a slow
// signal: the one-channel window, its start on the port, Single and Run recordings of
// 1700-sample pages, the stop when the instrument stops answering, and its data files.

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QSlider>
#include <QToolButton>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "recorder/render/recorder_screen.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_screen_widget.h"
#include "recorder/ui/recorder_window.h"
#include "tests/dq710/dq710_build_rig.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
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
    testing::Dq710TestConnection connection{sim};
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

// The start sends the position's words, the recorder's time base in free run once, then the
// reset pulse; each sample stops the instrument, reads one sample of the slow signal and
// arms it again; a Single recording fills entries 0..1700 and stops at 1701.
TEST_F(Dq710RecorderWindow, ASingleRecordingOfASlowSignalFillsOnePage) {
    open();
    const auto before = sim.latches().size();
    rec->SpeedButtonSingle->click();
    // The oscilloscope's position handler and the recorder's, the time base, reset low and high.
    ASSERT_EQ(sim.latches().size(), before + 5);
    EXPECT_EQ(sim.timeBaseClass(), 1);
    EXPECT_TRUE(sim.recording());
    EXPECT_EQ(scope().panel.TimeBaseCode, 32);
    EXPECT_EQ(scope().panel.TriggerOffCode, 64);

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
    EXPECT_EQ(text[7], "32 = 1V");
    EXPECT_EQ(text[10], "N\tCH1");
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
    EXPECT_EQ(text[0], "START: \t1.1.2026\t10:00:00");
    EXPECT_EQ(text[4], "100 = 1s");
    EXPECT_EQ(text[7], "32 = 0.3V");
    EXPECT_EQ(text[8], "");
    EXPECT_EQ(text[9], "");
    EXPECT_EQ(text[10], "N\tCH1");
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
