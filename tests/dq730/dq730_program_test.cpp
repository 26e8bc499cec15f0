// The DQ730 program assembled as apps/DQ730DG assembles it: the DQ730 profile, the DQ730
// family over the simulated instrument, the real main window headless and its "DQ-I/O" server.
// The start finds the instrument through the family, the remote block "ShareDQ730Data" speaks
// in the DQ730's indexes every 100 ms without status words, a Run capture reaches
// "ShareDSOData", the close sends the power-off pulse; demo mode opens no port.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "engine/core/scope_state.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "scope/core/scope_core.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/no_hardware_dialog.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_calibration.h"
#include "variants/dq730/core/dq730_model_data.h"
#include "variants/dq730/core/dq730_profile.h"

namespace vaskoria {
namespace {

using Link = TScopeLinkBlock;
using Capture = TSharedCapture;

// The port's opening as the ppdev connection does it, counted.
class CountingConnection final : public Dq730ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState& state) override {
        ++opens;
        if (state.flags.DemoMode) return std::nullopt;
        if (failure) return failure;
        open_ = true;
        return std::nullopt;
    }
    bool isOpen() const override { return open_; }

    int opens = 0;
    std::optional<std::string> failure;

  private:
    bool open_ = false;
};

class Dq730Program : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730Program() {
        environment = testing::headlessEnvironment(dir.path());
        pump.step = std::chrono::milliseconds(1);
        sim.clock = [this] { return pump.now; };
        sim.ch1 = [](double t) { return 1.0 * std::sin(2 * std::numbers::pi * 1000 * t); };
    }

    // `demo`: [Hardware] DemoMode, or no such key.
    void start(std::optional<bool> demo, bool firstRun = false, std::string_view more = "") {
        std::ofstream settings(environment.settingsDir / "Oskira.ini");
        if (demo) settings << "[Hardware]\nDemoMode=" << (*demo ? 1 : 0) << "\n";
        settings << "[Menu_730]\nHWdialog=" << (firstRun ? 1 : 0) << "\n" << more;
        settings.close();
        engine.openSharedBlocks();
        windows.Formx1 = &formx1;
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, environment);
        form->answer = answer;
        createdSettings = settingsText();
        form->Timer3Timer();  // the start-up's two steps
        form->Timer3Timer();
    }

    std::string settingsText() const {
        std::ifstream in(environment.settingsDir / "Oskira.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    SharedBlock& link() { return *engine.sharedBlocks()->ScopeLinkView; }
    void send(int32_t code, int32_t argument) {
        link().setWord(Link::kArgument, argument);
        link().setWord(Link::kCommand, code);
        formx1.FastTimer1Timer();
    }
    // The Run timer every 20 ms of simulated time.
    void runTicks(int n) {
        for (int i = 0; i < n && engine.state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
    }

    testing::RuntimeDir runtime;
    testing::TempDir dir;
    testing::FakeEventPump pump;
    testing::SimulatedDq730 sim;
    testing::RecordingParallelPort port{sim};
    CountingConnection connection;
    ScopeCore engine{dq730ScopeBackEnd(port, connection), pump, dq730Profile()};
    TFormx1 formx1;
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<testing::QuietMainWindow> form;
    bool answer = true;           // to the other-copy question
    std::string createdSettings;  // the settings file as the creation left it
};

TEST_F(Dq730Program, StartFindsTheInstrumentAndTheCloseEndsWithThePowerOffPulse) {
    start(false);
    const auto& s = engine.state();
    EXPECT_EQ(connection.opens, 1);
    EXPECT_EQ(s.lifecycle.DeviceMissing, 0);
    EXPECT_EQ(s.flags.DemoMode, 0);
    EXPECT_EQ(form->noHardwareResponses, 0);
    // After the presence test: "5V" on both channels and "1ms".
    EXPECT_EQ(s.panel.Ch1VoltsDivCode, 11);
    EXPECT_EQ(s.panel.Ch2VoltsDivCode, 11);
    EXPECT_EQ(s.panel.TimeBaseCode, 82);
    // The screen's range texts follow the buttons from the first start on.
    EXPECT_EQ(s.display.Ch1VoltsDivText, "5V");
    EXPECT_EQ(s.display.Ch2VoltsDivText, "5V");
    const int pulses = sim.powerPulses();

    // Closing while Run is on stops it before the pulse.
    engine.SpeedButtonRunClick(true);
    runTicks(3);
    form->close();
    EXPECT_EQ(sim.powerPulses(), pulses + 1);
    EXPECT_NE(sim.word0() & 0x80, 0) << "word 0 bit 7: power off";
    EXPECT_TRUE(sim.faults().empty());
}

TEST_F(Dq730Program, TheFirstStartRunsTheDq730CalibratorAndTheCloseStoresItsValues) {
    sim.offsetZero = {120, 135};
    sim.rangeError[0] = {9, 5, -7, 0};  // "5mV", the "5V" group, "15mV", the others
    sim.rateErrors = {{0x20, {-5, 6}}};
    sim.triggerMid = {131, 125};
    start(false, true);
    const auto& s = engine.state();
    EXPECT_EQ(s.flags.HWdialog, 0);
    EXPECT_FALSE(engine.calibration().running());
    // The DQ730's report in the results list and in the log, every item within its limits.
    const auto& lines = engine.calibration().report().lines();
    ASSERT_EQ(lines.size(), 2u + 21u);
    EXPECT_EQ(lines[4], "CH1 offset at 5V/div   :\t5\tOK");
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(lines[i].size() - 3), "\tOK") << lines[i];
    const auto log = s.folders.UserDataFolder / "Calibration.log";
    EXPECT_TRUE(std::filesystem::exists(log)) << log;
    EXPECT_NE(std::find(form->messages.begin(), form->messages.end(),
                        std::string(kDq730CalibrationComplete)),
              form->messages.end());
    EXPECT_EQ(s.acquisition.CalibrationRunning, 0);
    EXPECT_TRUE(sim.faults().empty());

    form->close();
    IniFile ini(environment.settingsDir / "Oskira.ini");
    EXPECT_NEAR(ini.readInteger("Calibration_730", "offs_1", 0), 120, 1);
    EXPECT_NEAR(ini.readInteger("Calibration_730", "offs_2", 0), 135, 1);
    EXPECT_NEAR(ini.readInteger("Calibration_730", "v15mv_offs1", 0), -7, 1);
    EXPECT_NEAR(ini.readInteger("Calibration_730", "f10us_offs2", 0), 6, 1);
    EXPECT_NEAR(ini.readInteger("Calibration_730", "trg_ch1_mid", 0), 131, 1);
    EXPECT_EQ(ini.readInteger("Menu_730", "HWdialog", 1), 0);
}

TEST_F(Dq730Program, NoAtTheOtherCopyQuestionTouchesNeitherTheInstrumentNorTheSettings) {
    answer = false;
    start(false, true, "[Status]\nRunning=1\n");
    ASSERT_EQ(form->questions.size(), 1u);
    EXPECT_EQ(form->questions[0],
              "Other Oskira software may be active.\rSimultaneous use will cause "
              "problems.\rRun anyway?");
    form->close();
    EXPECT_EQ(connection.opens, 0);
    EXPECT_TRUE(port.log().empty());
    EXPECT_EQ(settingsText(), createdSettings);
}

TEST_F(Dq730Program, NoInstrumentShowsTheDialogTwiceTestedAndRunsOnWithoutDemoSignals) {
    sim.absent = true;
    start(false);
    const auto& s = engine.state();
    EXPECT_EQ(form->noHardwareResponses, 1);
    EXPECT_EQ(s.lifecycle.DeviceMissing, 1);
    EXPECT_EQ(s.flags.DemoMode, 0);
    // The range texts follow the buttons: "5V" on both channels, "1ms".
    EXPECT_EQ(s.display.Ch1VoltsDivText, "5V");
    EXPECT_EQ(s.display.Ch2VoltsDivText, "5V");
    EXPECT_EQ(s.display.TimeDivText, "1ms");
    // Its lines speak of the LPT port, not of a USB cable.
    TBtnBottomDlg1 dialog(engine.profile().captions.noHardwareLines);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("- The right LPT port is selected"));
    EXPECT_FALSE(texts.join(' ').contains("USB"));
}

