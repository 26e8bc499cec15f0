/*
 * Drives GeneratorPanel as the user's buttons, sliders and text fields would, and checks the
 * generator state, the window texts and what reaches the device. FakeView and PanelScope stand in
 * for the windows, and a fake pump supplies the clock on which the panel's delayed applies run.
 * PanelFixture works in demo mode, so no port is opened; LivePanelFixture switches to a simulated
 * generator and compares what it received. The last test puts RecordingDevice in the place of the
 * USB device, to show that ranges, settings file and transfers come from the device interface.
 * FormCreate has to run before any other use of the panel.
 */
#include "generator/core/generator_panel.h"

#include "generator/core/usb_generator_device.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>

#include "platform/core/numeric.h"
#include "platform/serial/qt/qt_serial_port.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Area = GeneratorPanelWindowPort::Area;

// Keeps the last value shown for each element, while messages pile up until a test clears them.
// Tests also write to it: the slider position and the library choice are read back by the panel.
struct FakeView final : GeneratorPanelWindowPort {
    std::string frequency, offset, amplitude, amplitudeLabel, vrms, duty;
    bool offsetGrey = false;
    std::map<Area, bool> areas;
    std::map<Button, bool> buttons;
    int frequencySliderPosition = 90, offsetSliderPosition = 127, amplitudeSliderPosition = 49;
    std::string sweepStart, sweepStop, sweepTime;
    std::vector<std::string> messages;
    int previews = 0;
    bool enabled = true;
    void showFrequencyText(const std::string& t) override { frequency = t; }
    void showOffsetText(const std::string& t, bool grey) override {
        offset = t;
        offsetGrey = grey;
    }
    void showAmplitudeText(const std::string& v, const std::string& l) override {
        amplitude = v;
        amplitudeLabel = l;
    }
    void showVrmsText(const std::string& t) override { vrms = t; }
    void showDutyText(const std::string& t) override { duty = t; }
    void setAreaVisible(Area a, bool v) override { areas[a] = v; }
    void setButtonDown(Button b, bool d) override { buttons[b] = d; }
    std::map<DialogButton, bool> dialogButtons;
    void setDialogButtonDown(DialogButton b, bool d) override { dialogButtons[b] = d; }
    void setDcButtonsEnabled(bool) override {}
    void setOffsetControlsEnabled(bool) override {}
    void setRangeButtonDown(int32_t) override {}
    // Records the position without calling TrackBar1Change, so a slider moved by the panel does
    // not come back as a change made by the user.
    void setFrequencySlider(int p) override { frequencySliderPosition = p; }
    void setOffsetSlider(int p) override { offsetSliderPosition = p; }
    void setAmplitudeSlider(int p) override { amplitudeSliderPosition = p; }
    int frequencySlider() const override { return frequencySliderPosition; }
    void setSweepTexts(const std::string& a, const std::string& b, const std::string& c) override {
        sweepStart = a;
        sweepStop = b;
        sweepTime = c;
    }
    std::string caption;
    void setCaption(const std::string& c) override { caption = c; }
    void setFilterLabel(bool, bool) override {}
    void setPanelEnabled(bool e) override { enabled = e; }
    void redrawPreview() override { ++previews; }
    void message(const std::string& t) override { messages.push_back(t); }
    std::optional<std::filesystem::path> libraryChoice;
    std::filesystem::path libraryDialogFolder;
    // Stands for the file dialog: it returns at once with the file the test has set, or with
    // nothing, which means cancelled. The folder is kept so that a test can check where the dialog
    // would have opened.
    std::optional<std::filesystem::path> chooseLibraryFile(
        const std::filesystem::path& folder) override {
        libraryDialogFolder = folder;
        return libraryChoice;
    }
    // The repetition timer on the test's clock.
    const std::chrono::milliseconds* clock = nullptr;
    // clock has to point at the pump's time before a repetition is started, since the first due
    // time is counted from it.
    std::optional<std::chrono::milliseconds> repetition, repetitionDue;
    void setRepetitionTimer(std::optional<std::chrono::milliseconds> interval) override {
        repetition = interval;
        // A new interval starts counting from now and drops the old due time; no interval stops
        // the timer.
        repetitionDue.reset();
        if (interval) repetitionDue = *clock + *interval;
    }
    // Reports at most one tick per call. The next due time is counted from the last one and not
    // from now, so a late step does not shift the ticks after it: with 250 ms they stay at 250,
    // 500, 750 and so on.
    bool repetitionDueAt(std::chrono::milliseconds now) {
        if (!repetitionDue || now < *repetitionDue) return false;
        *repetitionDue += *repetition;
        return true;
    }
};

