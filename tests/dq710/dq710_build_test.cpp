// The DQ710DG and M4460DG programs as their main.cpp assembles them, headless: the program's
// windows with the DQ710's parts put in (Dq710Windows). The "Function Generator" button makes
// the USB generator's panel on the port found by discovery (a pseudo-terminal behind a by-id
// link), and each of the DQ710's small windows opens from the menu that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "engine/core/capture_frame.h"
#include "generator/core/dq710_bode_profile.h"
#include "generator/core/generator_link.h"
#include "generator/core/generator_port_discovery.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/discovered_usb_generator.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "tests/support/fake_clock_timers.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_dialogs_ui.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// The simulated instrument's port, opened as the ppdev connection opens it: never in demo
// mode.
class SimulatedConnection final : public Dq710ConnectionPort {
  public:
    explicit SimulatedConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override {
        if (state.flags.DemoMode) return std::nullopt;
        open_ = !error;
        return error;
    }
    ParallelPort* port() override { return open_ ? &port_ : nullptr; }
    std::optional<std::string> error;  // why the port cannot be had

  private:
    ParallelPort& port_;
    bool open_ = false;
};

struct FakeNodes final : UsbSerialNodeLister {
    std::vector<UsbSerialNode> list;
    std::vector<UsbSerialNode> nodes() override { return list; }
};

// The configuration stream the generator receives: three 0xFF, then the body bit-reversed
// without its last three bytes.
std::vector<uint8_t> configurationStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (body[i] & (1 << bit)) r |= static_cast<uint8_t>(0x80 >> bit);
        stream.push_back(r);
    }
    return stream;
}

struct Build {
    Dq710Model model;
    const bode::BodeProfile* analyser;
};

class Dq710Build : public ::testing::TestWithParam<Build> {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    Dq710Build() {
        env = testing::headlessEnvironment(dir.path());
        std::filesystem::create_directories(dir / "by-id");
        const auto file = testing::buildConfigurationFile(body, 5);
        testing::writeFile(env.programDir / kGenConfigurationFile,
                           std::string(file.begin(), file.end()));
        testing::writeFile(env.settingsDir / "Oskira.ini", "[Hardware]\nDemoMode=1\n");
        // Modal boxes are answered at once; the modal windows seen are kept.
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                modals.push_back(box);
                const auto* message = qobject_cast<QMessageBox*>(box);
                boxes.push_back(message ? message->text() : box->metaObject()->className());
                // What the screen shows behind the box.
                if (program && windows().Form1)
                    screens.push_back(windows().Form1->screenHost->screen().image().copy());
                box->close();
            }
        });
        answer.start(0);
        pump.step = 10ms;
        pump.onStep = [this] {
            constexpr auto kNoTimers = QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;
            std::size_t received;
            do {
                received = generator.received();
                QCoreApplication::processEvents(kNoTimers);
                generator.service(pump.now);
            } while (generator.received() != received);
            timers.step(pump.now, {windows().Form1, windows().Form1_fgen});
        };
    }
    ~Dq710Build() override { answer.stop(); }

    void start() {
        program = std::make_unique<ScopeProgram>(engine, env);
        parts = std::make_unique<Dq710Windows>(program->windows(), *GetParam().analyser,
                                               discoveredUsbGeneratorMaker(nodes, dir / "by-id"));
        program->showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    }
    ScopeWindows& windows() { return program->windows(); }
    QAction* action(QWidget* window, const QString& text) {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text) return a;
        return nullptr;
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    StartupEnvironment env;
    QTimer answer;
    std::vector<QPointer<QWidget>> modals;
    std::vector<QString> boxes;   // each modal window's text, or its class
    std::vector<QImage> screens;  // the main window's screen at each of them
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    testing::SimulatedGenerator generator{configurationStream(body)};
    std::shared_ptr<FakeNodes> nodes = std::make_shared<FakeNodes>();
    testing::FakeEventPump pump;
    testing::FakeClockTimers timers;
    testing::SimulatedDq710 sim{GetParam().model == Dq710Model::Dq710
                                    ? testing::SimulatedDq710::Model::Dq710
                                    : testing::SimulatedDq710::Model::M4460};
    testing::RecordingParallelPort port{sim};
    SimulatedConnection connection{port};
    ScopeCore engine{dq710BackEnd(GetParam().model, connection, [] { return 0; }), pump,
                     dq710ModelProfile(GetParam().model)};
    std::unique_ptr<ScopeProgram> program;
    std::unique_ptr<Dq710Windows> parts;
};

