// The spectrum analyser's controls on a real event loop, in demo mode: the mode and axis
// buttons press the analyser and follow its model, the menus carry their check marks, and a
// running demo acquisition shows spectra.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/support/gui_app.h"
#include "tests/support/headless_ports.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
namespace sc = spectrum_control;

// The main window's spectrum items, served by the host as the main window serves them.
struct HostWindow : testing::RecordingWindowPort {
    // Null until the fixture's constructor sets it. The overrides below use it unchecked, so
    // nothing may reach these four window calls before then.
    SpectrumHost* host = nullptr;
    void setAverageMenuEnabled(bool enabled) override { host->setAverageMenuEnabled(enabled); }
    void setHistorySlidersEnabled(bool enabled) override {
        host->setHistorySlidersEnabled(enabled);
    }
    void setSpectrumItems(bool spectrum) override { host->setSpectrumItems(spectrum); }
    void setCaptions(std::string_view main, std::string_view twins) override {
        host->setCaptions(main, twins);
    }
};

class SpectrumHostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    // The ports are connected before anything else, so the engine has a window and a screen to
    // call while demo mode is set up. The menu actions and the laid-out boxes must exist before
    // the host builds its buttons and submenus on them. The title set here is the one the first
    // test expects back when spectrum mode ends.
    SpectrumHostTest() : engine(usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()) {
        engine.connectWindow(windowPort);
        engine.connectScreen(screenPort);
        state().flags.DemoMode = 1;
        state().flags.NoNote = 1;
        engine.acquisition().tee_demo_taulut();
        engine.acquisition().tee_demo();
        window.setWindowTitle("Oscilloscope DQU7700");
        QMenu* file = window.menuBar()->addMenu("&File");
        QMenu* options = window.menuBar()->addMenu("&Options");
        saveData = file->addAction("Save FFT &Data...");
        fftWindow = options->addAction("FFT &Window");
        fftOptions = options->addAction("FFT &Options");
        average = options->addAction("Average...");
        buttons.setLayout(new QHBoxLayout);
        freqRange.setLayout(new QGridLayout);
        host = new SpectrumHost(engine, &window);
        // From here on the engine's spectrum calls to the window port reach the host; the build
        // calls below come after this on purpose.
        windowPort.host = host;
        host->buildModeButtons(&buttons, nullptr);
        host->buildAxisButtons(&freqRange);
        host->buildMenus(fftWindow, fftOptions, saveData);
    }
    // The demo test ends with Run still down. Releasing it here stops the acquisition while the
    // engine, the pump and the host window are still alive, since members are destroyed only after
    // this body.
    ~SpectrumHostTest() override {
        if (engine.frontPanel().controls().down("SpeedButtonRun")) acquisition.pressRun(false);
    }
    ScopeState& state() { return engine.state(); }
    // Finds a button by its object name among the children of the axis box, and gives null for an
    // unknown name. The length is passed along because a string_view need not end in a zero byte.
    QToolButton* button(std::string_view name) {
        return freqRange.findChild<QToolButton*>(QString::fromLatin1(name.data(), name.size()));
    }
    // Searches the submenu hanging on the given action, so it works only after buildMenus has run.
    // An unknown name gives null.
    QAction* item(QAction* menu, const char* name) {
        return menu->menu()->findChild<QAction*>(name);
    }

    // The order of the members matters: the engine is built from the scope and the pump, and the
    // acquisition host from the engine. Destruction runs the other way, so the timers go first.
    testing::SimulatedScope scope;
    QtEventPump pump;
    ScopeCore engine;
    HostWindow windowPort;
    testing::RecordingScreenPort screenPort;
    QMainWindow window;
    QWidget buttons;
    QGroupBox freqRange;
    QAction* saveData = nullptr;
    QAction* fftWindow = nullptr;
    QAction* fftOptions = nullptr;
    QAction* average = nullptr;
    SpectrumHost* host = nullptr;
    // The window's acquisition timers, which drive the captures.
    AcquisitionHost acquisition{engine.acquisition(), engine.state(),
                                engine.frontPanel().controls(), nullptr};
};

