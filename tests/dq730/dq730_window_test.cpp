// The DQ730 window's own variants of the master's handlers, through the real windows of the
// DQ730 build in demo mode: the math menus leave the interpolated "0.2us" and "0.1us" rows,
// the markers item under XY and inversion, the one default colour set, the ground-marker
// warning of the parallel-port model and the help files from the program's "Info" folder.
// The default set's fixed pens are shown on the screen after the real dialog's "Default Colors".

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/core/colour_sets.h"
#include "display/render/scope_screen.h"
#include "display/ui/colour_dialog.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_profile.h"

namespace vaskoria {
namespace {

class Dq730Window : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730Window() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n");
        program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump);
        program->start();
    }
    ScopeState& state() { return program->state(); }
    PanelControls& controls() { return program->engine.frontPanel().controls(); }
    QAction* menuItem(const char* name) {
        auto* item = program->windows().Form1->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    std::string_view control(TimeBaseId id) {
        return program->engine.profile().timeBaseControl(id);
    }
    void press(TimeBaseId id) { program->engine.frontPanel().press(control(id)); }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::RecordingParallelPort port;
    testing::Dq730TestConnection connection;
    std::unique_ptr<testing::Dq730BuildProgram> program;
};

// A sum or difference trace leaves "0.2us" and "0.1us" for "0.5us", with the time value of
// the "0.5us" button; the buttons come back when the trace goes or XY is chosen.
TEST_F(Dq730Window, TheMathMenusLeaveTheInterpolatedRowsForHalfAMicrosecond) {
    struct Case {
        const char* item;
        TimeBaseId from;
    };
    for (const Case& c : {Case{"CH1CH21", TimeBaseId::T02us}, Case{"CH1CH22", TimeBaseId::T01us}}) {
        press(c.from);
        ASSERT_TRUE(controls().down(control(c.from)));
        menuItem(c.item)->trigger();
        EXPECT_TRUE(controls().down(control(TimeBaseId::T05us))) << c.item;
        EXPECT_EQ(state().panel.TimeDiv10ns, 250) << c.item;
        EXPECT_EQ(state().display.TimeDivText, "0.5us") << c.item;
        EXPECT_FALSE(controls().enabled(control(TimeBaseId::T02us)));
        EXPECT_FALSE(controls().enabled(control(TimeBaseId::T01us)));
        menuItem(c.item)->trigger();  // off
        EXPECT_TRUE(controls().enabled(control(TimeBaseId::T02us)));
        EXPECT_TRUE(controls().enabled(control(TimeBaseId::T01us)));
    }
    // From a slower row the time base stays; XY leaves the rows enabled.
    press(TimeBaseId::T1ms);
    menuItem("CH1CH21")->trigger();
    EXPECT_TRUE(controls().down(control(TimeBaseId::T1ms)));
    EXPECT_FALSE(controls().enabled(control(TimeBaseId::T01us)));
    menuItem("XYplot1")->trigger();
    EXPECT_TRUE(controls().enabled(control(TimeBaseId::T01us)));
    EXPECT_TRUE(controls().enabled(control(TimeBaseId::T02us)));
}

TEST_F(Dq730Window, XyDisablesTheMarkersItemAndInvertCh2EnablesItAgain) {
    menuItem("XYplot1")->trigger();
    EXPECT_FALSE(controls().enabled(control::kMarkersItem));
    menuItem("InvertCH21")->trigger();
    EXPECT_TRUE(controls().enabled(control::kMarkersItem));
    EXPECT_EQ(state().display.MathXY, 0);
}

