/*
 * Drives the generator panel through its real widgets and checks what reaches the shared state,
 * the preview and a simulated generator on a serial port. WindowFixture owns the whole chain: the
 * panel writes to the USB device, the device to a counting serial port, and the simulator answers
 * from the far end. Time moves only through the fake pump, whose step callback handles Qt events,
 * services the simulator and ticks the panel core. A test that needs hardware must call
 * attachGenerator() before open(), because open() runs the start-up at once; without it the panel
 * stays in demo mode.
 */
#include "generator/ui/generator_panel_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "engine/core/gen_link_server.h"
#include "generator/core/usb_generator_device.h"
#include "generator/ui/generator_about_box.h"
#include "generator/ui/generator_speed_dialog.h"
#include "generator/ui/more_functions_dialog.h"
#include "platform/core/link_blocks.h"
#include "platform/serial/qt/qt_serial_port.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/gui_app.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// Stands in for the oscilloscope side of the program. Most calls do nothing; the ones a test cares
// about leave a trace in scopeClosed, fineTune or runSingleEnabled. The folder must be set before
// programDir() is asked for, since that path is built from it on each call.
struct Scope final : GeneratorScopePort {
    void showCircuitAnalyser() override {}
    void closeWaveEditorAndCircuitAnalyser() override {}
    std::filesystem::path folder;
    // Demo mode is the default, so a test opens no port unless attachGenerator() turns this off.
    bool demo = true;
    int fineTune = 0;
    std::filesystem::path programDir() const override { return folder / "program"; }
    std::filesystem::path settingsDir() const override { return folder; }
    std::filesystem::path settingsFolder() const override { return {}; }
    bool demoMode() const override { return demo; }
    bool hideScope() const override { return false; }
    void setHideScope(bool) override {}
    bool noScope() const override { return false; }
    void showScopeWindow(bool) override {}
    int scopeClosed = 0;
    void closeScopeWindow() override { ++scopeClosed; }
    bool recorderVisible() const override { return false; }
    void clearLogicAnalyzer() override {}
    void showFineTune() override { ++fineTune; }
    void setFineTunePositions(int, int) override {}
    void setRunSingleEnabled(bool on) override { runSingleEnabled = on; }
    bool runSingleEnabled = true;
    bool generatorCreated() const override { return true; }
    void setGeneratorCreated(bool) override {}
};

// Returns whatever the test last put into ports, so a generator can be plugged in between two
// openings of the window by assigning the vector.
struct Lister final : SerialPortLister {
    std::vector<SerialPortInfo> ports;
    std::vector<SerialPortInfo> availablePorts() override { return ports; }
};

// Passes each call on to a real Qt serial port and counts the attempts to open it. The real port
// is kept because the simulator sits behind an actual device path.
struct OpenCounter final : SerialPort {
    QtSerialPort real;
    int opens = 0;
    bool open(const std::string& n, const SerialSettings& s, std::string& e) override {
        // Counted before the result is known, so a failed attempt counts too and opens == 0 proves
        // that nothing was tried.
        ++opens;
        return real.open(n, s, e);
    }
    bool isOpen() const override { return real.isOpen(); }
    void close() override { real.close(); }
    void write(std::span<const uint8_t> b) override { real.write(b); }
    std::size_t bytesToWrite() const override { return real.bytesToWrite(); }
    void setReceiveHandler(ReceiveHandler h) override { real.setReceiveHandler(std::move(h)); }
};