// The scope side of the panel, in demo mode unless a test changes that. The calls that these tests
// do not look at do nothing.
struct PanelScope final : GeneratorScopePort {
    void showCircuitAnalyser() override {}
    void closeWaveEditorAndCircuitAnalyser() override {}
    std::filesystem::path folder;
    bool demo = true;
    int closed = 0;
    std::filesystem::path programDir() const override { return folder / "program"; }
    std::filesystem::path settingsDir() const override { return folder; }
    // Unlike settingsDir this is empty. PanelFixture passes it on as the second folder of
    // GeneratorLinkSetup, while the settings files are looked for in settingsDir.
    std::filesystem::path settingsFolder() const override { return {}; }
    bool demoMode() const override { return demo; }
    bool hideScope() const override { return false; }
    void setHideScope(bool) override {}
    bool noScope() const override { return false; }
    void showScopeWindow(bool) override {}
    void closeScopeWindow() override { ++closed; }
    bool recorderVisible() const override { return false; }
    void clearLogicAnalyzer() override {}
    void showFineTune() override {}
    void setFineTunePositions(int, int) override {}
    void setRunSingleEnabled(bool on) override { runSingleEnabled = on; }
    bool runSingleEnabled = true;
    bool generatorCreated() const override { return true; }
    void setGeneratorCreated(bool) override {}
};

class NoPorts final : public SerialPortLister {
  public:
    // Empty by default, as the name says; LivePanelFixture adds its simulated generator here.
    std::vector<SerialPortInfo> ports;
    std::vector<SerialPortInfo> availablePorts() override { return ports; }
};

// The window is a fake, so a QCoreApplication is enough and the tests need no display. The
// arguments are static because Qt refers to them for the life of the application.
void ensureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "generator_panel_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// device is declared before panel because the panel holds on to it; destruction in reverse order
// removes the panel first.
struct PanelFixture : ::testing::Test {
    testing::TempDir dir;
    GeneratorLinkState link;
    GeneratorState state{link};
    FakeView view;
    PanelScope scope;
    QtSerialPort port;
    NoPorts lister;
    testing::FakeEventPump pump;
    std::unique_ptr<UsbGeneratorDevice> device;
    std::unique_ptr<GeneratorPanel> panel;

    PanelFixture() {
        ensureGuiApplication();
        // Must come before the device is built, as programDir is derived from it.
        scope.folder = dir.path();
        view.clock = &pump.now;
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            // panel is still empty while the device and the panel itself are being built, so a
            // step taken then must skip the tick.
            if (panel) panel->tick(pump.now);
        };
        device = std::make_unique<UsbGeneratorDevice>(
            state, port, lister, pump,
            GeneratorLinkSetup{scope.programDir(), scope.settingsFolder()});
        panel = std::make_unique<GeneratorPanel>(state, scope, view, *device, pump);
        // Creation already performs an apply with the output off, so the tests start from a panel
        // that has been through one.
        panel->FormCreate();
        link.GenOutputMode = 2;
    }
};

TEST_F(PanelFixture, CreationAppliesWithTheOutputOffAndShowsTheDefaults) {
    EXPECT_EQ(state.GenOutputOff, 1);
    EXPECT_EQ(state.GenShapeIsSine, 1);
    EXPECT_EQ(view.offset, "0.00  ");
    EXPECT_EQ(view.amplitude, "5.00  ");
    EXPECT_EQ(view.frequency, "1000.00 Hz       ");
    // The apply made at creation must not open the port in demo mode.
    EXPECT_FALSE(port.isOpen());
}

TEST_F(PanelFixture, FrequencySliderAndRanges) {
    panel->pressRange(8);
    struct Case {
        int position;
        double kilohertz;
    };
    // The values fit 100 kHz plus 20 kHz per step: position 89 gives 100 + 89 * 20 = 1880. The
    // last position goes straight to the range's top of 2000, where the same sum would give 1900.
    for (const Case c : {Case{90, 2000.0}, Case{89, 1880.0}, Case{0, 100.0}}) {
        panel->TrackBar1Change(c.position);
        EXPECT_DOUBLE_EQ(state.GenFrequency[0], c.kilohertz) << c.position;
        // A slider move does not send at once; it starts Timer8, which applies the change later.
        EXPECT_TRUE(panel->timer8Running());
    }
    panel->pressRange(6);
    state.GenFrequency[0] = 1234.0;
    // One range down divides the frequency by ten, 1234 to 123.4 Hz. Range 5 begins at 100 Hz with
    // 10 Hz per slider step, so the slider lands on (123.4 - 100) / 10, cut to 2.
    panel->pressRange(5);
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 123.4);
    EXPECT_EQ(view.frequencySliderPosition, 2);
    EXPECT_EQ(state.GenFilterCode, 1);
    EXPECT_EQ(view.frequency, "123.40 Hz       ");
    // At the top of the slider a decade boundary goes to the new range's top.
    view.frequencySliderPosition = 90;
    // 1000 Hz is the top of range 5 and also the bottom of range 6, so the frequency alone does
    // not decide; with the slider at 90 the result is 10000 Hz.
    state.GenFrequency[0] = 1000.0;
    panel->pressRange(6);
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 10000.0);
}