// One "Default Colors" button: a black background, a yellow CH1 and a green CH2.
TEST_F(Dq730Window, DefaultColoursAreTheBlackScreensYellowAndGreen) {
    TBtnBottomDlg2* dialog = program->windows().BtnBottomDlg2;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GrSpeedButton4->isVisibleTo(dialog));
    EXPECT_EQ(dialog->GrSpeedButton3->text(), QStringLiteral("Default Colors"));
    state().colors.ColorBackground = 0xF5FFFF;
    QTimer::singleShot(0, [dialog] { dialog->GrSpeedButton3->click(); });
    program->windows().Form1->screenHost->Colors1Click();
    const auto& c = state().colors;
    EXPECT_EQ(c.ColorBackground, 0x000000u);
    EXPECT_EQ(c.ColorCh1, 0x00FFFFu);  // yellow, stored blue-green-red
    EXPECT_EQ(c.ColorCh2, 0x00FF00u);
    EXPECT_EQ(controls().get("LabelCh1").color, 0x00FFFFu);
    EXPECT_EQ(controls().get("LabelCh2").color, 0x00FF00u);
}

// The default set draws with pens of its own, not with the ones derived from its colours: the
// channels, the math traces (a sum shows CH1 with the first math pen) and the markers. A first
// start, with no colours stored, shows that set; a set the user chose has its derived pens, and
// a start with the default set stored takes its pens.
TEST_F(Dq730Window, TheDefaultSetDrawsWithItsOwnPens) {
    ScreenHost& host = *program->windows().Form1->screenHost;
    const auto& c = state().colors;
    EXPECT_EQ(coloursOf(c), kBlackScreenSet);
    EXPECT_EQ(c.Ch1TracePen, 0x800000u);
    EXPECT_EQ(c.MarkerXorPen, 0x000080u);
    EXPECT_EQ(state().recorder.RecColors.ColorBackground, 0x000000u);  // the recorder's copy

    const auto defaultSet = [](ScreenColors& colors) {
        colors.DefaultColorsChosen = 1;  // its "Default Colors" button
        colors.BrightScreenDefaults = 1;
    };
    host.colourDialog = defaultSet;
    host.Colors1Click();
    EXPECT_EQ(c.Ch1TracePen, 0x800000u);
    EXPECT_EQ(c.Ch2TracePen, 0x800080u);
    EXPECT_EQ(c.Ch1XorPen, 0x800000u);
    EXPECT_EQ(c.Math1XorPen, 0x000000u);
    EXPECT_EQ(c.Math2XorPen, 0x008000u);
    EXPECT_EQ(c.MarkerXorPen, 0x000080u);

    menuItem("CH1CH21")->trigger();
    host.Colors1Click();
    EXPECT_EQ(c.Ch1TracePen, 0x000000u);  // the sum's math pen
    EXPECT_EQ(c.Ch2TracePen, 0x800080u);
    menuItem("CH1CH21")->trigger();

    host.colourDialog = [](ScreenColors& colors) {
        colors.DefaultColorsChosen = 0;  // OK with a red CH1
        colors.ColorCh1 = 0x0000FF;
    };
    host.Colors1Click();
    EXPECT_EQ(c.Ch1TracePen, trueColour(0x0000FF, 0));
    EXPECT_EQ(c.Ch2TracePen, trueColour(0x00FF00, 0));
    EXPECT_EQ(c.MarkerXorPen, trueColour(0xFFFF00, 0));

    // The next start reads the default set from the settings file.
    host.colourDialog = defaultSet;
    host.Colors1Click();
    program->windows().Form1->close();
    program.reset();
    program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump);
    program->start();
    EXPECT_EQ(state().colors.ColorCh1, 0x00FFFFu);
    EXPECT_EQ(state().colors.Ch1TracePen, 0x800000u);
    EXPECT_EQ(state().colors.MarkerXorPen, 0x000080u);
}