TEST_F(Dq730Program, TheButtonsAddTheirCalibratedCorrections) {
    start(true);
    auto& s = engine.state();
    auto& c = s.calibration;
    c.v5_offs1 = 2, c.v15mv_offs1 = 4, c.v5mv_offs1 = 7, c.v5mv_offs2 = -6;
    c.f20us_offs1 = 3, c.f10us_offs2 = -5, c.f5us_offs1 = 9;
    FrontPanel& panel = engine.frontPanel();
    struct RangeCase {
        uint8_t code;
        int ch1, ch2;
    };
    for (const RangeCase& r : {RangeCase{6, 7, -6}, {22, 4, 0}, {14, 2, 0}, {27, 0, 0}}) {
        panel.pressRange(1, r.code);
        panel.pressRange(2, r.code);
        EXPECT_EQ(s.frontPanel.Ch1RangeOffset, r.ch1) << int(r.code);
        EXPECT_EQ(s.frontPanel.Ch2RangeOffset, r.ch2) << int(r.code);
    }
    struct TimeCase {
        TimeBaseId id;
        int ch1, ch2;
    };
    for (const TimeCase& t : {TimeCase{TimeBaseId::T20us, 3, 0},
                              {TimeBaseId::T10us, 0, -5},
                              {TimeBaseId::T5us, 9, 0},
                              {TimeBaseId::T05us, 9, 0},
                              {TimeBaseId::T50us, 0, 0}}) {
        panel.pressTimeBase(t.id);
        EXPECT_EQ(s.frontPanel.Ch1TimeBaseOffset, t.ch1) << int(t.id);
        EXPECT_EQ(s.frontPanel.Ch2TimeBaseOffset, t.ch2) << int(t.id);
    }
}

