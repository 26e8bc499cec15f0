// The generator panel window of the builds with a parallel-port generator: the panel's own
// window and core over LptGeneratorDevice, on a recording port in front of the simulated
// DG71/M4419.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "generator/ui/generator_about_box.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/generator_speed_dialog.h"
#include "generator/ui/more_functions_dialog.h"
#include "platform/core/ini_file.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/gui_app.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_parallel_generator.h"
#include "tests/support/temp_dir.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedParallelGenerator;

// The scope side of the panel, reduced to what these tests use: it answers with the test's folder
// and demo flag, and keeps the fine-tune positions and gain scale that the panel hands over. The
// remaining setters and show calls do nothing.
struct Scope final : GeneratorScopePort {
    std::filesystem::path folder;
    bool demo = false;
    // -1 is no slider position, so a test can tell that the panel has set nothing yet.
    int gainPosition = -1, offsetPosition = -1;
    std::optional<GenFineTuneGainScale> gainScale;
    std::filesystem::path programDir() const override { return folder / "program"; }
    std::filesystem::path settingsDir() const override { return folder; }
    std::filesystem::path settingsFolder() const override { return {}; }
    bool demoMode() const override { return demo; }
    bool hideScope() const override { return false; }
    void setHideScope(bool) override {}
    bool noScope() const override { return false; }
    void showScopeWindow(bool) override {}
    void closeScopeWindow() override {}
    bool recorderVisible() const override { return false; }
    void clearLogicAnalyzer() override {}
    void showFineTune() override {}
    void setFineTunePositions(int gain, int offset) override {
        gainPosition = gain;
        offsetPosition = offset;
    }
    void setFineTuneGainScale(const GenFineTuneGainScale& scale) override { gainScale = scale; }
    void setRunSingleEnabled(bool) override {}
    bool generatorCreated() const override { return true; }
    void setGeneratorCreated(bool) override {}
    void closeWaveEditorAndCircuitAnalyser() override {}
    void showCircuitAnalyser() override {}
};

// Holds a panel window with its device, recording port and simulated generator, all on the fake
// pump's clock. The order of the members matters: the window comes last and is destroyed first,
// before the device, dialogs and state it was wired to.
struct LptWindow : ::testing::Test {
    // Has to stay the first member: the dialogs below are widgets, and Qt needs its application
    // object before the first widget is constructed.
    const bool guiApp = (testing::ensureGuiApp(), true);
    testing::TempDir dir;
    GeneratorLinkState link;
    GeneratorState state{link};
    Scope scope;
    testing::FakeEventPump pump;
    SimulatedParallelGenerator sim;
    testing::RecordingParallelPort port{sim};
    uint8_t portDriverError = 0;
    std::unique_ptr<LptGeneratorDevice> device;
    TAboutBox_fgen about;
    TBtnBottomDlg_fgen speed;
    TBtnBottomDlg1_fgen moreFunctions;
    std::unique_ptr<TForm1_fgen> window;

    LptWindow() {
        scope.folder = dir.path();
        sim.setClock([this] { return pump.now; });
        // Each pump step drives the panel's timers. The check is needed because the window exists
        // only after open() and is gone again after a reset.
        pump.onStep = [this] {
            if (window) window->core().tick(pump.now);
        };
    }
    // Separate from the constructor so that a test can first write FGen.ini or set the demo and
    // port driver flags. To open a second time, reset the window beforehand, because this replaces
    // the device the old window was wired to.
    void open() {
        device = std::make_unique<LptGeneratorDevice>(state, port, portDriverError);
        window = std::make_unique<TForm1_fgen>(
            TForm1_fgen::Wiring{state, scope, pump, *device, &moreFunctions,
                                [this] { return pump.now; }, &about, &speed});
        // Set before startup(), so that a message during the start fails the test as well.
        window->messageSink = [](const std::string& m) { ADD_FAILURE() << m; };
        window->startup();
    }
    void run(std::chrono::milliseconds time) {
        // The condition is never true, so the pump runs for the full time and the timers fire on
        // the way.
        pump.waitUntil([] { return false; }, time);
    }
    // The range button of the noise or sweep panel with `caption`.
    QToolButton* panelButton(const std::vector<QToolButton*>& buttons, const char* caption) {
        for (QToolButton* b : buttons)
            if (b->text() == QString::fromLatin1(caption)) return b;
        // A missing caption fails the test, and the first button is returned so that the caller
        // still has a valid pointer. The list must not be empty.
        ADD_FAILURE() << "no button " << caption;
        return buttons.front();
    }
    void enter(QLineEdit* edit, const char* text) {
        edit->setText(QString::fromLatin1(text));
        // setText does not emit returnPressed, so the signal that stands for the Enter key is sent
        // by hand.
        Q_EMIT edit->returnPressed();
    }
    IniFile settings() const { return IniFile(dir / "FGen.ini"); }
};

