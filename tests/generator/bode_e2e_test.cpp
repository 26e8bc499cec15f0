// The circuit analyser end to end: the real main window in USB mode over the simulated
// oscilloscope and the real generator panel over the simulated generator on its pty. The
// generator's output goes to CH2 and through a first-order low-pass to CH1, at the frequency and
// amplitude (or DC level) the generator was last set to by its blocks. Short sweeps set up
// through the analyser's own controls and started with its "Start" button read magnitudes and
// phases that agree with the circuit's transfer function. Time is the fake pump's: the
// program's timers fire on its clock, never on the wall clock (see FakeClockTimers).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QTimerEvent>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <set>

#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/bode_format.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_colour_dialog.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_trace_colours_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/more_functions_dialog.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_clock_timers.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// The analyser's table as one text, for the messages of a failed check.
std::string tableText(const std::vector<std::string>& table) {
    std::string text;
    for (const auto& line : table) text += line + '\n';
    return text;
}

class MainWindow : public TForm1 {
  public:
    using TForm1::TForm1;
    std::vector<std::string> messages;
    void showMessage(MessageKind, std::string_view text, MessagePlace) override {
        messages.emplace_back(text);
    }
    bool askYesNo(std::string_view, MessagePlace) override { return true; }
    void registerWindowTitle() override {}
    void showNoHardwareResponse() override {}
};

// The generator's configuration stream for a file body: FF FF FF, then the body bit-reversed.
std::vector<uint8_t> generatorStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

using testing::FakeClockTimers;

// One sweep: the circuit on the bench and the analyser's options, each set through its control.
struct SweepCase {
    const char* name;
    testing::SimFirstOrderCircuit circuit;
    bool linear = false;     // "Log. Freq. Steps" and "Log. Freq. Scale" unticked
    bool normalise = false;  // "Normalize Output by Input"
    bool autoScale = false;  // "Automatic Voltage Scale"
    bool fromDc = false;     // "Start from DC" (linear scale only)
    bool phase = false;      // "Phase Plot"
    double loading = 1.0;    // the circuit's input loads the generator's output to this share
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class BodeEndToEnd : public ::testing::TestWithParam<SweepCase> {
  protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "bode_e2e_test";
            static char* argv[] = {name, nullptr};
            static QApplication* app = new QApplication(argc, argv);  // lives to the end
            (void)app;
        }
    }

    BodeEndToEnd() {
        windows.Bode_plot = bode.get();
        windows.BtnBottomDlg_2 = &colours;
        windows.BtnBottomDlg_21 = &traceColours;
        windows.OKBottomDlg_1 = &info;
        windows.OKRightDlg_1 = &wait;
        windows.OKRightDlg_2 = &step;
        windows.form_9bode = &addText;
        windows.BtnBottomDlg1_fgen = &moreFunctions;
    }

    void SetUp() override {
        StartupEnvironment env;
        env.settingsDir = dir.path() / "config";
        env.localAppData = dir.path() / "share";
        env.documents = dir.path() / "Documents";
        env.programDir = dir.path() / "bin";
        std::filesystem::create_directories(env.settingsDir);
        std::filesystem::create_directories(env.programDir);
        // The generator panel finds "FGen7700.ini" in the settings folder; its port is the pty.
        ::setenv("VASKORIA_CONFIG_DIR", env.settingsDir.c_str(), 1);
        std::ofstream(env.settingsDir / "FGen7700.ini")
            << "[Hardware]\nHW_Gen=71\nCOM_Port=" << generator.portPath() << "\n";
        const auto file = testing::buildConfigurationFile(body);
        const std::string bytes(file.begin(), file.end());
        testing::writeFile(env.programDir / kFpgaFileName, bytes);
        testing::writeFile(env.programDir / "dgu7701.bit", bytes);

        form = std::make_unique<MainWindow>(engine, windows, env);
        bode->message = [this](const QString& title, const QString&) {
            infoBoxes.push_back(title.toStdString());
        };

        // The oscilloscope is found and configured, as at start-up.
        scope.expectFpgaBody(body);
        state().folders.ProgramDir = env.programDir;
        state().folders.SettingsFolder = env.settingsDir;
        state().flags.DemoMode = 0;
        state().flags.HWdialog = 0;
        form->detectDevice(state());
        ASSERT_EQ(state().lifecycle.UsbConfigured, 1);

        // The bench: generator to CH2 and through the circuit to CH1.
        testing::SimAnalogModel model;
        model.generator = [this] {
            return testing::SimSine{generator.outputHertz(), generator.outputPeakVolts(),
                                    generator.outputOffsetVolts() + generator.outputLevelVolts()};
        };
        model.circuit = circuit;
        model.loading = GetParam().loading;
        scope.useAnalogModel(model);

        // While a wait lets the events run: what the program writes to the port reaches the
        // generator within the step (the pty passes a long block on in pieces, as fast as the
        // machine lets it; the panel's pause after each upload stands for the line's time), the
        // program reads the answers, and its timers fire by the fake clock.
        pump.onStep = [this] {
            constexpr auto kNoTimers = QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;
            std::size_t received;
            do {
                received = generator.received();
                QCoreApplication::processEvents(kNoTimers);
                generator.service(pump.now);
            } while (generator.received() != received);
            QCoreApplication::processEvents(kNoTimers);
            timers.step(pump.now, {form.get(), bode.get(), windows.Form1_fgen});
            if (bode->settings.BodeRunning) ch1Ranges.insert(state().panel.Ch1VoltsDivCode);
        };
        // The window's start-up (two ticks of its start-up timer) is over before anyone could
        // reach the analyser.
        ASSERT_TRUE(pump.waitUntil([this] { return state().lifecycle.StartupFinished; }, 1s));
    }

    void TearDown() override {
        form.reset();
        ::unsetenv("VASKORIA_CONFIG_DIR");
    }

    ScopeState& state() { return engine.state(); }
    void run(std::chrono::milliseconds time) {
        pump.waitUntil([] { return false; }, time);
    }

    testing::TempDir dir;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    testing::SimulatedScope scope;
    testing::SimulatedGenerator generator{generatorStream(body)};
    testing::SimFirstOrderCircuit circuit = GetParam().circuit;
    testing::FakeEventPump pump;
    FakeClockTimers timers;
    ScopeCore engine{usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeWindows windows;
    TBtnBottomDlg_2 colours;
    TBtnBottomDlg_21 traceColours;
    TOKBottomDlg_1 info;
    TOKRightDlg_1 wait;
    TOKRightDlg_2 step;
    Tform_9bode addText;
    TBtnBottomDlg1_fgen moreFunctions;
    std::unique_ptr<TBode_plot> bode = std::make_unique<TBode_plot>();
    std::unique_ptr<MainWindow> form;
    std::vector<std::string> infoBoxes;
    std::set<int> ch1Ranges;  // the CH1 volts/div codes seen while the sweep ran
};