TEST_F(Dq730Program, LeavingTheGigasampleModeOnlyClearsIt) {
    start(true, false, "NoNote=1\n");  // no modal 1 GS/s notice
    engine.SpeedButtonRunClick(true);
    FrontPanel& panel = engine.frontPanel();
    panel.pressTimeBase(TimeBaseId::Et01us);
    EXPECT_EQ(engine.state().panel.EquivalentTimeMode, 1);
    EXPECT_FALSE(panel.controls().enabled(control::kAutoset1));
    panel.pressTimeBase(TimeBaseId::T1ms);
    EXPECT_EQ(engine.state().panel.EquivalentTimeMode, 0);
    EXPECT_TRUE(panel.controls().enabled(control::kAutoset1));
    EXPECT_TRUE(panel.controls().enabled(control::kSpectrumAnalyzer));
    EXPECT_EQ(engine.state().frontPanel.ReArmNormal, 0);
    engine.SpeedButtonRunClick(false);
}

TEST_F(Dq730Program, ThePanelHasTheMasterButtonsWithoutTheAbsentFeatures) {
    start(true);
    const FrontPanelWidget& panel = *form->frontPanelWidget;
    // Coupling, channel switches and trigger buttons are there and reach their handlers.
    for (const char* name : {"SpeedButton_ac1", "SpeedButton_gnd2", "CH1on", "CH2on",
                             "SpeedButton7", "SpeedButton8", "SpeedButton3", "SpeedButton_ext"})
        EXPECT_NE(panel.control(name), nullptr) << name;
    auto* gnd = qobject_cast<QAbstractButton*>(panel.control("SpeedButton_gnd1"));
    ASSERT_NE(gnd, nullptr);
    gnd->click();
    EXPECT_TRUE(gnd->isChecked());
    // No x10 probe, no logic-analyser lanes, no Delay tab.
    for (const char* name : {"x11", "x101", "x12", "x102", "Digi", "CheckBox1", "Edit1"})
        EXPECT_EQ(panel.control(name), nullptr) << name;
}