// The generator is found by its ids and its interface-0 link; the port the settings would name
// is not asked.
TEST_P(Dq710Build, TheGeneratorButtonOpensThePortDiscoveryFinds) {
    nodes->list = {{"/dev/ttyS0", false, 0, 0},
                   {generator.portPath(), true, kGeneratorUsbVendor, kGeneratorUsbProduct}};
    std::filesystem::create_symlink(generator.portPath(),
                                    dir / "by-id" / "usb-Orvanta_DGU7700_0001-if00-port0");
    start();
    engine.state().flags.DemoMode = 0;  // no oscilloscope; the generator is there
    windows().Form1->SpeedButton25Click();
    ASSERT_NE(windows().Form1_fgen, nullptr);
    ASSERT_TRUE(pump.waitUntil(
        [this] { return windows().Form1_fgen->core().state().GenAlive == 1; }, 5000ms))
        << "the generator never answered";
    EXPECT_TRUE(generator.device().configured);
    EXPECT_EQ(windows().Form1_fgen->core().state().GenComPort, generator.portPath());
    windows().Form1_fgen->close();
}

TEST_P(Dq710Build, TheDq710WindowsOpenFromTheirMenus) {
    start();
    TForm1& form = *windows().Form1;

    // Options "Colors...": the one-trace colour dialog, shown modally and cancelled.
    modals.clear();  // the demo-mode notice of the start
    form.screenHost->Colors1->trigger();
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].data(), &parts->colourDialog());
    EXPECT_EQ(parts->colourDialog().SpeedButton1->text(), QStringLiteral("Trace"));

    // The print preview is the screen picture's alone.
    EXPECT_NE(dynamic_cast<dq710::TPreviewForm*>(windows().PreviewForm), nullptr);

    // The analyser's "&Wait Time..." and "&Frequency Step Size..." show the DQ710's lists.
    form.SpeedButton26Click();  // "Circuit Analyzer"
    TBode_plot& bode = *windows().Bode_plot;
    ASSERT_TRUE(bode.isVisible());
    EXPECT_EQ(bode.profile().build, GetParam().analyser->build);
    bode.settings.BodeWaitTime = 10;
    action(&bode, QStringLiteral("&Wait Time..."))->trigger();
    TOKRightDlg_1& wait = *windows().OKRightDlg_1;
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.ComboBox1->count(), 5);
    EXPECT_EQ(wait.ComboBox1->currentText(), QStringLiteral("10s"));
    wait.hide();
    action(&bode, QStringLiteral("&Frequency Step Size..."))->trigger();
    TOKRightDlg_2& step = *windows().OKRightDlg_2;
    EXPECT_TRUE(step.isVisible());
    ASSERT_EQ(step.ComboBox1->count(), 9);
    EXPECT_EQ(step.ComboBox1->itemText(8), QStringLiteral("0.01%"));
    step.hide();

    // "Add Text": a line with a tab is written whole from its place, not split into columns
    // 80 pixels apart.
    const int x = 100, y = 100;
    const QImage before = form.screenHost->screen().image().copy();
    form.dataFilesHost->screenRightClick(x, y);
    TForm_9& note = *windows().Form_9;
    note.setLines({QStringLiteral("\tWWWW")});
    note.Button1Click();
    ASSERT_TRUE(form.dataFilesHost->noteShown());
    const QImage& after = form.screenHost->screen().image();
    int inked = 0;
    for (int px = x; px < x + 70; ++px)
        for (int py = y - 13; py < y + 26; ++py)
            if (after.pixel(px, py) != before.pixel(px, py)) ++inked;
    EXPECT_GT(inked, 20) << "the text after the tab stands beside its start";
    note.hide();
    bode.hide();
    if (windows().Form1_fgen) windows().Form1_fgen->close();
}