TEST_F(LptWindow, FirstRunStartsAtOneKilohertzAndClosingWritesTheTrims) {
    open();
    EXPECT_EQ(window->Image5->text().toStdString(), "1000.00 Hz       ");
    EXPECT_EQ(state.GenRangeCode, 5);
    EXPECT_EQ(device->lpt().GenClockCode, 1);
    ASSERT_TRUE(scope.gainScale);
    EXPECT_EQ(scope.gainScale->positions, 40);
    EXPECT_EQ(scope.gainPosition, 20);  // gain 0.95
    // Position 3 is a trim of 0, the middle of the range from -3 to 3.
    EXPECT_EQ(scope.offsetPosition, 3);
    // The creation's apply with no waveform stops the generator; HW_Gen's default opens the gate.
    EXPECT_EQ(link.HW_Gen, 4419);
    EXPECT_EQ(sim.stops(), 1);
    EXPECT_EQ(sim.loads(), 0);
    const int stops = sim.stops();
    window->close();
    EXPECT_EQ(sim.stops(), stops + 1);  // Disable
    const IniFile ini = settings();
    // The defaults passed here differ from the expected values, so a key that was not written
    // fails the check.
    EXPECT_EQ(ini.readInteger("MainForm", "Status", 0), 1);
    EXPECT_EQ(ini.readString("Calibration", "Gain", ""), "0.9500");
    EXPECT_EQ(ini.readInteger("Calibration", "Offset", 9), 0);
    EXPECT_EQ(ini.readString("Menu", "LPT_Speed_Slow", ""), "0");
    EXPECT_FALSE(ini.hasKey("Hardware", "COM_Port"));
    EXPECT_FALSE(ini.hasKey("Menu", "Sync Mode"));
    EXPECT_TRUE(sim.faults().empty());
}

TEST_F(LptWindow, AStoredGainIsReadWithACommaAndAnUnreadableOneGivesTheDefault) {
    for (const auto& [text, gain, position] :
         {std::tuple{"0,97", 0.97, 28}, std::tuple{"x", 0.95, 20}, std::tuple{"2.0", 0.95, 20}}) {
        // Written before open(), since the start reads the trims. The gain of 0.97 lands on
        // position 28, and both rejected texts land on 20, the position of 0.95.
        IniFile(dir / "FGen.ini").writeString("Calibration", "Gain", text);
        open();
        EXPECT_DOUBLE_EQ(device->lpt().GenGainFactor, gain) << text;
        EXPECT_EQ(scope.gainPosition, position) << text;
        window.reset();
    }
}

TEST_F(LptWindow, RangesArePressedByCodeAndLoadTheirSampleClock) {
    open();
    window->SpeedButton10->click();  // sine, 1 kHz in "1k"
    ASSERT_EQ(sim.loads(), 1);
    EXPECT_EQ(sim.words().clockCode(), 1);
    EXPECT_EQ(sim.words().startField(), 32769 - 3200);
    EXPECT_FALSE(sim.words().tableMode());

    QToolButton* top = window->rangeButtons.at(8);
    EXPECT_EQ(top->text(), QStringLiteral("1M"));
    // The slider covers one decade of the selected range: 90 is 1000 kHz in "1M" and 0 is 100 kHz.
    window->TrackBar1->setValue(90);
    top->click();
    EXPECT_EQ(window->Image5->text().toStdString(), "1000.00 kHz       ");
    EXPECT_EQ(sim.words().clockCode(), 0);
    window->TrackBar1->setValue(0);
    EXPECT_EQ(window->Image5->text().toStdString(), "100.00 kHz       ");
    run(1100ms);  // the apply timer
    EXPECT_EQ(sim.words().clockCode(), 0);

    // A noise panel button runs its range's handler.
    panelButton(window->noiseRangeButtons, "20Hz-160kHz")->click();
    EXPECT_EQ(state.GenRangeCode, 4);
    EXPECT_EQ(sim.words().clockCode(), 2);
    EXPECT_TRUE(sim.faults().empty());
}