TEST_F(Dq730Program, APortThatCannotBeHadIsReportedAndTheProgramRunsOnInDemoMode) {
    connection.failure = "/dev/parport0: Permission denied.";
    // The error box is modal: read and close it.
    std::string shown, caption;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text().toStdString();
            caption = box->windowTitle().toStdString();
            box->accept();
        }
    });
    closer.start(0);
    start(false);
    EXPECT_EQ(shown, *connection.failure);
    EXPECT_EQ(caption, "Load Error ");
    EXPECT_EQ(connection.opens, 1);
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    // Then the start's demo-mode message, as a start in demo mode gives it.
    ASSERT_EQ(form->messages.size(), 1u);
    EXPECT_EQ(form->messages[0], "Software runs now in Demo Mode.\rClick 'Run' to start the demo.");
    EXPECT_EQ(form->messagePlaces[0].dx, 163);

    // The hardware setup with the instrument chosen and the port still not to be had: the box,
    // and the setup's own demo-mode message at its place.
    shown.clear();
    engine.state().flags.DemoMode = 0;
    form->Hardware1Click();
    closer.stop();
    EXPECT_EQ(shown, *connection.failure);
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    ASSERT_EQ(form->messages.size(), 2u);
    EXPECT_EQ(form->messages[1], "Software runs now in demo mode.\rClick 'Run' to start the demo.");
    EXPECT_EQ(form->messagePlaces[1].dx, 165);
    EXPECT_EQ(sim.latches(), 0);
    form->close();
    EXPECT_EQ(sim.powerPulses(), 0);
}

TEST_F(Dq730Program, DemoModeOpensNoPortAndTouchesNoRegister) {
    start(std::nullopt);  // no DemoMode key: the DQ730 starts in demo mode
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    EXPECT_EQ(form->messages, std::vector<std::string>{"Software runs now in Demo Mode.\rClick "
                                                       "'Run' to start the demo."});
    engine.SpeedButtonRunClick(true);
    runTicks(5);
    engine.SpeedButtonRunClick(false);
    form->close();
    EXPECT_EQ(connection.opens, 0);
    EXPECT_EQ(sim.latches() + sim.dacLoads() + sim.powerPulses(), 0);
    EXPECT_TRUE(port.log().empty());
}