// The average action is not among those handed to buildMenus, yet entering spectrum mode must
// disable it and leaving must enable it again.
TEST_F(SpectrumHostTest, ModeAndAxisButtonsPressTheAnalyserAndFollowItsModel) {
    EXPECT_TRUE(host->SpeedButton22->isChecked());
    EXPECT_FALSE(host->fft1->isChecked());
    host->fft1->click();
    EXPECT_EQ(state().display.SpectrumMode, 1);
    EXPECT_TRUE(host->fft1->isChecked());
    EXPECT_FALSE(host->SpeedButton22->isChecked());
    EXPECT_EQ(window.windowTitle(), "Spectrum Analyzer");
    EXPECT_FALSE(average->isEnabled());

    // An assertion rather than an expectation, because the click on the next line would go through
    // a null pointer.
    ASSERT_NE(button(sc::kLog), nullptr);
    button(sc::kLog)->click();
    EXPECT_EQ(state().display.FftLogScale, 1);
    EXPECT_TRUE(button(sc::kLog)->isChecked());
    EXPECT_FALSE(button(sc::kLin)->isChecked());
    // The first zoom button sets a step of 10 and must leave the second one up.
    button(sc::kZoom[0])->click();
    EXPECT_EQ(state().display.FftZoomStep, 10);
    EXPECT_TRUE(button(sc::kZoom[0])->isChecked());
    EXPECT_FALSE(button(sc::kZoom[1])->isChecked());

    host->SpeedButton22->click();
    EXPECT_EQ(state().display.SpectrumMode, 0);
    EXPECT_EQ(window.windowTitle(), "Oscilloscope DQU7700");
    EXPECT_TRUE(average->isEnabled());
}

TEST_F(SpectrumHostTest, MenusCarryTheChoiceAndTheOptions) {
    // Hamming is chosen first so that it holds the check mark; the later checks then show that
    // Blackman took it away, not merely that Hamming never had it.
    item(fftWindow, "Hamming1")->trigger();
    item(fftWindow, "Blackman1")->trigger();
    EXPECT_EQ(state().spectrum.FftWindowChoice, FftWindowKind::Blackman);
    EXPECT_TRUE(item(fftWindow, "Blackman1")->isChecked());
    EXPECT_FALSE(item(fftWindow, "Hamming1")->isChecked());

    // The two options exclude each other: Average has to clear the mark that Maximum just got.
    item(fftOptions, "Maximum1")->trigger();
    EXPECT_TRUE(item(fftOptions, "Maximum1")->isChecked());
    item(fftOptions, "Average1")->trigger();
    EXPECT_FALSE(item(fftOptions, "Maximum1")->isChecked());
    EXPECT_TRUE(item(fftOptions, "Average1")->isChecked());
    EXPECT_EQ(state().spectrum.FftRmsAverage, 1);
}

TEST_F(SpectrumHostTest, RunningDemoShowsSpectraOfTheDemoSignal) {
    // Spectrum mode is chosen before Run. The captures then come from timers, so they only
    // progress while waitUntil runs the event loop, for at most five seconds.
    host->fft1->click();
    acquisition.pressRun(true);
    // The chain clears the restart after the first capture; the spectrum has a peak above
    // the bottom of the screen.
    ASSERT_TRUE(pump.waitUntil(
        [&] {
            // The refresh flag is tested first, so the frame is searched only after a capture has
            // cleared it. The search leaves out the first two samples of channel 1.
            const auto& frame = engine.captureBuffers().frame();
            return state().spectrum.FftRefresh == 0 &&
                   *std::max_element(frame.begin() + kCh1Offset + 2,
                                     frame.begin() + kCh1Offset + kChannelSamples) > 100;
        },
        5s));
    const auto levels = host->analyser().engine().levels();
    EXPECT_GT(*std::max_element(levels.begin() + kCh1Offset, levels.begin() + kSampleWords), 310);
}

}  // namespace
}  // namespace vaskoria