TEST_F(LptWindow, SweepStartsAtOneToTwoKilohertzAndBringsEntriesIntoItsRange) {
    open();
    window->SpeedButton1->click();  // More Functions
    moreFunctions.SpeedButton3->click();
    EXPECT_EQ(state.GenWaveform, 6);
    // isVisibleTo asks whether the panel would show if the window did, so the check does not need
    // the window on screen.
    EXPECT_TRUE(window->Panel6->isVisibleTo(window.get()));
    EXPECT_TRUE(panelButton(window->sweepRangeButtons, "0.1k-5k")->isChecked());
    EXPECT_EQ(window->Edit3->text(), QStringLiteral("1"));
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("2"));
    EXPECT_EQ(window->Label17->text(), QStringLiteral("kHz"));
    EXPECT_DOUBLE_EQ(state.GenSweepStart, 1000);
    EXPECT_DOUBLE_EQ(state.GenSweepStop, 2000);
    EXPECT_EQ(window->Image5->text().toStdString(), "SWEEP            ");
    ASSERT_GE(sim.loads(), 1);
    EXPECT_TRUE(sim.words().tableMode());
    EXPECT_TRUE(sim.words().filter());
    // A sweep table has 32000 samples, which puts the start field at 769.
    EXPECT_EQ(sim.words().startField(), 32769 - 32000);

    enter(window->Edit3, "3");
    EXPECT_DOUBLE_EQ(state.GenSweepStart, 3000);
    EXPECT_EQ(window->Edit3->text(), QStringLiteral("3"));
    enter(window->Edit4, "9");  // above 5000 Hz: a decade down
    EXPECT_DOUBLE_EQ(state.GenSweepStop, 900);
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("0.9"));

    enter(window->Edit3, "2");
    // Changing the range fits the text already in the fields to the new limits: 2 kHz is below
    // 5000 Hz and moves up a decade to 20 kHz.
    panelButton(window->sweepRangeButtons, "5k-1M")->click();  // below 5 x 1000 Hz
    EXPECT_EQ(state.GenRangeCode, 8);
    EXPECT_DOUBLE_EQ(state.GenSweepStart, 20000);
    EXPECT_EQ(window->Edit3->text(), QStringLiteral("20"));

    panelButton(window->sweepRangeButtons, "10-500Hz")->click();
    EXPECT_EQ(window->Label17->text(), QStringLiteral("Hz"));
    // The unit is now Hz, so this is 1000 Hz, above the 500 Hz limit, and comes down a decade to
    // 100.
    enter(window->Edit3, "1000");
    EXPECT_DOUBLE_EQ(state.GenSweepStart, 100);
    EXPECT_FALSE(panelButton(window->sweepRangeButtons, "0.01-0.5Hz")->isVisibleTo(window.get()));
    EXPECT_TRUE(sim.faults().empty());
}

// A settings recall sets frequency and amplitude, then moves the offset slider: the apply its
// timer starts must load the new table, not send the offset alone.
TEST_F(LptWindow, AnOffsetApplyAfterNewValuesLoadsTheirTable) {
    open();
    window->SpeedButton10->click();  // 5 Vpp: amplitude range 6
    EXPECT_EQ(sim.words().amplitudeRange(), 6);
    const int loads = sim.loads();
    window->set_fg({500.0, 0.0, 2.0});
    // Moves the offset while the new frequency and amplitude still wait to be loaded.
    window->TrackBar2Change(128);
    run(1100ms);
    // Exactly one more load: the new values and the offset go out together in the one apply.
    EXPECT_EQ(sim.loads(), loads + 1);
    EXPECT_EQ(sim.words().amplitudeRange(), 5);
    EXPECT_EQ(32769 - sim.words().startField(), 6400);  // 500 Hz at the "1k" clock
}