TEST_F(PanelFixture, TypedEntries) {
    // 150 Hz lies above range 4 and is refused. After the change to range 5 a value just above its
    // lower end is accepted.
    panel->pressRange(4);
    EXPECT_FALSE(panel->enterFrequency("150"));
    panel->pressRange(5);
    // A comma serves as the decimal separator too.
    EXPECT_TRUE(panel->enterFrequency("100,5"));
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 100.5);
    EXPECT_FALSE(panel->enterFrequency("abc"));

    // 12 V is held at 5 V. The code is 127 at 0 V and moves by 127 for 5 V, which gives 254, and
    // the slider runs the other way: 255 - 254 = 1.
    panel->enterOffset("12");
    EXPECT_EQ(view.offset, "5.00  ");
    EXPECT_EQ(state.GenOffsetCode, 254);
    EXPECT_EQ(view.offsetSliderPosition, 1);
    EXPECT_EQ(state.GenSettingsOnly, 1);
    EXPECT_TRUE(panel->timer8Running());

    // Amplitudes below 0.1 Vpp are raised to it; the entry still counts as accepted.
    EXPECT_TRUE(panel->enterAmplitude("0.01"));
    EXPECT_EQ(view.amplitude, "0.10  ");
    EXPECT_DOUBLE_EQ(state.GenAmplitudeVpp, 0.1);
    // Waveform 9 is a DC output, where the entry is a peak voltage: 7 is held at 5 Vp and stored
    // as twice that, 10 Vpp.
    state.GenWaveform = 9;
    EXPECT_TRUE(panel->enterAmplitude("7"));
    EXPECT_EQ(view.amplitude, "5.00  ");
    EXPECT_EQ(view.amplitudeLabel, "Vp");
    EXPECT_DOUBLE_EQ(state.GenAmplitudeVpp, 10.0);
    state.GenWaveform = 1;
    // For a sine the peak-to-peak value is 2 * sqrt(2) times the effective value, so 1 Vrms gives
    // 2.828427 Vpp.
    EXPECT_TRUE(panel->enterVrms("1"));
    EXPECT_NEAR(state.GenAmplitudeVpp, 2.828427, 1e-6);
}

TEST_F(PanelFixture, SweepLimits) {
    // read_edit34 takes the three texts by reference and writes back what it really uses, so the
    // strings are input and result at once.
    std::string start = "25000000", stop = "3e7", time = "0";
    panel->read_edit34(start, stop, time);
    // Start and stop are both too high, yet a single message appears. Both end just below 25 MHz,
    // and a sweep time of 0 is raised to 0.001.
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0],
              "Single frequency of 25MHz not possible.\r24.99999999MHz will be used instead.");
    EXPECT_EQ(start, "24999999.99");
    EXPECT_EQ(stop, "24999999.99");
    EXPECT_EQ(time, "0.001");
    // Unreadable text and 0 both become 1, the lowest frequency, and the time is held at 200000.
    start = "x";
    stop = "0";
    time = "1e9";
    panel->read_edit34(start, stop, time);
    EXPECT_EQ(start, "1");
    EXPECT_EQ(stop, "1");
    EXPECT_EQ(time, "200000");
    EXPECT_EQ(state.GenFilterOn, 0);
}