// Each sweep runs from 1 kHz to 10 kHz (the "10kHz" range with the "1kHz" start) in ten steps,
// log or linear, across the generator's "10k" and "100k" ranges; from DC it measures the
// circuit's DC gain first. Magnitudes within 3 % of |H(f)| x 5 Vpp / 2 / sqrt 2 (|H(0)| at DC),
// in the unit of the table's header, and phases within 3 degrees of arg H(f).
TEST_P(BodeEndToEnd, SweepFollowsTheCircuitsTransferFunction) {
    const SweepCase& c = GetParam();
    form->SpeedButton26Click();  // "Circuit Analyzer": the panel is made and connects
    ASSERT_NE(windows.Form1_fgen, nullptr);
    ASSERT_TRUE(
        pump.waitUntil([this] { return windows.Form1_fgen->core().state().GenAlive; }, 2000ms))
        << "the generator never answered";
    run(4500ms);  // the alive window ends, the panel is enabled

    bode->startButtons[3]->click();  // start 1 kHz under the 10 kHz range: ratio 10
    ASSERT_EQ(bode->settings.BodeRatio, 10);
    if (c.linear) {
        bode->CheckBox1->click();
        bode->CheckBox2->click();
        ASSERT_FALSE(bode->settings.BodeLogSteps || bode->settings.BodeLogScale);
        ASSERT_TRUE(bode->CheckBox3->isEnabled());
    }
    if (c.fromDc) {
        bode->CheckBox3->click();
        ASSERT_TRUE(bode->settings.BodeStartFromDC);
    }
    if (c.normalise) {
        bode->Normalize1->trigger();
        ASSERT_TRUE(bode->settings.BodeNormalize);
        EXPECT_EQ(infoBoxes, std::vector<std::string>{"Normalize Output by Input Info:"});
    }
    const int startRange = state().panel.Ch1VoltsDivCode;
    if (c.autoScale) {
        bode->AutomaticVoltageScale1->trigger();
        ASSERT_TRUE(bode->settings.BodeAutoScale);
        run(500ms);
    }
    if (c.phase) {
        bode->PhasePlot1->trigger();
        ASSERT_TRUE(bode->settings.BodePhasePlot);
    }
    const std::size_t logBefore = generator.log().size();
    bode->SpeedButton1->click();
    ASSERT_TRUE(bode->settings.BodeRunning);
    ASSERT_TRUE(pump.waitUntil([this] { return !bode->settings.BodeRunning; }, 600s))
        << "the sweep did not end; table so far:\n"
        << tableText(bode->table);
    EXPECT_TRUE(generator.violations().empty());

    const std::size_t first = c.fromDc ? 0 : 1;
    ASSERT_EQ(bode->table.size(), 12u - first) << tableText(bode->table);
    const bool millivolts = bode->table[0].find("mVrms") != std::string::npos;
    EXPECT_EQ(bode->table[0], millivolts ? "  Hz\t mVrms\tdBV\tdeg" : "  Hz\t Vrms\tdBV\tdeg");
    const double vpp = windows.Form1_fgen->core().state().GenAmplitudeVpp;
    double worstMagnitude = 0, worstPhase = 0;
    for (std::size_t i = 1; i < bode->table.size(); ++i) {
        const std::string& line = bode->table[i];
        const auto point = bode::parsePoint(line);
        ASSERT_TRUE(point) << line;
        EXPECT_DOUBLE_EQ(point->frequency, 1000.0 * double(i - 1 + first)) << line;
        const auto tab = line.find('\t') + 1;
        const double rms = *bode::parseNumber(line.substr(tab, line.find('\t', tab) - tab));
        const bool dc = point->frequency == 0;
        const std::complex<double> h = circuit.response(point->frequency);
        const double expected = (dc ? std::fabs(std::real(h)) : std::abs(h)) * vpp / 2 /
                                std::numbers::sqrt2 * (millivolts ? 1000 : 1);
        const double magnitudeError = std::fabs(rms / expected - 1);
        EXPECT_LT(magnitudeError, 0.03) << line << " expected " << expected << "\n"
                                        << tableText(bode->table);
        worstMagnitude = std::max(worstMagnitude, magnitudeError);
        if (!c.phase) continue;
        const double degrees = dc ? 0.0 : std::arg(h) * 180 / std::numbers::pi;
        const double phaseError = std::fabs(point->phase - degrees);
        EXPECT_LT(phaseError, 3.0) << line << " expected " << degrees;
        worstPhase = std::max(worstPhase, phaseError);
    }
    RecordProperty("worst_magnitude_percent", std::to_string(worstMagnitude * 100));
    RecordProperty("worst_phase_degrees", std::to_string(worstPhase));
    std::printf("end to end, %s: worst magnitude %.2f %%, worst phase %.2f deg\n", c.name,
                worstMagnitude * 100, worstPhase);
    if (c.autoScale) {
        // The analyser moved the CH1 range with the falling output and put it back at the end.
        EXPECT_GE(ch1Ranges.size(), 3u);
        EXPECT_EQ(state().panel.Ch1VoltsDivCode, startRange);
    } else {
        EXPECT_EQ(ch1Ranges, std::set<int>{startRange});
    }
    // While the analyser sweeps, the panel pauses 700 ms on the program's clock after each
    // upload: the generator's run commands lie at least that far apart (less a step of the
    // pump, for when the bytes are read).
    std::vector<long> runs;
    for (std::size_t i = logBefore; i < generator.log().size(); ++i)
        if (generator.log()[i].ends_with(" ms: run")) runs.push_back(std::stol(generator.log()[i]));
    ASSERT_GE(runs.size(), 10u);
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_GE(runs[i] - runs[i - 1], 690) << "run " << i;
    // The last point was set in the generator's kHz range: 10 kHz at the device.
    EXPECT_NEAR(generator.outputHertz(), 10000.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, BodeEndToEnd,
    ::testing::Values(
        // Low-pass with its corner at 3 kHz.
        SweepCase{"LogStepsWithPhase", {3000.0, false, 1.0}, false, false, false, false, true},
        // High-pass at 5 kHz with half gain, loading the generator to 80 %: CH1 leads, CH2 is
        // the reference of the ratio.
        SweepCase{
            "LinearStepsNormalised", {5000.0, true, 0.5}, true, true, false, false, true, 0.8},
        // Low-pass at 300 Hz: 0.5 Vrms at 1 kHz down to 53 mVrms at 10 kHz.
        SweepCase{"AutoScaleAcrossRanges", {300.0, false, 1.0}, false, false, true, false, false},
        // Low-pass at 2 kHz with gain 0.8, DC gain included, normalised, loading the generator
        // to 80 %.
        SweepCase{"LinearFromDc", {2000.0, false, 0.8}, true, true, false, true, true, 0.8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vaskoria