// The preview draws two periods of the table across its width, a period being N / K entries.
TEST_F(LptWindow, ThePreviewShowsTwoPeriods) {
    open();
    window->SpeedButton10->click();  // 1 kHz: N 3200, K 1
    const QImage image = window->preview->pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    // Counts how often the trace changes between the upper and lower half of the picture. Two sine
    // periods cross the middle three times inside the picture, and a fourth change can appear at
    // an edge where the trace starts or ends on the middle line.
    int crossings = 0, previous = 0;
    for (int x = 0; x < image.width(); ++x) {
        int y = -1;
        // Takes the topmost blue pixel of the column; a column without one is skipped and leaves
        // the last side as it was.
        for (int row = 0; row < image.height() && y < 0; ++row)
            if (image.pixelColor(x, row) == QColor(Qt::blue)) y = row;
        if (y < 0) continue;
        const int side = y < image.height() / 2 ? -1 : 1;
        if (previous != 0 && side != previous) ++crossings;
        previous = side;
    }
    EXPECT_GE(crossings, 3);
    EXPECT_LE(crossings, 4);
}

TEST_F(LptWindow, DutyCycleIsInWholePercentFromTenToNinety) {
    open();
    window->SpeedButton11->click();  // square shows the duty controls
    EXPECT_EQ(window->TrackBar4->minimum(), 10);
    EXPECT_EQ(window->TrackBar4->maximum(), 90);
    window->TrackBar4->setValue(10);
    EXPECT_EQ(state.GenDutyPercent, 10);
    EXPECT_EQ(window->dutyValue->text(), QStringLiteral("10"));
    window->TrackBar4->setValue(90);
    EXPECT_EQ(state.GenDutyPercent, 90);
    // Gives the apply timer time to load the 90 % table before the signal is read.
    run(1100ms);
    // The played period is 90 % at one level.
    const std::vector<uint8_t> signal = sim.signal();
    ASSERT_EQ(signal.size(), 3200u);
    // 128 lies between the two levels of the square. The larger share is compared, so it does not
    // matter which level lasts longer: 0.9 of 3200 is 2880 samples, with a margin of 32.
    const auto high =
        std::count_if(signal.begin(), signal.end(), [](uint8_t v) { return v > 128; });
    EXPECT_NEAR(std::max<double>(high, 3200 - high) / 3200.0, 0.9, 0.01);
}

TEST_F(LptWindow, FineTuneGainScalesTheTableAndIsStored) {
    open();
    window->SpeedButton12->click();  // triangle
    const std::vector<uint8_t> normal = sim.signal();
    // Position 0 is a gain of 0.90 and 3 is an offset trim of 0. The signal is read back without
    // running the pump, so the call has to reload the table itself.
    window->core().applyFineTune(0, 3);  // -5 %
    EXPECT_DOUBLE_EQ(device->lpt().GenGainFactor, 0.90);
    const std::vector<uint8_t> low = sim.signal();
    // Peak to peak, so a shift of the whole table does not count as a change of gain.
    auto span = [](const std::vector<uint8_t>& s) {
        return *std::max_element(s.begin(), s.end()) - *std::min_element(s.begin(), s.end());
    };
    EXPECT_LT(span(low), span(normal));
    window->core().applyFineTune(40, 3);
    EXPECT_DOUBLE_EQ(device->lpt().GenGainFactor, 1.00);
    window->close();
    EXPECT_EQ(settings().readString("Calibration", "Gain", ""), "1.0000");
}

TEST_F(LptWindow, KeepAliveEveryHundredMillisecondsOfThePanelsClock) {
    open();
    window->SpeedButton10->click();
    const std::size_t before = sim.keepAlives().size();
    run(1000ms);
    // Up to one pulse either way is allowed, as the 1000 ms can begin anywhere within a 100 ms
    // period.
    EXPECT_GE(sim.keepAlives().size() - before, 9u);
    EXPECT_LE(sim.keepAlives().size() - before, 11u);
}

TEST_F(LptWindow, NothingIsWrittenInDemoModeOrWithoutThePortDriver) {
    for (const bool demo : {true, false}) {
        scope.demo = demo;
        // One reason at a time: demo mode with a working driver first, then the driver error
        // without demo mode.
        portDriverError = demo ? 0 : 1;
        // Cleared before open(), so that any access made while the panel starts is counted too.
        port.clearLog();
        open();
        window->SpeedButton10->click();
        window->rangeButtons.at(8)->click();
        run(500ms);
        EXPECT_EQ(port.accesses(), 0u) << port.describe();
        // The preview does not depend on the port and has to be drawn even though nothing is sent.
        EXPECT_FALSE(window->preview->pixmap().isNull());
        window.reset();
    }
}