// Builds the byte stream the simulator expects for a configuration body: three 0xFF bytes, then
// the body without its last three bytes, each with its bit order reversed. A body byte of 0x06
// (bits 1 and 2) becomes 0x40 | 0x20 = 0x60.
std::vector<uint8_t> streamFor(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    // Written as i + 3 < size rather than i < size - 3, because the unsigned subtraction would
    // wrap round for a body shorter than three bytes. Five body bytes give i = 0 and 1, so the
    // stream is 3 + 2 = 5 bytes long.
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

// Member order matters here: the application comes before the two dialogs, which are widgets, and
// link comes before the state that refers to it. The window is declared after the device, so it is
// destroyed first and does not outlive what it was wired to.
struct WindowFixture : ::testing::Test {
    const bool guiApp = (testing::ensureGuiApp(), true);  // before the first widget
    testing::TempDir dir;
    GeneratorLinkState link;
    GeneratorState state{link};
    Scope scope;
    OpenCounter port;
    Lister lister;
    testing::FakeEventPump pump;
    // Empty until attachGenerator() runs; the pump callback checks for that.
    std::unique_ptr<testing::SimulatedGenerator> sim;
    TAboutBox_fgen about;
    TBtnBottomDlg_fgen speed;
    std::unique_ptr<UsbGeneratorDevice> usbDevice;
    std::unique_ptr<TForm1_fgen> window;
    std::vector<std::string> messages;

    WindowFixture() {
        testing::ensureGuiApp();
        scope.folder = dir.path();
        // One step of simulated time. Events are processed before the simulator so that bytes
        // written by the panel get out to it, and again afterwards so that its replies have
        // arrived when the core is ticked with the same time.
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            if (sim) sim->service(pump.now);
            QCoreApplication::processEvents();
            if (window) window->core().tick(pump.now);
        };
    }
    // Makes the device, then the panel that refers to it, then starts up. The message sink is
    // installed before startup() because the start-up itself can report an error, as the
    // unreachable generator test shows.
    void open() {
        usbDevice = std::make_unique<UsbGeneratorDevice>(
            state, port, lister, pump,
            GeneratorLinkSetup{scope.programDir(), scope.settingsFolder()});
        // The clock callback hands the panel the pump's time, so its delays follow run() and not
        // the wall clock.
        window = std::make_unique<TForm1_fgen>(TForm1_fgen::Wiring{
            state, scope, pump, *usbDevice, nullptr, [this] { return pump.now; }, &about, &speed});
        window->messageSink = [this](const std::string& m) { messages.push_back(m); };
        link.GenOutputMode = 2;
        window->startup();
    }
    // The condition is never met, so the pump runs for the full time given.
    void run(std::chrono::milliseconds time) {
        pump.waitUntil([] { return false; }, time);
    }
    // The generator's configuration file in the program folder and the simulated generator on
    // its port; `listed`: the port lister names it.
    void attachGenerator(bool listed = true) {
        const auto body = testing::syntheticFpgaBody();
        std::filesystem::create_directories(dir / "program");
        const auto file = testing::buildConfigurationFile(body);
        testing::writeFile(dir / "program" / "dgu7701.bit", std::string(file.begin(), file.end()));
        // The simulator gets the stream form of the same body that went into the file, so it can
        // recognise the configuration the device sends from disk.
        sim = std::make_unique<testing::SimulatedGenerator>(streamFor(body));
        if (listed) lister.ports = {{sim->portPath(), sim->portPath(), "DGU7700", ""}};
        // Leaving demo mode is what makes the following open() use the port.
        scope.demo = false;
        link.HW_Gen = 71;
    }
    // Converted to an image so that two previews can be compared by their pixels.
    QImage previewImage() const { return window->preview->pixmap().toImage(); }
};

// Each control is moved without a generator. Readouts must change at once, while the preview is
// compared only after 1100 ms, when the apply delay has passed. The last checks prove that no port
// was tried and no message shown.
TEST_F(WindowFixture, DemoModeFollowsEveryControlWithoutAPort) {
    open();
    window->SpeedButton10->click();
    EXPECT_EQ(state.GenWaveform, 1);
    const QImage sine = previewImage();
    ASSERT_FALSE(sine.isNull());
    // The slider runs downwards: 100 - 89 = 11 tenths of a volt, hence 1.10.
    window->TrackBar3->setValue(89);  // 1.1 Vpp
    EXPECT_EQ(window->Image8->text(), QStringLiteral("1.10  "));
    run(1100ms);  // the apply timer
    const QImage smaller = previewImage();
    EXPECT_NE(sine, smaller);
    // The offset code is 255 - 60 = 195. Zero volts lies at code 127 and 127 steps make 5 V, so
    // the readout is (195 - 127) * 5 / 127 = 2.68.
    window->TrackBar2->setValue(60);
    EXPECT_EQ(window->Image7->text(), QStringLiteral("2.68  "));  // code 195
    run(1100ms);
    EXPECT_NE(previewImage(), smaller);
    // Selecting this range shows its upper end, 10000 Hz; slider position 0 then gives its lower
    // end, 1000 Hz.
    window->rangeButtons[6]->click();
    EXPECT_EQ(window->Image5->text().toStdString(), "10000.0 Hz       ");
    window->TrackBar1->setValue(0);
    EXPECT_EQ(window->Image5->text().toStdString(), "1000.0 Hz       ");
    window->SpeedButton11->click();
    // isVisibleTo() asks whether the controls would show if the window did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(window->dutyControls->isVisibleTo(window.get()));
    // The duty slider counts in tenths of a percent: 250 becomes 25 once applied.
    window->TrackBar4->setValue(250);
    run(1100ms);
    EXPECT_EQ(state.GenDutyPercent, 25);
    window->SpeedButton11->click();  // released: the trace goes
    EXPECT_EQ(state.GenOutputOff, 1);
    window->Calibrate1->trigger();
    EXPECT_EQ(scope.fineTune, 1);
    EXPECT_EQ(port.opens, 0);
    EXPECT_TRUE(messages.empty());
}