// The main screen is the one-channel drawing: 520 x 299 with the graticule's corner at (19, 20),
// ten 48-pixel and eight 32-pixel divisions with their centre-line ticks, and the demo trace
// within the graticule; the RMS read-out publishes what the analyser reads.
TEST_P(Dq710Build, TheScreenIsTheOneChannelDrawing) {
    start();
    const ScreenGeometry& g = engine.state().display.geometry;
    EXPECT_EQ(g.ScreenX0, 19);
    EXPECT_EQ(g.ScreenY0, 20);
    EXPECT_EQ(g.TextLineY, 279);
    ScopeScreen& screen = windows().Form1->screenHost->screen();
    engine.state().display.ScreenDirty = 1;
    screen.putsataanko();
    const QImage& image = screen.image();
    ASSERT_EQ(image.size(), QSize(520, 299));
    const int X0 = 19, Y0 = 20;
    const QRgb background = image.pixel(5, 5);
    const QRgb grid = image.pixel(X0 + 48 * 3, Y0 + 16);
    EXPECT_NE(grid, background);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(image.pixel(X0 + 48 * i, Y0 + 16), grid) << i;
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(image.pixel(X0 + 30, Y0 + 32 * i), grid) << i;
    EXPECT_EQ(image.pixel(X0 + 48 * 3 + 20, Y0 + 16), background);  // inside a division
    // Ticks on the horizontal centre line at +9, +19, +28, +38 of a division; on the vertical
    // centre line pairs 6 pixels apart every 13.
    for (int offset : {9, 19, 28, 38}) EXPECT_EQ(image.pixel(X0 + 48 + offset, Y0 + 129), grid);
    EXPECT_EQ(image.pixel(X0 + 48 + 14, Y0 + 129), background);
    for (int offset : {6, 13, 19}) EXPECT_EQ(image.pixel(X0 + 238, Y0 + offset), grid);
    EXPECT_EQ(image.pixel(X0 + 238, Y0 + 3), background);
    // Nothing of the wider master graticule.
    EXPECT_EQ(image.pixel(X0 + 500, Y0 + 16), background);

    engine.state().display.ShowRms = 1;
    engine.SpeedButtonRunClick(true);
    for (int i = 0; i < 10; ++i) {
        pump.now += 20ms;
        engine.acquisition().FastTimer1Timer();
    }
    engine.SpeedButtonRunClick(false);
    const auto points = screen.tracePoints().valid();
    // 1 ms/div: a point every 5 pixels across the 480.
    ASSERT_EQ(points.size(), 97u);
    EXPECT_EQ(points.back().x, X0 + 480);
    for (const TracePoint& p : points) {
        ASSERT_GE(p.x, X0);
        ASSERT_LT(p.x, X0 + 481);
        ASSERT_GE(p.y, Y0 - 1);
        ASSERT_LE(p.y, Y0 + 257);
    }
    screen.rms_out();
    EXPECT_GT(engine.state().display.RmsValue, 0);
    EXPECT_GT(engine.state().display.RmsTraceLevel, 0);
    EXPECT_EQ(engine.state().display.RmsReadoutText.rfind("Vrms: ", 0), 0u)
        << engine.state().display.RmsReadoutText;
}