TEST_F(PanelFixture, WaveformButtons) {
    // The argument is the button's new state, so true stands for pressing it and false for
    // releasing it.
    panel->SpeedButton10Click(true);
    EXPECT_EQ(state.GenWaveform, 1);
    EXPECT_EQ(state.GenOutputOff, 0);
    EXPECT_TRUE(view.areas[Area::Vrms]);
    panel->SpeedButton10Click(false);  // released: output off, waveform kept
    EXPECT_EQ(state.GenOutputOff, 1);
    EXPECT_EQ(state.GenWaveform, 1);

    panel->SpeedButton11Click(true);
    EXPECT_TRUE(view.areas[Area::DutyControls]);
    EXPECT_EQ(state.GenFilterOn, 0);
    // The lowest position means 0.1 %, which is 1 per mille. The whole-percent value cannot show
    // that and is held at 1.
    panel->TrackBar4Change(0);
    EXPECT_EQ(state.GenDutyPercent, 1);
    EXPECT_EQ(state.GenDutyPerMille, 1.0);
    EXPECT_EQ(view.duty, "0.1");

    panel->SpeedButton1Click(true);
    // The DC outputs are chosen through the dialog behind SpeedButton1. Choosing one sets waveform
    // 9, and the frequency text gives way to its name.
    panel->moreFunctionsButton(GeneratorPanelWindowPort::DialogButton::PlusDc, true);
    EXPECT_EQ(state.GenWaveform, 9);
    EXPECT_EQ(view.frequency, "+DC               ");
    panel->SpeedButton1Click(false);
    EXPECT_EQ(state.GenOutputOff, 1);
    panel->SpeedButton1Click(true);  // pressed again: the DC output resumes
    EXPECT_EQ(state.GenOutputOff, 0);
    EXPECT_EQ(state.GenWaveform, 9);

    // The second press finds the sweep already active. GenSweptWaveform must keep the waveform
    // from before it and not take over the sweep itself.
    panel->moreFunctionsButton(GeneratorPanelWindowPort::DialogButton::Sweep, true);
    panel->moreFunctionsButton(GeneratorPanelWindowPort::DialogButton::Sweep, true);
    EXPECT_EQ(state.GenSweptWaveform, 9);  // the waveform before the first press
    EXPECT_TRUE(view.areas[Area::SweepPanel]);
}

TEST_F(PanelFixture, OffsetSliderSendsSettingsOnlyAndAutoOffsetGreysTheReadout) {
    panel->SpeedButton10Click(true);
    // Position 0 gives code 255 - 0 = 255, one more than a typed 5 V, and both are shown as 5.00.
    panel->TrackBar2Change(0);
    EXPECT_EQ(state.GenOffsetCode, 255);
    EXPECT_EQ(view.offset, "5.00  ");
    EXPECT_EQ(state.GenSettingsOnly, 1);
    // The slider has marked the change as settings only. Waiting past Timer8's delay lets the
    // apply run, which clears that mark and GenBusy.
    pump.waitUntil([] { return false; }, 1100ms);  // Timer8 applies
    EXPECT_EQ(state.GenSettingsOnly, 0);
    EXPECT_EQ(state.GenBusy, 0);
    // Turning the automatic offset on greys the offset text and also switches the output off.
    panel->GroundFixedNegativePeak1Click();
    EXPECT_EQ(state.GenAutoOffset, 1);
    EXPECT_TRUE(view.offsetGrey);
    EXPECT_EQ(state.GenOutputOff, 1);
}

TEST_F(PanelFixture, SetFgHoldsTheFrequencyInTheRangeAndSendsNothing) {
    panel->pressRange(6);
    // The three values are frequency, offset and amplitude. An offset of 0 V gives the middle
    // code, 127.
    panel->set_fg({1500.0, 0.0, 2.0});
    EXPECT_EQ(state.GenOffsetCode, 127);
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 1500.0);
    // All three are at or past a limit: 50 Hz is raised to range 6's lower end of 1000 Hz, -5 V
    // gives code 0, and 0.05 Vpp is raised to 0.1.
    panel->set_fg({50.0, -5.0, 0.05});
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 1000.0);
    EXPECT_EQ(state.GenOffsetCode, 0);
    EXPECT_DOUBLE_EQ(state.GenAmplitudeVpp, 0.1);
    // Timer8 not running means that no apply is pending; the caller has to start one itself.
    EXPECT_FALSE(panel->timer8Running());
}