// The frequency read-out gives way to its "BUSY" cover while a filtered table is computed and
// comes back after it; the other read-outs are not bold; More Functions has its own size.
TEST_F(LptWindow, TheReadOutIsCoveredWithBusyWhileTheTableIsComputed) {
    open();
    std::vector<std::pair<bool, bool>> seen;  // read-out, cover visible at each event run
    // Replaces the fixture's step handler, so it has to tick the core itself or the panel's timers
    // would stand still.
    pump.onStep = [this, &seen] {
        seen.emplace_back(window->Image5->isVisibleTo(window.get()),
                          window->Image5Cover->isVisibleTo(window.get()));
        window->core().tick(pump.now);
    };
    window->SpeedButton10->click();  // sine: filtered
    ASSERT_EQ(state.GenFilterOn, 1);
    EXPECT_GE(sim.loads(), 1);
    // At least one step must have run during the computation with the read-out hidden and the
    // cover shown; otherwise "BUSY" would never be painted.
    EXPECT_TRUE(std::ranges::count(seen, std::pair{false, true}) > 0);
    EXPECT_EQ(window->Image5Cover->text(), "BUSY");
    EXPECT_TRUE(window->Image5->isVisibleTo(window.get()));
    EXPECT_FALSE(window->Image5Cover->isVisibleTo(window.get()));
    // With the read-out switched off, the cover stays hidden too.
    seen.clear();
    state.GenFreqDisplayOn = 0;
    window->SpeedButton12->click();
    // Makes sure that steps were recorded, as the count of zero below would also hold for an empty
    // list.
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(std::ranges::count_if(seen, [](const auto& v) { return v.second; }), 0);
    EXPECT_FALSE(window->Image5->isVisibleTo(window.get()));

    // Yellow on navy, the offset read-out too.
    for (QLabel* readout : {window->Image5, window->Image7, window->Image8, window->Image1}) {
        EXPECT_EQ(readout->palette().color(QPalette::Window), QColor(0x00, 0x00, 0x80));
        EXPECT_EQ(readout->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00))
            << readout->objectName().toStdString();
    }
    EXPECT_FALSE(window->Image7->font().bold());
    EXPECT_FALSE(window->Image8->font().bold());
    EXPECT_FALSE(window->Image1->font().bold());
    EXPECT_EQ(window->Image5->font().pointSize(), 18);
    EXPECT_EQ(window->Image7->font().pointSize(), 10);
    EXPECT_EQ(moreFunctions.size(), QSize(169, 271));
}

TEST_F(LptWindow, MenusDialogsAndHelpAreThoseOfTheParallelPortGenerators) {
    open();
    // Gathers the items a user would see in the Options menu, with a separator noted as "-". The
    // doubled ampersand in the expected text is how Qt writes a literal one.
    QStringList options;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == QStringLiteral("&Options"))
            for (QAction* item : a->menu()->actions())
                if (item->isVisible()) options << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(options,
              (QStringList{"&Hide Oscilloscope", "&Fine Tune...", "Hardware &Setup...", "-",
                           "Peak Offset (Negative peak at offset voltage && max 5Vpp)",
                           "Auto Offset (Negative peak at 0V)"}));
    EXPECT_FALSE(window->CheckBox1->isVisibleTo(window.get()));  // no "-40dB"
    EXPECT_FALSE(moreFunctions.repe1->isVisibleTo(&moreFunctions));
    QStringList aboutTexts;
    for (QLabel* label : about.findChildren<QLabel*>()) aboutTexts << label->text();
    EXPECT_TRUE(aboutTexts.contains("Function generators"));
    EXPECT_TRUE(aboutTexts.contains("DG71 and M4419"));
    EXPECT_FALSE(aboutTexts.contains("Function generator DGU7700"));
    std::filesystem::path help;
    // Catches the path of the help file in place of opening it.
    window->helpOpener = [&help](const std::filesystem::path& file) { help = file; };
    window->Contents1->trigger();
    EXPECT_EQ(help.filename(), "DG71.chm");
    // The speed dialog's "Slow" is the generator's slow transfer, stored at the close.
    window->HardwareSetup1->setVisible(true);
    // The click has to reach the generator's state at once; the file is checked only after
    // close().
    speed.RadioButton2->click();
    EXPECT_EQ(state.GenLptSpeedSlow, 1);
    window->close();
    EXPECT_EQ(settings().readString("Menu", "LPT_Speed_Slow", ""), "1");
}

}  // namespace
}  // namespace vaskoria