// Through the real menu item and colour dialog: a CH1 the user picked draws with the pen derived
// from it (red on the screen), and "Default Colors" brings the default set back with its own
// pens, so the traces show in the pens' not-xor colours on black (pale yellow and pale green),
// not in the colours a derived pen would give.
TEST_F(Dq730Window, DefaultColorsInTheDialogDrawTheTracesWithTheFixedPens) {
    TBtnBottomDlg2* dialog = program->windows().BtnBottomDlg2;
    ASSERT_NE(dialog, nullptr);
    ScreenHost& host = *program->windows().Form1->screenHost;
    // One capture of Run, its timer and the demo's pacing timer on simulated time.
    const auto capture = [&] {
        ScopeCore& engine = program->engine;
        auto& shown = state().display.CaptureShown;
        shown = 0;
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 2000 && !shown; ++i) {
            pump.now += std::chrono::milliseconds(20);
            if (state().acquisition.Timer4Enabled) engine.acquisition().Timer4Timer();
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
        ASSERT_NE(shown, 0);
    };
    // Pixels of the screen in the colour 0xRRGGBB.
    const auto pixels = [&](QRgb colour) {
        const QImage& image = host.screen().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    const QRgb red = qRgb(0xFF, 0, 0), green = qRgb(0, 0xFF, 0);
    const QRgb paleYellow = qRgb(0xFF, 0xFF, 0x7F), paleGreen = qRgb(0x7F, 0xFF, 0x7F);

    dialog->setPicker([](uint32_t) { return std::optional<uint32_t>(0x0000FF); });  // red
    QTimer::singleShot(0, [dialog] {
        dialog->SpeedButton1->click();    // CH1's colour
        dialog->GrSpeedButton1->click();  // "OK"
    });
    host.Colors1->trigger();
    capture();
    EXPECT_EQ(state().colors.ColorCh1, 0x0000FFu);
    EXPECT_GT(pixels(red), 50);
    EXPECT_GT(pixels(green), 50);
    EXPECT_EQ(pixels(paleYellow), 0);
    EXPECT_EQ(pixels(paleGreen), 0);

    QTimer::singleShot(0, [dialog] { dialog->GrSpeedButton3->click(); });  // "Default Colors"
    host.Colors1->trigger();
    capture();
    EXPECT_EQ(coloursOf(state().colors), kBlackScreenSet);
    EXPECT_EQ(state().colors.Ch1TracePen, 0x800000u);
    EXPECT_EQ(state().colors.Ch2TracePen, 0x800080u);
    EXPECT_EQ(state().colors.MarkerXorPen, 0x000080u);
    EXPECT_GT(pixels(paleYellow), 50);
    EXPECT_GT(pixels(paleGreen), 50);
    EXPECT_EQ(pixels(red), 0);
    // The recorder took the set and its pens.
    EXPECT_EQ(state().recorder.RecColors.ColorCh1, 0x00FFFFu);
}

// Help "&Contents" opens DSO730.chm from the program's "Info" folder, the recorder's help
// REC730.chm.
TEST_F(Dq730Window, HelpOpensTheDq730FilesFromTheInfoFolder) {
    const auto info = state().folders.ProgramDir / "Info";
    std::filesystem::create_directories(info);
    for (const char* name : {"DSO730.chm", "REC730.chm", "loaddrv.chm"})
        testing::writeFile(info / name, "help");
    std::vector<std::filesystem::path> opened;
    ScreenImagesHost* images = program->windows().Form1->imagesHost;
    ASSERT_NE(images, nullptr);
    images->openDocument = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    };
    ASSERT_TRUE(images->Help2->isVisible() || images->Help2->isEnabled());
    images->Help2->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].filename(), "DSO730.chm");
    EXPECT_EQ(opened[0].parent_path().filename(), "Info");
    EXPECT_EQ(program->engine.profile().files.recorderHelp, "REC730.chm");
}

// A ground marker drawn from a position calibration with two equal CH1 DAC values, outside
// demo mode, names the LPT port.
TEST(Dq730Screen, AnUnusablePositionCalibrationWarnsOfTheLptPort) {
    testing::ensureGuiApp();
    ScopeState state;
    state.flags.DemoMode = 0;
    state.calibration.Ch1_ad0 = state.calibration.Ch1_ad1;
    state.channels.Ch1OffsetBase = 124;
    CaptureBuffers buffers;
    ScopeScreen screen(state, buffers, dq730Profile());
    QString warning;
    screen.setWarningHandler([&](const QString& text) { warning = text; });
    screen.y_viivat();
    EXPECT_EQ(warning, QStringLiteral("LPT port communication error. Calibration failed."));
}

}  // namespace
}  // namespace vaskoria