// Started with HWdialog 0 on the instrument: the check finds it and nothing calibrates, so the
// words come from the panel as the program's windows leave it (the recorder's creation among
// them). Every word carries a gain code of the model: the simulated instrument fails the test
// on any other.
TEST_P(Dq710Build, AStartWithoutCalibrationSendsOnlyTheModelsGainCodes) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=0\n[") +
                                                           (dq710 ? "Menu_710" : "Menu_4460") +
                                                           "]\nHWdialog=0\n");
    sim.clock = [this] { return std::chrono::duration_cast<std::chrono::milliseconds>(pump.now); };
    start();
    const ScopeState& s = engine.state();
    EXPECT_EQ(s.flags.DemoMode, 0);
    EXPECT_EQ(s.lifecycle.DeviceMissing, 0);
    EXPECT_EQ(s.flags.HWdialog, 0);
    ASSERT_FALSE(sim.latches().empty());
    EXPECT_TRUE(sim.faults().empty());
    // The check's words and every one after carry the "1V" gain of the model.
    const uint32_t oneVolt = dq710 ? 13 : 3;
    for (uint32_t words : sim.latches())
        EXPECT_EQ(words >> 16 & 0x0F, oneVolt) << std::hex << words;
}

// A port that cannot be had is the "Load Error " box naming the device and the reason, then
// demo mode and its message in the model's words: no hardware check, so no "No hardware
// response!" after it. The same after the hardware setup, when the port at the chosen address
// cannot be had.
TEST_P(Dq710Build, ALoadErrorIsDemoModeWithItsMessageAndWithoutTheNoHardwareDialog) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    const std::string settings = std::string("[Hardware]\nDemoMode=0\n[") +
                                 (dq710 ? "Menu_710" : "Menu_4460") + "]\nHWdialog=0\n";
    const QString demoMessage = "Software runs now in demo mode.\nClick 'Run' to start the demo.";
    testing::writeFile(env.settingsDir / "Oskira.ini", settings);
    connection.error = "/dev/parport0: No such device.";
    start();
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    EXPECT_EQ(boxes, (std::vector<QString>{"/dev/parport0: No such device.", demoMessage}));
    EXPECT_TRUE(port.log().empty());

    // "Hardware &Setup..." with the instrument chosen, its port still not to be had.
    engine.state().flags.DemoMode = 0;
    boxes.clear();
    windows().Form1->Hardware1Click();
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    EXPECT_EQ(boxes, (std::vector<QString>{"vaskoria::TBtnBottomDlg",
                                           "/dev/parport0: No such device.", demoMessage}));
    EXPECT_TRUE(port.log().empty());
}

// An instrument that does not answer is checked twice, then the "No hardware response!" dialog
// with what to check on a parallel port, and the program stays out of demo mode.
TEST_P(Dq710Build, AnInstrumentThatDoesNotAnswerIsCheckedTwiceThenTheNoHardwareDialog) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=0\n[") +
                                                           (dq710 ? "Menu_710" : "Menu_4460") +
                                                           "]\nHWdialog=1\n");
    sim.absent = true;
    start();
    EXPECT_EQ(engine.state().flags.DemoMode, 0);
    EXPECT_EQ(engine.state().lifecycle.DeviceMissing, 1);
    EXPECT_EQ(engine.state().flags.HWdialog, 1);  // the calibration waits for the instrument
    EXPECT_EQ(boxes, std::vector<QString>{"vaskoria::TBtnBottomDlg1"});
    ASSERT_EQ(modals.size(), 1u);
    ASSERT_TRUE(modals[0]);
    QStringList lines;
    for (const QLabel* label : modals[0]->findChildren<QLabel*>()) lines << label->text();
    EXPECT_TRUE(lines.contains("- The right LPT port is selected"))
        << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("Choose Options | Hardware Setup to select the LPT port."));
    EXPECT_FALSE(lines.join(' ').contains("USB")) << lines.join('|').toStdString();
    // Two checks of at most 10002 polls each: five writes, a read and two writes a poll.
    const uint64_t statusReads = port.count(testing::LptAccess::ReadStatus);
    EXPECT_GT(statusReads, 10002u);
    EXPECT_LE(statusReads, 2u * 10002u);
}

