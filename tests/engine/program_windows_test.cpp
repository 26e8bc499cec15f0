// The program's windows as the program makes them (the main window first, the others after
// it): Fine Tune reaches the generator panel's trims and the extended calibration wait is
// connected, although both are made after the main window. Every window the settings file
// places comes back where it was closed.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <fstream>
#include <map>
#include <optional>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "display/ui/threshold_options_dialog.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/core/generator_panel.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/about_box.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

TEST(ProgramWindows, FineTuneAndTheExtendedWaitAreConnectedAfterTheMainWindow) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    auto env = testing::headlessEnvironment(dir.path());
    testing::writeDemoSettings(env);
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeProgram program(engine, env);
    ScopeWindows& windows = program.windows();
    ASSERT_NE(windows.Form8, nullptr);
    ASSERT_NE(windows.Form9, nullptr);
    EXPECT_TRUE(static_cast<bool>(windows.Form9->onClose));
    const auto& et = engine.state().equivalentTime;
    EXPECT_EQ(et.EtHighEdge, 150);
    EXPECT_EQ(et.EtLowEdge, 50);

    windows.Form1->createGeneratorPanel();
    ASSERT_NE(windows.Form1_fgen, nullptr);
    windows.Form8->TrackBar1->setValue(0);
    windows.Form8->Button1->click();
    windows.Form8->TrackBar2->setValue(6);
    windows.Form8->Button2->click();
    EXPECT_EQ(windows.Form1_fgen->core().state().GenGainTrim, 7);
    EXPECT_EQ(windows.Form1_fgen->core().state().GenOffsetTrim, 3);
}

// Each window's frame corner is where it was at the close, after a second start: nothing moves
// by the frame's width or the title bar's height. (The headless platform frames each window
// with 2 pixels on every side.)
TEST(ProgramWindows, AStartCloseAndStartKeepEveryWindowInPlace) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    auto env = testing::headlessEnvironment(dir.path());
    testing::writeDemoSettings(env);
    QTimer answer;  // the demo-mode notice at each start is answered at once
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(0);
    using Places = std::map<std::string, QRect>;  // frame corner and inside size
    const auto places = [](ScopeWindows& w) {
        Places p;
        const auto put = [&p](const char* name, QWidget* window) {
            p[name] = QRect(window->pos(), window->size());
        };
        put("main", w.Form1);
        put("big screen", w.Form10);
        put("strip", w.Form11);
        put("parameters", w.Form_99);
        put("thresholds", w.OKBottomDlg);
        return p;
    };
    Places closed;
    {
        NoDeviceLink link;
        testing::FakeEventPump pump;
        ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
        ScopeProgram program(engine, env);
        ScopeWindows& w = program.windows();
        program.showMainWindow();
        w.Form1->Timer3Timer();
        w.Form1->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
        // The user opens each window and drags it somewhere.
        w.Form1->GrSpeedButton1Click();
        ASSERT_TRUE(w.Form10->isVisible() && w.Form11->isVisible());
        w.Form10->move(31, 42);
        w.Form11->move(33, 690);
        w.Form11->GrSpeedButton1->click();
        ASSERT_TRUE(w.Form1->isVisible());
        w.Form1->move(211, 152);
        w.Form1->resize(820, 600);
        w.Form1->MoreData1Click();
        ASSERT_TRUE(w.Form_99->isVisible());
        w.Form_99->move(603, 121);
        w.Form_99->GrSpeedButton3->click();
        ASSERT_TRUE(w.OKBottomDlg->isVisible());
        // Opened from a window that stays on top, it stays on top too, above it.
        EXPECT_TRUE(w.Form_99->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w.OKBottomDlg->windowFlags() & Qt::WindowStaysOnTopHint);
        w.OKBottomDlg->move(617, 135);
        ASSERT_NE(w.Form1->geometry().topLeft(), w.Form1->pos());  // framed
        closed = places(w);
        w.Form1->close();
    }
    for (int start = 2; start <= 3; ++start) {
        NoDeviceLink link;
        testing::FakeEventPump pump;
        ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
        ScopeProgram program(engine, env);
        ScopeWindows& w = program.windows();
        program.showMainWindow();
        w.Form1->Timer3Timer();
        w.Form1->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
        w.Form1->MoreData1Click();
        w.Form_99->GrSpeedButton3->click();
        const Places now = places(w);
        for (const auto& [name, place] : closed) {
            EXPECT_EQ(now.at(name).topLeft(), place.topLeft()) << name << ", start " << start;
            if (name == "main") {
                EXPECT_EQ(now.at(name).size(), place.size()) << start;
            }
        }
        w.Form1->close();
    }
}