// The library button: the dialog's file becomes the waveform only when it gives one; otherwise
// the button pops up again and the waveform that played stays.
TEST_F(PanelFixture, LibraryButtonLoadsOnlyAFileThatGivesAWaveform) {
    using D = GeneratorPanelWindowPort::DialogButton;
    // The panel offers this folder in the dialog because it exists, so it is created before the
    // button is pressed.
    std::filesystem::create_directories(dir / "lib");
    testing::writeFile(dir / "lib" / "square.lib", "0\r\n0\r\n(0)\r\n255\r\n");
    testing::writeFile(dir / "lib" / "one.lib", "128\r\n");
    testing::writeFile(dir / "lib" / "bad.lib", "0\r\n1-1\r\n");
    // The number in brackets repeats a value, so these two lines ask for 40000 data points, more
    // than the 32001 the message allows.
    testing::writeFile(dir / "lib" / "huge.lib", "0(20000)\r\n255(20000)\r\n");
    // Plays a sine first and keeps a copy of its table, so that each refused file can be shown to
    // have changed neither the waveform nor the table.
    panel->SpeedButton10Click(true);
    const std::vector<int16_t> sine = state.buffers.GenShape;

    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: the dialog is cancelled
        bool loads;
        std::vector<std::string> messages;
    };
    const Case refused[] = {
        {"cancelled", std::nullopt, false, {}},
        {"missing", "missing.lib", false, {"The library file missing.lib cannot be opened."}},
        {"one data point",
         "one.lib",
         false,
         {"The library file one.lib holds no waveform: at least two data points are needed."}},
        {"too many data points",
         "huge.lib",
         false,
         {"The library file has more than 32001 data points."}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        // Without this reset the cancelled case, which sets no file, would use the choice of an
        // earlier case.
        view.libraryChoice.reset();
        if (c.file) view.libraryChoice = dir / "lib" / *c.file;
        panel->moreFunctionsButton(D::Library, true);
        EXPECT_EQ(view.libraryDialogFolder, dir / "lib");  // the user's folder when it exists
        EXPECT_EQ(view.dialogButtons[D::Library], false);
        EXPECT_EQ(state.GenWaveform, 1);
        EXPECT_EQ(state.buffers.GenShape, sine);
        EXPECT_EQ(view.messages, c.messages);
    }

    view.messages.clear();
    view.libraryChoice = dir / "lib" / "square.lib";
    // With the filter switched off beforehand, loading a library file has to leave it off. The
    // earlier assertions ran with the sine still playing.
    panel->SpeedButton34Click(false);  // "Filter On" up
    panel->moreFunctionsButton(D::Library, true);
    EXPECT_TRUE(view.dialogButtons[D::Library]);
    EXPECT_EQ(state.GenWaveform, 7);
    EXPECT_EQ(state.GenFilterOn, 0);
    EXPECT_EQ(state.GenOutputOff, 0);
    EXPECT_EQ(state.GenShapeIsSine, 0);
    // The data values 0 and 255 are stretched to the full table range, -32766 to 32766. Index
    // 16000 is halfway through the 32000 entries, where the square has changed over.
    EXPECT_EQ(state.buffers.GenShape[0], -32766);
    EXPECT_EQ(state.buffers.GenShape[16000], 32766);
    EXPECT_TRUE(view.areas[Area::FilterOn]);
    EXPECT_EQ(view.caption, "Function Generator square.lib");
    EXPECT_TRUE(view.messages.empty());

    // A number that cannot be read: the warning, and the rest of the file plays.
    view.libraryChoice = dir / "lib" / "bad.lib";
    panel->moreFunctionsButton(D::Library, true);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Error found in data file"});
    // Although a message was given, the file counts as loaded and its path is remembered.
    EXPECT_EQ(state.GenLibraryFile, (dir / "lib" / "bad.lib").string());

    // The user's choice is read through its link.
    std::filesystem::create_directories(dir / "elsewhere");
    testing::writeFile(dir / "elsewhere" / "ramp.lib", "0\r\n255\r\n");
    std::filesystem::create_symlink(dir / "elsewhere" / "ramp.lib", dir / "lib" / "mine.lib");
    view.messages.clear();
    view.libraryChoice = dir / "lib" / "mine.lib";
    panel->moreFunctionsButton(D::Library, true);
    EXPECT_TRUE(view.messages.empty());
    // Path and caption keep the name of the link the user chose, not that of the file it points
    // to.
    EXPECT_EQ(state.GenLibraryFile, (dir / "lib" / "mine.lib").string());
    EXPECT_EQ(state.buffers.GenShape[0], -32766);
    // The ramp climbs 65532 over 32000 entries, about 2.05 per entry, and would reach 32766 at
    // index 32000. The last entry is one step short of that: 32764 after rounding.
    EXPECT_EQ(state.buffers.GenShape[31999], 32764);
    EXPECT_EQ(view.caption, "Function Generator mine.lib");
}