// "Other Oskira software may be active..." answered No (the box closed): the program ends
// without touching the port or the settings file, which may be the other copy's.
TEST_P(Dq710Build, ARefusedStartTouchesNeitherThePortNorTheSettings) {
    const std::string settings = "[Hardware]\nDemoMode=0\n[Status]\nRunning=1\n";
    testing::writeFile(env.settingsDir / "Oskira.ini", settings);
    program = std::make_unique<ScopeProgram>(engine, env);
    parts = std::make_unique<Dq710Windows>(program->windows(), *GetParam().analyser,
                                           discoveredUsbGeneratorMaker(nodes, dir / "by-id"));
    program->showMainWindow();
    windows().Form1->Timer3Timer();
    windows().Form1->Timer3Timer();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].startsWith("Other Oskira software may be active."))
        << boxes[0].toStdString();
    if (windows().Form1) windows().Form1->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(port.log().empty());
    EXPECT_EQ(testing::readFile(env.settingsDir / "Oskira.ini"), settings);
}

// The first start, without a settings file: demo mode, the port never opened, the "data"
// folder made.
TEST_P(Dq710Build, AFirstStartRunsInDemoMode) {
    std::filesystem::remove(env.settingsDir / "Oskira.ini");
    start();
    EXPECT_EQ(engine.state().flags.DemoMode, 1);
    EXPECT_TRUE(port.log().empty());
    for (const QString& box : boxes) EXPECT_NE(box, "vaskoria::TBtnBottomDlg1");
    EXPECT_TRUE(std::filesystem::is_directory(env.settingsDir / "data"));
}

// "Hardware &Setup..." shows the port address of the settings file in hexadecimal, four digits
// above 0xFFF, with the oscilloscope's own address and speed choices.
class Dq710BuildSetup : public Dq710Build {
  protected:
    void expectAddressShown(int address, const QString& shown) {
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=1\nLPT4=" + std::to_string(address) + "\n");
        start();
        boxes.clear();
        action(windows().Form1, QStringLiteral("Hardware &Setup..."))->trigger();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), QStringLiteral("vaskoria::TBtnBottomDlg"));
        TBtnBottomDlg& setup = *windows().BtnBottomDlg;
        EXPECT_EQ(setup.ComboBox1->currentText(), shown);
        EXPECT_TRUE(setup.Panel1->isVisibleTo(&setup));
        EXPECT_TRUE(setup.Panel3->isVisibleTo(&setup));
        EXPECT_FALSE(setup.RadioButton3->isEnabled());  // "Normal" and "Slow" in demo mode
        EXPECT_EQ(engine.state().flags.LptCustomAddress, address);
    }
};

TEST_P(Dq710BuildSetup, AnAddressAbove0xFFFShowsFourDigits) {
    expectAddressShown(4096, QStringLiteral("1000"));
}

TEST_P(Dq710BuildSetup, TheDefaultAddressShowsThreeDigits) {
    expectAddressShown(888, QStringLiteral("378"));
}

// A busy line that needs 6000 polls to rise and 5000 more to fall: the one count over both
// waits passes 10000, so the instrument counts as missing (twice), then the dialog.
TEST_P(Dq710Build, ABusyLineTooSlowOverBothWaitsCountsAsMissing) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=0\n[") +
                                                           (dq710 ? "Menu_710" : "Menu_4460") +
                                                           "]\nHWdialog=0\n");
    // A poll is 8 port accesses, 8 us of the instrument's time.
    sim.riseDelay = 48ms;
    sim.readyDelay = 88ms;
    start();
    EXPECT_EQ(engine.state().lifecycle.DeviceMissing, 1);
    EXPECT_EQ(boxes, std::vector<QString>{"vaskoria::TBtnBottomDlg1"});
    EXPECT_EQ(engine.state().flags.DemoMode, 0);
}