// The demo takes the DQ730's "1.5V" on both channels and keeps the signal's volts: CH1's
// "DEMO 1" wave, 6000 source units from peak to peak (1.875 V), is 40 counts at 1.5 V/div.
TEST_F(Dq730Program, DemoModeTakesItsOwnRangeAndTheSignalKeepsItsVolts) {
    start(true);
    const auto& s = engine.state();
    EXPECT_EQ(s.panel.Ch1VoltsDivCode, 29);
    EXPECT_EQ(s.panel.Ch2VoltsDivCode, 29);
    EXPECT_EQ(s.display.Ch1VoltsDivText, "1.5V");
    EXPECT_EQ(s.display.Ch2VoltsDivText, "1.5V");
    // Run with the demo's pacing timer firing between the ticks.
    engine.SpeedButtonRunClick(true);
    for (int i = 0; i < 10; ++i) {
        pump.now += std::chrono::milliseconds(20);
        if (engine.state().acquisition.Timer4Enabled) engine.acquisition().Timer4Timer();
        engine.acquisition().FastTimer1Timer();
    }
    engine.SpeedButtonRunClick(false);
    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < Capture::kSamplesPerChannel; ++i) {
        const int v = dso.word(Capture::kCh1Section + Capture::kSamples + i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(hi - lo, 40, 1);
    form->close();
}

// "&Calibrate && Exit" asks first: Cancel leaves the program and the instrument as they were;
// OK calibrates and closes.
TEST_F(Dq730Program, CalibrateAndExitAsksForFreeInputsFirst) {
    start(false);
    const std::size_t writes = port.writes();
    form->answer = false;
    form->CalibrateExit1->trigger();
    EXPECT_EQ(form->questions, std::vector<std::string>{std::string(kDq730DisconnectInputs)});
    EXPECT_EQ(port.writes(), writes);
    EXPECT_EQ(engine.state().lifecycle.ShutdownStage, 0);
    EXPECT_EQ(settingsText().find("Calibration_730"), std::string::npos);

    form->answer = true;
    form->CalibrateExit1->trigger();
    EXPECT_EQ(form->questions.size(), 2u);
    EXPECT_GT(port.writes(), writes);
    EXPECT_EQ(engine.state().lifecycle.ShutdownStage, 3);
    EXPECT_EQ(engine.calibration().report().lines().size(), 2u + 21u);
    EXPECT_EQ(
        IniFile(environment.settingsDir / "Oskira.ini").readInteger("Menu_730", "HWdialog", 1), 0);
    EXPECT_NE(settingsText().find("Calibration_730"), std::string::npos);
}

// The hardware setup's demo choice: demo signals and the message at the DQ730's place.
TEST_F(Dq730Program, ChoosingDemoModeInTheHardwareSetupShowsTheMessageAtItsPlace) {
    start(false);
    engine.state().flags.DemoMode = 1;  // "None = Demo mode" in the dialog
    form->Hardware1Click();
    ASSERT_EQ(form->messages.size(), form->messagePlaces.size());
    ASSERT_FALSE(form->messages.empty());
    EXPECT_EQ(form->messages.back(),
              "Software runs now in demo mode.\rClick 'Run' to start the demo.");
    EXPECT_EQ(form->messagePlaces.back().dx, 165);
    EXPECT_EQ(form->messagePlaces.back().dy, 200);
    EXPECT_EQ(engine.state().panel.Ch1VoltsDivCode, 29);  // the demo's "1.5V"
    form->close();
}

TEST_F(Dq730Program, TheRemoteBlockSpeaksInTheDq730IndexesWithoutStatusWords) {
    start(false);
    // The block of this model, served every 100 ms.
    auto client = SharedBlock::openOrCreate("ShareDQ730Data", Link::kBytes);
    EXPECT_EQ(formx1.FastTimer1->interval(), 100);
    for (std::size_t w = Link::kFirstStatus; w <= Link::kLastStatus; ++w)
        client->setWord(w, 0x5A5A);

    const auto& panel = engine.state().panel;
    struct Case {
        int32_t code, argument;
        uint8_t ch1, ch2, timeBase;  // the codes after the command
    };
    // "0.5V" is index 3 (code 13), "5mV" 7 (code 6), "10us" 12 (code 32), "100ms" 0 (code
    // 93); 8 and 15 are outside the DQ730's indexes and press nothing.
    const Case cases[] = {
        {Link::Cmd::kCh1VoltsDiv, 3, 13, 0, 0}, {Link::Cmd::kCh2VoltsDiv, 7, 13, 6, 0},
        {Link::Cmd::kTimeDiv, 12, 13, 6, 32},   {Link::Cmd::kCh1VoltsDiv, 8, 13, 6, 32},
        {Link::Cmd::kTimeDiv, 15, 13, 6, 32},   {Link::Cmd::kTimeDiv, 0, 13, 6, 93},
    };
    for (const auto& c : cases) {
        client->setWord(Link::kArgument, c.argument);
        client->setWord(Link::kCommand, c.code);
        formx1.FastTimer1Timer();
        EXPECT_EQ(client->word(Link::kCommand), 0);
        // 0: not yet set by a command.
        const std::string what = std::to_string(c.code) + " " + std::to_string(c.argument);
        if (c.ch1) {
            EXPECT_EQ(panel.Ch1VoltsDivCode, c.ch1) << what;
        }
        if (c.ch2) {
            EXPECT_EQ(panel.Ch2VoltsDivCode, c.ch2) << what;
        }
        if (c.timeBase) {
            EXPECT_EQ(panel.TimeBaseCode, c.timeBase) << what;
        }
    }
    for (std::size_t w = Link::kFirstStatus; w <= Link::kLastStatus; ++w)
        EXPECT_EQ(client->word(w), 0x5A5A) << "status word " << w;
}

TEST_F(Dq730Program, ARemoteRunPublishesTheInstrumentsSignal) {
    start(false);
    send(Link::Cmd::kCh1VoltsDiv, 3);  // "0.5V"
    send(Link::Cmd::kTimeDiv, 6);      // "1ms"
    send(Link::Cmd::kRun, 1);
    runTicks(20);
    send(Link::Cmd::kRun, 0);

    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    const std::size_t ch1 = Capture::kCh1Section;
    EXPECT_EQ(dso.word(ch1 + Capture::kRate), 125000);
    EXPECT_EQ(dso.word(ch1 + Capture::kFullScale), 4000);
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < Capture::kSamplesPerChannel; ++i) {
        const int v = dso.word(ch1 + Capture::kSamples + i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // 1 V amplitude at 0.5 V/div: four divisions of 32 counts from peak to peak.
    EXPECT_NEAR(hi - lo, 128, 12);
    EXPECT_TRUE(sim.faults().empty());
}

}  // namespace
}  // namespace vaskoria