// file3_count (the sequencer, the remote-control service): a plain name is looked up in the
// user's library folder, then the program's, never through a link; nothing is reported for a
// file that is not there.
TEST_F(PanelFixture, File3CountFindsPlainNamesInTheLibraryFolders) {
    std::filesystem::create_directories(dir / "lib");
    std::filesystem::create_directories(dir / "program" / "lib");
    // Both folders hold this name with the data reversed, so the first table entry tells which
    // copy was loaded: -32766 for the user's, 32766 for the program's.
    testing::writeFile(dir / "lib" / "both.lib", "0\r\n255\r\n");
    testing::writeFile(dir / "program" / "lib" / "both.lib", "255\r\n0\r\n");
    testing::writeFile(dir / "program" / "lib" / "shipped.lib", "255\r\n0\r\n");
    testing::writeFile(dir / "elsewhere.lib", "0\r\n255\r\n");
    std::filesystem::create_symlink(dir / "elsewhere.lib", dir / "lib" / "link.lib");
    struct Case {
        std::string name;
        bool loads;
        int firstEntry;
    };
    // A full path is taken as it stands. A relative name that contains a folder is refused, even
    // lib/both.lib, which would lead to an existing file from the settings folder.
    const Case cases[] = {
        {"both.lib", true, -32766},  // the user's copy first
        {"shipped.lib", true, 32766},
        {(dir / "program" / "lib" / "both.lib").string(), true, 32766},
        {"link.lib", false, 0},
        {"missing.lib", false, 0},
        {"../elsewhere.lib", false, 0},
        {"lib/both.lib", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0 is a value that none of these files puts in the first entry. If it is still there
        // after the call, a refused name has left the table alone.
        state.buffers.GenShape[0] = 0;
        state.GenLibraryFile.clear();
        EXPECT_EQ(panel->file3_count(c.name), c.loads);
        EXPECT_EQ(state.buffers.GenShape[0], c.firstEntry);
        EXPECT_EQ(state.GenLibraryFile.empty(), !c.loads);
    }
    EXPECT_TRUE(view.messages.empty());
}

// Against the simulated generator: an apply entered while another waits runs after it, so the
// device ends with what the last change asked for.
struct LivePanelFixture : PanelFixture {
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    std::unique_ptr<testing::SimulatedGenerator> sim;
    // The base constructor has already created the panel in demo mode. Demo mode is therefore
    // switched off only here, and the device is brought up by an explicit startup.
    LivePanelFixture() {
        std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
        const auto file = testing::buildConfigurationFile(body);
        std::filesystem::create_directories(dir / "program");
        testing::writeFile(dir / "program" / "dgu7701.bit", std::string(file.begin(), file.end()));
        // The device receives FF FF FF and then the body without its last three bytes, the bits of
        // each byte in reverse order. The simulator is given this stream to compare with.
        for (std::size_t i = 0; i + 3 < body.size(); ++i) {
            uint8_t r = 0;
            for (int b = 0; b < 8; ++b)
                if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
            stream.push_back(r);
        }
        sim = std::make_unique<testing::SimulatedGenerator>(stream);
        lister.ports = {{sim->portPath(), sim->portPath(), "DGU7700", ""}};
        scope.demo = false;
        link.HW_Gen = 71;
        // Takes the place of the base fixture's step and adds the device between two rounds of Qt
        // events, so that a reply arrives before the tick. The repetition timer is polled last.
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            sim->service(pump.now);
            QCoreApplication::processEvents();
            panel->tick(pump.now);
            if (view.repetitionDueAt(pump.now)) panel->Timer9Timer();
        };
        panel->startup();
        // The user cannot operate the panel while the start is under way.
        EXPECT_FALSE(view.enabled);
        // Ends early once the device has answered; GenAlive tells a test whether it did.
        pump.waitUntil([this] { return state.GenAlive != 0; }, 1000ms);
    }
};

TEST_F(LivePanelFixture, AnApplyDuringAnotherWaitRunsAfterIt) {
    ASSERT_EQ(state.GenAlive, 1);
    panel->SpeedButton10Click(true);
    bool nested = false;
    // Keeps the fixture's step, which still has to run first so that the device and the panel make
    // progress during the outer apply.
    auto previous = pump.onStep;
    pump.onStep = [&] {
        previous();
        if (nested) return;
        // Set before the inner call, because a step taken within that call would otherwise start
        // yet another apply.
        nested = true;
        state.GenAmplitudeVpp = 1.0;  // a slider moved meanwhile
        panel->Timer8Timer();
    };
    state.GenAmplitudeVpp = 8.0;
    // This apply runs the pump while it waits, and that is where the nested one comes in.
    panel->Timer8Timer();
    // The replacement refers to local variables of this test, so it is taken out again before the
    // pump runs on.
    pump.onStep = previous;
    pump.waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(nested);
    // The outer apply asked for 8 Vpp, which is range 7. Range 4 shows that the later request was
    // sent last.
    EXPECT_EQ(sim->device().amplitudeRange, 4);  // 1 Vpp
    for (int i = 0; i < kDeviceTableEntries; i += 257)
        EXPECT_EQ(sim->device().waveform[i], state.buffers.GenOutputTable[i]);
    // Every upload is whole: settings, table, two frequency blocks, run.
    const auto& c = sim->device().commands;
    // 0x06 is the run command that ends an upload. As many runs as tables means that no upload was
    // broken off by the other.
    EXPECT_EQ(std::count(c.begin(), c.end(), 0x06), sim->device().waveforms);
}