// At a start the main window is placed before a window manager has framed it, and the window
// manager may then put the inside where the frame was to be (the title bar above the screen),
// or, started after the program, frame the shown window where it is without moving it. Once
// framed, the frame goes to the stored place, and where its title bar is then out of reach the
// frame comes wholly onto the screen; a place the user left partly off the screen, its title
// bar within reach, stays. The designed place (nothing stored) has its whole title bar on the
// screen. The close stores where the window then is.
TEST(ProgramWindows, TheMainWindowTakesItsPlaceOnceTheWindowManagerHasFramedIt) {
    testing::ensureGuiApp();
    const QMargins titleAndBorders(1, 21, 1, 1);
    const QRect large(0, 0, 1600, 1000);
    enum Screen { Large, JustNarrower };  // JustNarrower: 3 pixels narrower than the frame + 6
    const struct {
        const char* what;
        const char* stored;  // the main window's stored place, "" for none (the designed one)
        QPoint framedAt;     // where the window manager leaves the frame
        Screen screen = Large;
        // The window manager frames the shown window without an event to it (one started after
        // the program, which leaves the inside where it is).
        bool quietly = false;
        std::optional<QPoint> wanted = std::nullopt;  // none: anywhere wholly on the screen
    } cases[] = {
        {"the designed place", "", {6, -16}, Large, false, QPoint(6, 5)},
        {"the designed place, a window manager started after the program",
         "",
         {5, -16},
         Large,
         true,
         QPoint(6, 5)},
        {"the designed place, its title bar past the side of a narrower screen",
         "",
         {6, 5},
         JustNarrower,
         false,
         QPoint(3, 5)},
        {"a stored place, its title bar's left end on that screen",
         "Top=5\nLeft=6\n",
         {6, 5},
         JustNarrower,
         false,
         QPoint(6, 5)},
        {"a title bar stored above the screen",
         "Top=-15\nLeft=5\n",
         {5, -36},
         Large,
         false,
         QPoint(5, 0)},
        {"a title bar stored above the screen, a window manager started after the program",
         "Top=-15\nLeft=5\n",
         {4, -36},
         Large,
         true,
         QPoint(5, 0)},
        {"a title bar stored partly below the screen", "Top=990\nLeft=30\n", {30, 990}},
        {"a place from a larger screen", "Top=1300\nLeft=2400\n", {2400, 1279}},
        {"the user's place partly off the screen",
         "Top=700\nLeft=1200\n",
         {1200, 679},
         Large,
         false,
         QPoint(1200, 700)},
        {"a window manager that keeps the place",
         "Top=40\nLeft=30\n",
         {30, 40},
         Large,
         false,
         QPoint(30, 40)},
    };
    QTimer answer;  // the demo-mode notice is answered at once
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(0);
    for (const auto& c : cases) {
        testing::TempDir dir;
        auto env = testing::headlessEnvironment(dir.path());
        std::ofstream(env.settingsDir / "Oskira.ini")
            << "[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\n"
            << c.stored;
        NoDeviceLink link;
        testing::FakeEventPump pump;
        ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
        ScopeProgram program(engine, env);
        TForm1& form = *program.windows().Form1;
        bool framed = false;
        QRect screen = large;
        form.desktopArea = [&screen] { return screen; };
        form.frameMarginsOf = [&](const QWidget*) { return framed ? titleAndBorders : QMargins(); };
        program.showMainWindow();
        form.Timer3Timer();
        form.Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished) << c.what;
        ASSERT_TRUE(form.isVisible()) << c.what;
        const QSize frameSize = form.size().grownBy(titleAndBorders);
        if (c.screen == JustNarrower) screen = QRect(0, 0, 6 + frameSize.width() - 3, 1000);
        // Unframed, the window stays where it was put.
        const QPoint shownAt = form.pos();
        form.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.pos(), shownAt) << c.what;

        if (c.quietly) {
            // The window system's events say nothing to the window itself.
            form.move(c.framedAt);
            QCoreApplication::processEvents();
            framed = true;
            qintptr result = 0;
            int nativeEvent = 0;
            QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t",
                                                                    &nativeEvent, &result);
        } else {
            framed = true;
            form.move(c.framedAt);
            form.repaint();
        }
        QCoreApplication::processEvents();
        if (c.wanted)
            EXPECT_EQ(form.pos(), *c.wanted) << c.what;
        else
            EXPECT_TRUE(screen.contains(QRect(form.pos(), frameSize))) << c.what;
        const QPoint placed = form.pos();
        form.close();
        EXPECT_EQ(engine.state().places.mainWindow.Top, placed.y()) << c.what;
        EXPECT_EQ(engine.state().places.mainWindow.Left, placed.x()) << c.what;
    }
}