// Runs through the second dialog in one sequence, where later steps rely on earlier ones: the
// cancelled library choice must fall back to the last button of the table.
TEST_F(WindowFixture, MoreFunctionsDialogDrivesThePanel) {
    open();
    TBtnBottomDlg1_fgen& more = *window->moreFunctionsDialog();
    window->SpeedButton1->click();
    EXPECT_TRUE(more.isVisible());

    struct Case {
        QToolButton* button;
        int waveform;
        const char* readout;  // nothing: the frequency
    };
    // The two DC buttons share waveform 9, so only the readout and the checked button tell them
    // apart.
    const Case cases[] = {{more.SpeedButton1, 4, nullptr},
                          {more.SpeedButton2, 5, "NOISE             "},
                          {more.SpeedButton5, 9, "+DC               "},
                          {more.SpeedButton6, 9, "-DC               "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(state.GenWaveform, c.waveform);
        EXPECT_EQ(state.GenOutputOff, 0);
        EXPECT_EQ(window->Image5->text().toStdString(),
                  c.readout ? c.readout : frequencyReadout(state));
        // Exactly one of the six buttons may be down after a click, including the two that the
        // table does not press.
        for (QToolButton* other : {more.SpeedButton1, more.SpeedButton2, more.SpeedButton3,
                                   more.SpeedButton4, more.SpeedButton5, more.SpeedButton6}) {
            EXPECT_EQ(other->isChecked(), other == c.button);
        }
    }

    // The library: cancelled, the button pops up and -DC plays on; a file, it plays.
    std::filesystem::create_directories(dir / "lib");
    testing::writeFile(dir / "lib" / "square.lib", "0\r\n0\r\n(0)\r\n255\r\n");
    // An empty result stands for a cancelled file choice. The previous waveform and its button
    // must both survive it.
    window->libraryFileSink = [](const std::filesystem::path&) { return std::nullopt; };
    more.SpeedButton4->click();
    EXPECT_FALSE(more.SpeedButton4->isChecked());
    EXPECT_TRUE(more.SpeedButton6->isChecked());
    EXPECT_EQ(state.GenWaveform, 9);
    // The sink also checks the folder the panel proposes, then answers with the file written
    // above.
    window->libraryFileSink = [this](const std::filesystem::path& folder) {
        EXPECT_EQ(folder, dir / "lib");
        return std::optional<std::filesystem::path>(dir / "lib" / "square.lib");
    };
    more.SpeedButton4->click();
    EXPECT_TRUE(more.SpeedButton4->isChecked());
    EXPECT_EQ(state.GenWaveform, 7);
    EXPECT_TRUE(window->SpeedButton34->isVisibleTo(window.get()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Function Generator square.lib"));

    // Repetition: the interval runs on a precise timer; unticked, it stops.
    more.Edit10->setText(QStringLiteral("250"));
    // The interval is read when the box is ticked, so the text has to be in place before this
    // click.
    more.repe1->click();
    EXPECT_TRUE(more.Edit10->isEnabled());
    EXPECT_TRUE(more.Label26->isEnabled());
    EXPECT_TRUE(window->Timer9->isActive());
    EXPECT_EQ(window->Timer9->interval(), 250);
    EXPECT_EQ(window->Timer9->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(state.GenBurstOn, 1);
    more.Edit10->setText(QStringLiteral("40"));
    // setText() does not emit returnPressed, so the signal is raised by hand to make the running
    // timer take the new interval.
    Q_EMIT more.Edit10->returnPressed();
    EXPECT_EQ(window->Timer9->interval(), 40);
    more.repe1->click();
    EXPECT_FALSE(window->Timer9->isActive());
    EXPECT_FALSE(more.Edit10->isEnabled());
    EXPECT_EQ(state.GenBurstOn, 0);

    more.BitBtn1->click();
    EXPECT_FALSE(more.isVisible());
    EXPECT_TRUE(messages.empty());
}

// Opening either dialog blocks in its own event loop until it is closed. The clicks are therefore
// queued with a zero timer beforehand and run once that loop is turning; queued afterwards, they
// would come too late.
TEST_F(WindowFixture, SpeedDialogAndAboutBoxAreModal) {
    open();
    QTimer::singleShot(0, &speed, [this] {
        EXPECT_TRUE(speed.RadioButton1->isChecked());
        speed.RadioButton2->click();
        speed.OKBtn->click();
    });
    window->HardwareSetup1Click();
    EXPECT_EQ(state.GenLptSpeedSlow, 1);
    // Puts the closed dialog out of step with the state on purpose. The next opening must reload
    // the choice from the state, otherwise OK would write back the wrong speed.
    speed.RadioButton1->setChecked(true);
    QTimer::singleShot(0, &speed, [this] {
        EXPECT_TRUE(speed.RadioButton2->isChecked());  // as the model stands
        speed.OKBtn->click();
    });
    window->HardwareSetup1Click();
    EXPECT_EQ(state.GenLptSpeedSlow, 1);

    bool shown = false;
    QTimer::singleShot(0, &about, [&] {
        // Recorded while the box is open, since it is closed again by the time trigger() returns.
        shown = about.isVisible() && about.isModal();
        about.OKButton->click();
    });
    window->About1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Function generator"));
}

// Follows settings from the shared memory block through the link server and the panel's own
// buttons to the bytes the simulated generator receives.
TEST_F(WindowFixture, ServerSettingsReachTheDeviceThroughTheRealPanel) {
    attachGenerator();
    open();
    // Stops at any non-zero value, so the assertion after it tells a live generator from another
    // outcome.
    pump.waitUntil([this] { return state.GenAlive != 0; }, 1000ms);
    ASSERT_EQ(state.GenAlive, 1);

    using Block = TGenLinkBlock;
    // The process id keeps test runs going on at the same time from sharing one block.
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_GenPanel";
    auto block = SharedBlock::openOrCreate(name, Block::kBytes);
    ASSERT_TRUE(block);
    GenLinkServer server(
        *block, *window, pump, [] {}, dir / "lib");
    block->setWord(Block::kFunction, 2);
    block->setWord(Block::kFrequency, 1500000);
    block->setWord(Block::kAmplitude, 2000);
    block->setWord(Block::kOffset, 0);
    // Written after the four values, so that whoever sees the handshake finds the settings
    // complete.
    block->setWord(Block::kHandshake, Block::kHandshakeNewSettings);
    server.poll();
    run(100ms);
    // Removed before the checks, so a failed assertion below does not leave the name behind.
    SharedBlock::unlink(name);

    EXPECT_TRUE(window->SpeedButton11->isChecked());
    EXPECT_TRUE(window->rangeButtons[6]->isChecked());
    EXPECT_EQ(sim->device().settings, (std::vector<uint8_t>{0x7F, 0x45, 0x23, 0x00}));
    // An assertion and not an expectation, because the next check reads the first six bytes.
    ASSERT_EQ(sim->device().frequencyBlock.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(sim->device().frequencyBlock.begin(),
                                   sim->device().frequencyBlock.begin() + 6),
              (std::vector<uint8_t>{0x4D, 0x10, 0x75, 0x1F, 0x00, 0x00}));
    EXPECT_GE(sim->device().runs, 1);  // the range button applies too
    EXPECT_TRUE(messages.empty());
}

// Amplitude and frequency moved, then the offset within the apply delay: the one apply that
// follows carries all three to the generator, not the offset alone.
TEST_F(WindowFixture, AnOffsetMovedWithinTheApplyDelayKeepsThePendingChanges) {
    attachGenerator();
    open();
    // The controls are enabled only when the start-up has finished; clicking earlier would test
    // nothing.
    pump.waitUntil([this] { return window->centralWidget()->isEnabled(); }, 6000ms);
    ASSERT_EQ(state.GenAlive, 1);
    window->SpeedButton10->click();
    run(300ms);
    // The starting values, 1000 Hz and 5 Vpp (2.5 V peak), differ from the ones set below, so a
    // change that gets lost is noticed.
    ASSERT_NEAR(sim->outputHertz(), 1000.0, 0.01);
    ASSERT_NEAR(sim->outputPeakVolts(), 2.5, 0.05);

    window->TrackBar3->setValue(20);   // 8 Vpp
    window->TrackBar1->setValue(10);   // 200 Hz
    window->TrackBar2->setValue(100);  // offset code 155
    EXPECT_EQ(window->Image8->text(), QStringLiteral("8.00  "));
    run(1500ms);
    EXPECT_NEAR(sim->outputHertz(), 200.0, 0.01);
    EXPECT_EQ(sim->device().amplitudeRange, 7);
    EXPECT_NEAR(sim->outputPeakVolts(), 4.0, 0.05);
    // Code 155 is 28 steps above zero: 28 * 5 / 127 = 140 / 127, about 1.10 V.
    EXPECT_NEAR(sim->outputOffsetVolts(), 140.0 / 127.0, 1e-9);

    // The offset alone still sends the settings alone.
    const int tables = sim->device().waveforms;
    window->TrackBar2->setValue(128);  // code 127: 0 V
    run(1500ms);
    EXPECT_EQ(sim->device().waveforms, tables);
    EXPECT_NEAR(sim->outputOffsetVolts(), 0.0, 1e-9);
    EXPECT_TRUE(messages.empty());
}

// File > Exit while "LOADING..." shows: the next opening starts the link again and the panel
// comes back to life.
TEST_F(WindowFixture, AClosedStartUpStartsAgainAtTheNextOpening) {
    attachGenerator();
    // With no answer coming, the panel stays in its loading state long enough to be closed there.
    sim->setReply(testing::AliveReply::Never);
    open();
    run(1000ms);
    ASSERT_FALSE(window->centralWidget()->isEnabled());
    ASSERT_EQ(window->Image5->text().toStdString(), "LOADING...        ");
    // Shown first, so that the visibility check after Exit means something.
    window->show();
    window->Exit1->trigger();
    ASSERT_FALSE(window->isVisible());
    // As long as the longest wait allowed for a successful start-up, giving a leftover check time
    // to report wrongly.
    run(6000ms);
    EXPECT_TRUE(messages.empty());  // no check of a start-up that was closed

    sim->setReply(testing::AliveReply::AtOnce);
    window->show();
    EXPECT_EQ(window->Image5->text().toStdString(), "LOADING...        ");
    pump.waitUntil([this] { return window->centralWidget()->isEnabled(); }, 6000ms);
    EXPECT_TRUE(window->centralWidget()->isEnabled());
    EXPECT_EQ(state.GenAlive, 1);
    // One answer in total: the closed start-up got none and the restarted one got exactly one.
    EXPECT_EQ(sim->device().answeredAlive, 1);
    EXPECT_TRUE(messages.empty());
}

// A generator whose port will not open leaves the oscilloscope running: the panel says so,
// stays disabled, and the next opening tries again.
TEST_F(WindowFixture, AnUnreachableGeneratorLeavesTheOscilloscopeRunning) {
    // The simulator exists but is not listed, and the port named in the state leads nowhere, so
    // both ways to a port fail.
    attachGenerator(false);
    state.GenComPort = (dir / "no-such-port").string();
    open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], gen_link_text::kUsbCable);
    EXPECT_EQ(scope.scopeClosed, 0);
    EXPECT_FALSE(window->centralWidget()->isEnabled());
    EXPECT_EQ(window->Image5->text().toStdString(), "NOT REACHABLE     ");

    window->show();  // tries again, and says so again
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], gen_link_text::kUsbCable);
    // Closed before the next show(), because showing a window that is already visible is not a new
    // opening and would start nothing.
    window->close();
    lister.ports = {{sim->portPath(), sim->portPath(), "DGU7700", ""}};
    window->show();
    pump.waitUntil([this] { return window->centralWidget()->isEnabled(); }, 6000ms);
    EXPECT_EQ(state.GenAlive, 1);
    // Still the two earlier messages: the successful third attempt adds none.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(scope.scopeClosed, 0);
}

}  // namespace
}  // namespace vaskoria