TEST_F(LivePanelFixture, RepetitionTriggersABurstOnEveryTickExceptForNoise) {
    panel->SpeedButton10Click(true);
    panel->setRepetition(true, "250");
    EXPECT_EQ(state.GenBurstOn, 1);
    // Counted after the repetition has started, so that a trigger sent by the apply itself is not
    // taken for a tick.
    const int before = sim->device().burstTriggers;
    // Ticks at 250, 500, 750 and 1000 ms make four; the extra 10 ms let the last one reach the
    // device.
    pump.waitUntil([] { return false; }, 1010ms);
    EXPECT_EQ(sim->device().burstTriggers - before, 4);
    panel->moreFunctionsButton(GeneratorPanelWindowPort::DialogButton::Noise, true);
    const int atNoise = sim->device().burstTriggers;
    // At least two ticks fall into these 600 ms, so an unchanged count shows that they were held
    // back.
    pump.waitUntil([] { return false; }, 600ms);
    EXPECT_EQ(sim->device().burstTriggers, atNoise);  // the timer runs on, nothing is sent
    EXPECT_EQ(state.GenBurstOn, 1);
    panel->setRepetition(true, "12.5");  // read as 0: the repetition stops
    EXPECT_EQ(state.GenBurstOn, 0);
    EXPECT_FALSE(view.repetition);
    panel->setRepetition(true, "250");
    panel->setRepetition(true, "2x");  // no whole number: reported, the repetition runs on
    EXPECT_EQ(view.repetition, 250ms);
    EXPECT_EQ(state.GenBurstOn, 1);
    // The message is for "2x". The "12.5" before it stopped the repetition without one.
    EXPECT_EQ(view.messages.size(), 1u);
    panel->setRepetition(false, "250");
    EXPECT_FALSE(view.repetition);
    EXPECT_EQ(state.GenBurstOn, 0);
}

TEST_F(LivePanelFixture, CloseSendsModeZeroAndWritesTheSettingsFile) {
    panel->SpeedButton10Click(true);
    EXPECT_TRUE(panel->FormClose(true));
    // The port is closed already, but the last bytes may still be in the pty, and the device needs
    // a few steps to read them.
    pump.waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(sim->device().outputMode, 0);
    EXPECT_EQ(sim->device().amplitudeRange, 0);
    EXPECT_FALSE(port.isOpen());
    IniFile ini(dir / "FGen7700.ini");
    // The default is 0, so reading 1 proves that the key was written.
    EXPECT_EQ(ini.readInteger("MainForm", "Status", 0), 1);
}

}  // namespace
}  // namespace vaskoria

namespace vaskoria {
namespace {

// A second generator back-end, as a parallel-port generator would be: its own ranges (a "1M"
// top range), its own settings key, a keep-alive on the ticks, no start-up wait. It records
// what the panel asks of it.
struct RecordingDevice final : GeneratorDevice {
    // The two numbers before the unit text are the range's ends in that unit: "1M" runs from 100
    // to 1000 kHz. The panel takes exactly eight rows, as the span type demands.
    static constexpr GenRangeRow kRows[8] = {
        {"0.1", 1, 3, 5, 10, 100, " mHz    ", 10, 1e-6},
        {"1", 2, 5, 4, 0.1, 1, " Hz       ", 10, 1e-6},
        {"10", 3, 4, 3, 1, 10, " Hz       ", 10, 1e-6},
        {"100", 4, 3, 2, 10, 100, " Hz       ", 10, 1e-6},
        {"1k", 5, 2, 1, 100, 1000, " Hz       ", 10, 1e-6},
        {"10k", 6, 1, 6, 1000, 10000, " Hz       ", 10, 1e-6},
        {"100k", 7, 3, 7, 10, 100, " kHz       ", 10, 1e-6},
        {"1M", 8, 2, 0, 100, 1000, " kHz       ", 10, 1e-6},
    };
    // Held by reference, so the state the panel works on must outlive the device.
    GeneratorState& state;
    GeneratorLinkPort* panel = nullptr;
    std::vector<std::string> calls;
    int keepAlives = 0;
    double gain = 0;
    explicit RecordingDevice(GeneratorState& s) : state(s) {}