// A smaller build: no generator panel, circuit analyser, recorder, big screen, remote control
// or waveform parameters, and texts of its own.
constexpr std::array<ProgramWindow, 8> kSmallWindows{
    ProgramWindow::About,           ProgramWindow::HardwareSetup, ProgramWindow::NoHardware,
    ProgramWindow::SamplingNotice,  ProgramWindow::FileError,     ProgramWindow::CalibrationResults,
    ProgramWindow::CalibrationTime, ProgramWindow::ProbeWarning};

const ModelProfile& smallBuild() {
    static const ModelProfile profile = [] {
        ModelProfile p = testing::secondModelProfile();
        p.mainCaption = "Scope B";
        p.windows = kSmallWindows;
        p.captions = {.application = "Scope B program",
                      .about = "Software for scope B",
                      .hardwareChoice = "Model B",
                      .calibrationResults = "Model B Calibration Results",
                      .documentsFolder = "My Model B",
                      .otherCopyQuestion = "Another copy of B?"};
        return p;
    }();
    return profile;
}

QStringList aboutLabelTexts(const QWidget& w) {
    QStringList texts;
    for (const QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

QStringList offeredItems(const QWidget& w) {
    QStringList items;
    for (const QAction* action : w.findChildren<QAction*>())
        if (action->isVisible()) items << action->text();
    for (const QToolButton* button : w.findChildren<QToolButton*>())
        if (!button->isHidden()) items << button->text();
    return items;
}

// The menu items and buttons that open a window some build lacks.
const QStringList kWindowItems{
    "Hardware &Setup...",     "&About...", "&Waveform Parameters...", "&Colors...",
    "Persistence Options...", "&Print...", "Function Generator",      "Circuit Analyzer",
    "Transient Recorder",     "Big Screen"};

// The items of what a model may lack: the math items, the recorder and the big screen.
const QStringList kFeatureItems{"&Math", "CH1+CH2", "XY Plot", "Transient Recorder", "Big Screen"};

class BuildWindows : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    BuildWindows() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
    }
    testing::TempDir dir;
    StartupEnvironment env;
    NoDeviceLink link;
    testing::FakeEventPump pump;
};