// Generator-only use (Hide_scope set, No_Gen clear): the generator panel opens at start and
// hides the oscilloscope's window. Before it, the DQ710 hides the window on each start-up tick;
// the M4460 kit's ticks leave it shown.
TEST_P(Dq710Build, HideScopeOpensTheGeneratorPanelThatHidesTheScope) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=1\n[") +
                                                           (dq710 ? "Menu_710" : "Menu_4460") +
                                                           "]\nHide_scope=1\nNo_Gen=0\n");
    program = std::make_unique<ScopeProgram>(engine, env);
    parts = std::make_unique<Dq710Windows>(program->windows(), *GetParam().analyser,
                                           discoveredUsbGeneratorMaker(nodes, dir / "by-id"));
    program->showMainWindow();
    windows().Form1->Timer3Timer();
    EXPECT_EQ(windows().Form1->isVisible(), !dq710);
    windows().Form1->Timer3Timer();
    ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    ASSERT_NE(windows().Form1_fgen, nullptr);
    EXPECT_TRUE(windows().Form1_fgen->isVisible());
    EXPECT_FALSE(windows().Form1->isVisible());
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();  // no demo-mode message
    windows().Form1_fgen->close();
}

// The window shown, its start-up's boxes up: the screen behind them carries the grid and the CH1
// text, and nothing of a CH2 the model does not have.
TEST_P(Dq710Build, TheStartupScreenShowsNoCh2Text) {
    testing::writeFile(env.settingsDir / "Oskira.ini", "[Hardware]\nDemoMode=0\n");
    connection.error = "/dev/parport0: No such device.";
    start();
    ASSERT_FALSE(screens.empty());
    const QImage& shown = screens.front();
    const int X0 = engine.state().display.geometry.ScreenX0;
    const QRgb background = shown.pixel(X0 + 300, 8);
    const auto inked = [&](int from, int to) {
        int n = 0;
        for (int x = X0 + from; x < X0 + to; ++x)
            for (int y = 0; y < 18; ++y) n += shown.pixel(x, y) != background;
        return n;
    };
    EXPECT_GT(inked(10, 40), 0) << "the CH1 text";
    EXPECT_EQ(inked(60, 120), 0) << "a CH2 text";
}

// "Autoset" with the instrument found missing at start: the DQ710 looks for it again (its
// check, twice when needed) and starts the autoset once it answers; the M4460 kit looks for
// nothing and does not start.
TEST_P(Dq710Build, AutosetLooksForAMissingDq710Again) {
    const bool dq710 = GetParam().model == Dq710Model::Dq710;
    testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=0\n[") +
                                                           (dq710 ? "Menu_710" : "Menu_4460") +
                                                           "]\nHWdialog=0\n");
    sim.clock = [this] { return std::chrono::duration_cast<std::chrono::milliseconds>(pump.now); };
    sim.absent = true;
    start();
    ASSERT_EQ(engine.state().lifecycle.DeviceMissing, 1);

    sim.absent = false;  // switched on
    const uint64_t polls = port.count(testing::LptAccess::ReadStatus);
    windows().Form1->Autoset1Click();
    const ScopeState& s = engine.state();
    if (dq710) {
        EXPECT_GT(port.count(testing::LptAccess::ReadStatus), polls);
        EXPECT_EQ(s.lifecycle.DeviceMissing, 0);
        EXPECT_EQ(s.panel.AutosetRunning, 1);
    } else {
        EXPECT_EQ(port.count(testing::LptAccess::ReadStatus), polls);
        EXPECT_EQ(s.lifecycle.DeviceMissing, 1);
        EXPECT_EQ(s.panel.AutosetRunning, 0);
    }
    engine.state().panel.requestStop();
}

const auto kDq710DgBuilds = ::testing::Values(Build{Dq710Model::Dq710, &bode::kDq710DgBode},
                                              Build{Dq710Model::M4460, &bode::kM4460DgBode});
const auto kDq710DgBuildName = [](const auto& info) {
    return std::string(info.param.model == Dq710Model::Dq710 ? "DQ710DG" : "M4460DG");
};
INSTANTIATE_TEST_SUITE_P(Builds, Dq710Build, kDq710DgBuilds, kDq710DgBuildName);
INSTANTIATE_TEST_SUITE_P(Builds, Dq710BuildSetup, kDq710DgBuilds, kDq710DgBuildName);

}  // namespace
}  // namespace vaskoria