    std::span<const GenRangeRow, 8> ranges() const override {
        return std::span<const GenRangeRow, 8>(kRows);
    }
    // The profile is borrowed from the USB generator; ranges and settings file are what this
    // device replaces.
    const GeneratorProfile& profile() const override { return usbGeneratorProfile(); }
    const char* settingsFile() const override { return "FGen.ini"; }
    int fineTuneGainPosition() const override { return 20; }
    void setFineTuneGain(int) override {}
    void readSettings(const IniFile& ini) override {
        // Two fallbacks to 0.95: the text default serves a missing key, value_or a text that is no
        // number.
        gain = parseNumber(ini.readString("Calibration", "Gain", "0.95")).value_or(0.95);
    }
    bool writeSettings(IniFile& ini) const override {
        return ini.writeString("Calibration", "Gain", formatFixed(gain, 4));
    }
    void connectPanel(GeneratorLinkPort& p) override { panel = &p; }
    void setDemoMode(bool) override {}
    // False with starting() also false: there is no start to wait for.
    bool startup() override { return false; }
    bool starting() const override { return false; }
    void tick(Clock) override {
        // Counts a keep-alive only between transfers. It depends on the transfer methods below
        // clearing GenBusy, as this device has nothing that would do so later.
        if (!state.GenBusy) ++keepAlives;
    }
    void shutdown() override { calls.push_back("shutdown"); }
    void prepareApply() override { calls.push_back("prepare"); }
    void laske(const SynthesisHooks&) override {
        // Notes whether the output was off at the moment of the call, so the tests can tell an
        // apply that plays from one that does not.
        calls.push_back(state.GenOutputOff ? "laske off" : "laske load");
        state.GenBusy = 0;
    }
    void applySettingsOnly(const SynthesisHooks&) override {
        calls.push_back("settings only");
        state.GenBusy = 0;
    }
    void asetus() override {
        calls.push_back("asetus");
        state.GenBusy = 0;
    }
    void disableOutput() override { calls.push_back("disable"); }
    void burstTrigger() override { calls.push_back("burst"); }
};

TEST(GeneratorPanelOverADevice, TheDeviceGivesRangesSettingsAndTheTransfers) {
    testing::TempDir dir;
    // 0.97 differs from the default of 0.95, so finding it in the device proves that FGen.ini was
    // read.
    testing::writeFile(dir / "FGen.ini", "[Calibration]\nGain=0.97\n[MainForm]\nStatus=1\n");
    GeneratorLinkState link;
    GeneratorState state{link};
    FakeView view;
    PanelScope scope;
    scope.folder = dir.path();
    testing::FakeEventPump pump;
    RecordingDevice device(state);
    GeneratorPanel panel(state, scope, view, device, pump);
    ASSERT_NE(device.panel, nullptr);  // the panel connects itself
    view.clock = &pump.now;
    pump.onStep = [&] { panel.tick(pump.now); };

    panel.FormCreate();
    EXPECT_DOUBLE_EQ(device.gain, 0.97);
    // prepareApply comes before the transfer in every apply checked here.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"prepare", "laske off"}));

    panel.SpeedButton10Click(true);
    device.calls.clear();
    panel.pressRange(8);  // "1M": 100..1000 kHz, slider at 90 gives the top
    EXPECT_DOUBLE_EQ(state.GenFrequency[0], 1000.0);
    EXPECT_EQ(view.frequency, "1000.00 kHz       ");
    // The range button applies at once: the test has not run the pump since pressing it.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"prepare", "laske load"}));

    device.calls.clear();
    // The offset slider goes through Timer8 instead, hence the wait. It changes settings alone, so
    // applySettingsOnly is called and no table is made.
    panel.TrackBar2Change(100);
    pump.waitUntil([] { return false; }, 1100ms);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"prepare", "settings only"}));
    EXPECT_GT(device.keepAlives, 0);

    // Changed after loading, so the file must receive the device's current value and not the one
    // read at the start.
    device.gain = 0.9;
    device.calls.clear();
    panel.FormClose(true);
    // The output is switched off before the device is shut down; afterwards nothing could be sent.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"disable", "shutdown"}));
    EXPECT_EQ(IniFile(dir / "FGen.ini").readString("Calibration", "Gain", ""), "0.9000");
    // The port name belongs to the USB device's settings, so with another back-end the panel must
    // not write it.
    EXPECT_FALSE(IniFile(dir / "FGen.ini").hasKey("Hardware", "COM_Port"));
}

}  // namespace
}  // namespace vaskoria