TEST_F(BuildWindows, TheDqu7700BuildMakesEveryWindowAndOffersEveryItem) {
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeProgram program(engine, env);
    ScopeWindows& w = program.windows();
    EXPECT_EQ(QApplication::applicationName(), "Oscilloscope");
    EXPECT_EQ(w.Form1->windowTitle(), "Oscilloscope DQU7700");
    ASSERT_NE(w.Form11, nullptr);
    EXPECT_EQ(w.Form11->windowTitle(), "Oscilloscope DQU7700");
    for (const void* made :
         {static_cast<const void*>(w.Form10), static_cast<const void*>(w.Form_99),
          static_cast<const void*>(w.Form1_rec), static_cast<const void*>(w.Bode_plot),
          static_cast<const void*>(w.Formx1), static_cast<const void*>(w.OKRightDlg)})
        EXPECT_NE(made, nullptr);
    EXPECT_EQ(w.BtnBottomDlg->RadioButton1->text(), "DQU7700");
    const QStringList offered = offeredItems(*w.Form1);
    for (const QString& item : kWindowItems + kFeatureItems)
        EXPECT_TRUE(offered.contains(item)) << item.toStdString();
}

// The one-channel model in a build that makes every window: what the model lacks is still not
// offered, although its windows exist.
TEST_F(BuildWindows, AModelWithoutMathRecorderOrBigScreenOffersNone) {
    static const ModelProfile model = [] {
        ModelProfile p = testing::oneChannelModelProfile();
        p.windows = dqu7700Profile().windows;
        return p;
    }();
    ScopeCore engine{usbScopeBackEnd(link, model), pump, model};
    ScopeProgram program(engine, env);
    ScopeWindows& w = program.windows();
    ASSERT_NE(w.Form1_rec, nullptr);
    ASSERT_NE(w.Form10, nullptr);
    const QStringList offered = offeredItems(*w.Form1);
    for (const QString& item : kFeatureItems)
        EXPECT_FALSE(offered.contains(item)) << item.toStdString();
    EXPECT_TRUE(offered.contains("Function Generator"));
    // The big screen is not connected: its handler shows nothing.
    w.Form1->GrSpeedButton1Click();
    EXPECT_FALSE(w.Form10->isVisible());
    EXPECT_FALSE(w.Form11->isVisible());
}

TEST_F(BuildWindows, ASmallerBuildMakesOnlyItsWindowsWithItsOwnTexts) {
    ScopeCore engine{usbScopeBackEnd(link, smallBuild()), pump, smallBuild()};
    ScopeProgram program(engine, env);
    ScopeWindows& w = program.windows();
    EXPECT_EQ(QApplication::applicationName(), "Scope B program");
    EXPECT_EQ(w.Form1->windowTitle(), "Scope B");
    ASSERT_NE(w.AboutBox, nullptr);
    EXPECT_EQ(w.AboutBox->windowTitle(), "Scope B program");
    EXPECT_TRUE(aboutLabelTexts(*w.AboutBox).contains("Software for scope B"));
    EXPECT_EQ(w.BtnBottomDlg->RadioButton1->text(), "Model B");
    EXPECT_EQ(w.BtnBottomDlg_33->windowTitle(), "Model B Calibration Results");
    EXPECT_NE(w.Form9, nullptr);
    for (const void* absent :
         {static_cast<const void*>(w.Form10), static_cast<const void*>(w.Form11),
          static_cast<const void*>(w.Form_99), static_cast<const void*>(w.Form1_rec),
          static_cast<const void*>(w.Bode_plot), static_cast<const void*>(w.Formx1),
          static_cast<const void*>(w.OKBottomDlg), static_cast<const void*>(w.OKRightDlg),
          static_cast<const void*>(w.BtnBottomDlg2), static_cast<const void*>(w.PreviewForm),
          static_cast<const void*>(w.Form8), static_cast<const void*>(w.Wave_editor1)})
        EXPECT_EQ(absent, nullptr);

    // Only the items of the windows it has are offered.
    const QStringList offered = offeredItems(*w.Form1);
    for (const QString& item : kWindowItems) {
        const bool has = item == "Hardware &Setup..." || item == "&About...";
        EXPECT_EQ(offered.contains(item), has) << item.toStdString();
    }
}

}  // namespace
}  // namespace vaskoria
