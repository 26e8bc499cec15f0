// The big screen and its control strip on the real main window over the simulated
// instrument: "Big Screen" and "Normal Screen" switch the windows, a control pressed on the
// strip is the main window's control pressed once, a right click on the big screen places the
// annotation, and the strip's Calibrate is the main window's.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/render/big_screen.h"
#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/autoset.h"
#include "engine/core/calibration.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "engine/core/window_places.h"
#include "scope/core/scope_core.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/engine/procedure_fixture.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// The generator's windows are not part of these tests: their opening is recorded.
class StripMainWindow : public testing::QuietMainWindow {
  public:
    using QuietMainWindow::QuietMainWindow;
    std::vector<std::string> instruments;
    void createGeneratorPanel() override { instruments.emplace_back("create generator"); }
    void showGeneratorPanel() override { instruments.emplace_back("generator"); }
    void startGenerator() override {}
    void generatorOutputOff() override {}
    void showBodePlot() override { instruments.emplace_back("circuit analyser"); }
};

class BigScreenWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    BigScreenWindowTest() {
        windows.Form12 = &warnings;
        windows.BtnBottomDlg_33 = &results;
        windows.Form10 = &big;
        windows.Form11 = &strip;
        windows.Form_9 = &addText;
    }

    void SetUp() override {
        auto env = testing::headlessEnvironment(dir.path());
        form = std::make_unique<StripMainWindow>(engine, windows, env);
        form->stopStartupTimer();  // the instrument is connected here instead

        state().folders.UserDataFolder = dir.path();
        ASSERT_TRUE(testing::connectSimulatedScope(*form, state(), scope, env));
        scope.useAnalogModel({});
        scope.analogModel().ch1.input = testing::sine(1000, 2.0);
        form->show();
    }
    void TearDown() override {
        if (engine.controls().down("SpeedButtonRun")) engine.SpeedButtonRunClick(false);
        big.hide();
        strip.hide();
        form.reset();
    }

    ScopeState& state() { return engine.state(); }
    template <class F>
    void processUntil(F done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QWidget* stripControl(const char* name) {
        QWidget* w = form->bigScreenHost->panelWidget()->control(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QWidget* mainControl(const char* name) {
        QWidget* w = form->frontPanelWidget->control(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Messages the instrument received for one click.
    size_t messagesFor(QWidget* button) {
        scope.clearMessages();
        static_cast<QToolButton*>(button)->click();
        return scope.messages().size();
    }
    QAction* stripItem(QMenu* menu, QAction* shared) {
        for (QAction* item : menu->actions())
            if (item == shared) return item;
        return nullptr;
    }

    TempDir dir;
    testing::SimulatedScope scope;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(scope, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TBtnBottomDlg_33 results{dqu7700Profile().captions};
    TForm10 big;
    TForm11 strip;
    TForm_9 addText;
    ScopeWindows windows;
    std::unique_ptr<StripMainWindow> form;
};

TEST_F(BigScreenWindowTest, BigScreenAndNormalScreenSwitchTheWindows) {
    ASSERT_NE(form->bigScreenHost, nullptr);
    auto* open = form->findChild<QToolButton*>(QStringLiteral("GrSpeedButton1"));
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->text(), QStringLiteral("Big Screen"));
    open->click();
    EXPECT_TRUE(big.isVisible());
    EXPECT_TRUE(strip.isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(state().display.BigScreenOn, 1);
    EXPECT_TRUE(form->bigScreenVisible());
    // The big screen shows its graticule.
    const auto& img = form->bigScreenHost->screen().image();
    EXPECT_EQ(img.size(), QSize(982, 555));
    EXPECT_EQ(form->bigScreenHost->screen().canvas().pixel(16 + 50, 21 + 64),
              state().colors.GridColor);

    strip.GrSpeedButton1->click();
    EXPECT_FALSE(big.isVisible());
    EXPECT_FALSE(strip.isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(state().display.BigScreenOn, 0);
}

TEST_F(BigScreenWindowTest, AStripControlIsTheMainControlPressedOnce) {
    form->GrSpeedButton1Click();
    // The same kind of press on either window reaches the instrument alike.
    // 0.2V and 20mV/div: two ranges of the same relay kind.
    const size_t fromMain = messagesFor(mainControl("SpeedButton1p5v1"));
    ASSERT_GT(fromMain, 0u);
    const size_t fromStrip = messagesFor(stripControl("SpeedButton50mv1"));
    EXPECT_EQ(fromStrip, fromMain);
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, 14);
    EXPECT_TRUE(static_cast<QToolButton*>(mainControl("SpeedButton50mv1"))->isChecked());
    EXPECT_FALSE(static_cast<QToolButton*>(mainControl("SpeedButton1p5v1"))->isChecked());

    // A slider moved on the strip moves the main one, and the handler runs once.
    auto* stripSlider = qobject_cast<QSlider*>(stripControl("TrackBar1"));
    auto* mainSlider = qobject_cast<QSlider*>(mainControl("TrackBar1"));
    ASSERT_TRUE(stripSlider && mainSlider);
    scope.clearMessages();
    stripSlider->setValue(40);
    EXPECT_EQ(mainSlider->value(), 40);
    EXPECT_EQ(engine.controls().position("TrackBar1"), 40);
    const size_t afterSlider = scope.messages().size();
    EXPECT_GT(afterSlider, 0u);
    mainSlider->setValue(40);  // the same position again: nothing more is sent
    EXPECT_EQ(scope.messages().size(), afterSlider);
}

TEST_F(BigScreenWindowTest, TheStripCarriesTheSpectrumButtons) {
    form->GrSpeedButton1Click();
    auto* spectrum = strip.findChild<QToolButton*>(QStringLiteral("fft1"));
    ASSERT_NE(spectrum, nullptr);
    spectrum->click();
    ASSERT_EQ(state().display.SpectrumMode, 1);
    EXPECT_TRUE(form->spectrumHost->fft1->isChecked());
    auto* log = strip.findChild<QToolButton*>(QStringLiteral("SpeedButtonLog"));
    ASSERT_NE(log, nullptr);
    log->click();
    EXPECT_EQ(state().display.FftLogScale, 1);
    EXPECT_TRUE(log->isChecked());
    EXPECT_EQ(engine.controls().get("ScrollBar2").maximum, 70);
    EXPECT_EQ(big.ScrollBar2()->maximum(), 70);  // the big screen's slider keeps the range
}

// The strip is the designed horizontal strip: its boxes side by side, every control that shows
// inside its 757 x 301 and every caption readable, in each state that shows other controls.
TEST_F(BigScreenWindowTest, TheStripHoldsEveryControlInItsDesignedSize) {
    form->GrSpeedButton1Click();
    QCoreApplication::processEvents();
    const auto expectEverythingInside = [this](const char* view) {
        EXPECT_EQ(strip.size(), QSize(TForm11::kWidth, TForm11::kHeight)) << view;
        for (QWidget* w : strip.centralWidget()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&strip)) continue;
            const QRect place(w->mapTo(&strip, QPoint(0, 0)), w->size());
            EXPECT_TRUE(strip.rect().contains(place))
                << view << ": " << w->objectName().toStdString() << " at " << place.x() << ","
                << place.y() << " " << place.width() << "x" << place.height();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), w->width())
                    << view << ": " << button->text().toStdString();
            }
        }
    };
    QWidget* panel = form->bigScreenHost->panelWidget();
    auto* volts = panel->findChild<QWidget*>(QStringLiteral("GroupBox1"));
    QWidget* time = stripControl("Time_div");
    QWidget* trigger = stripControl("TabControl1");
    ASSERT_TRUE(volts && time && trigger);
    const auto left = [this](QWidget* w) { return w->mapTo(&strip, QPoint(0, 0)).x(); };
    EXPECT_LT(left(volts) + volts->width(), left(time) + 1);
    EXPECT_LT(left(time) + time->width(), left(trigger) + 1);
    expectEverythingInside("oscilloscope");

    qobject_cast<QTabBar*>(trigger)->setCurrentIndex(1);
    expectEverythingInside("Delay tab");
    strip.findChild<QToolButton*>(QStringLiteral("fft1"))->click();
    ASSERT_EQ(state().display.SpectrumMode, 1);
    expectEverythingInside("spectrum");
}

// Every button of the strip is the main window's: its front panel has each control of the
// main window's panel, and each button of its two rows runs the main window's handler.
TEST_F(BigScreenWindowTest, EveryStripButtonPressesItsHandler) {
    form->GrSpeedButton1Click();
    FrontPanelWidget* mainPanel = form->frontPanelWidget;
    FrontPanelWidget* stripPanel = form->bigScreenHost->panelWidget();
    int panelControls = 0;
    for (const QWidget* w : mainPanel->findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        if (name.empty() || mainPanel->control(name) != w) continue;
        ++panelControls;
        EXPECT_NE(stripPanel->control(name), nullptr) << name;
    }
    EXPECT_GT(panelControls, 60);

    const auto pairShown = [this] { return big.isVisible() && strip.isVisible(); };
    const struct {
        const char* name;
        std::function<bool()> ran;  // what only the handler does
    } rows[] = {
        {"fft1", [this] { return state().display.SpectrumMode == 1; }},
        {"SpeedButton22", [this] { return state().display.SpectrumMode == 0; }},
        {"SpeedButton23", [this] { return engine.controls().down("SpeedButton23"); }},
        {"SpeedButtonRun", [this] { return engine.controls().down("SpeedButtonRun"); }},
        {"SpeedButtonSingle", [this] { return engine.controls().down("SpeedButtonSingle"); }},
        {"Autoset2", [this] { return !strip.isEnabled(); }},  // the procedure holds the strip
        {"SpeedButton27",
         [&] {
             return !pairShown() && state().display.BigScreenOn == 1 &&
                    state().panel.SavedTimeBaseCode == state().panel.TimeBaseCode;
         }},
        {"SpeedButton26",
         [&] {
             return !pairShown() && state().display.BigScreenOn == 1 &&
                    form->instruments.back() == "circuit analyser";
         }},
        {"SpeedButton25", [&] { return pairShown() && form->instruments.back() == "generator"; }},
        {"GrSpeedButton1", [&] { return !pairShown() && state().display.BigScreenOn == 0; }},
    };
    for (const auto& row : rows) {
        if (!pairShown()) form->GrSpeedButton1Click();
        if (engine.controls().down("SpeedButtonRun")) engine.SpeedButtonRunClick(false);
        processUntil([this] { return strip.isEnabled(); });
        state().panel.SavedTimeBaseCode = static_cast<uint8_t>(state().panel.TimeBaseCode + 1);
        auto* button = strip.findChild<QAbstractButton*>(QString::fromLatin1(row.name));
        ASSERT_NE(button, nullptr) << row.name;
        ASSERT_TRUE(button->isVisibleTo(&strip) && button->isEnabled()) << row.name;
        form->instruments.clear();
        form->instruments.emplace_back("none");
        button->click();
        EXPECT_TRUE(row.ran()) << row.name;
    }
}

// Stored places come from whatever screen the program last ran on, and the designed ones
// (the big screen at 113 and 630 high, the strip at 751) do not fit 1000 pixels: opening the
// pair keeps both wholly on the screen, without the strip over the big screen. A place that is
// on the screen stays as it is.
TEST_F(BigScreenWindowTest, ThePairOpensWhollyOnA1600By1000Screen) {
    const QRect screen(0, 0, 1600, 1000);
    form->bigScreenHost->screenArea = [&screen] { return screen; };
    const WindowPlaces designed;
    const struct {
        const char* what;
        QPoint big, strip;
        bool kept;
    } cases[] = {
        {"designed places",
         {designed.bigScreen.Left, designed.bigScreen.Top},
         {designed.bigScreenCtrl.Left, designed.bigScreenCtrl.Top},
         false},
        {"the user's places", {31, 42}, {33, 690}, true},
        {"places from a larger screen", {1500, 900}, {2400, 1300}, false},
    };
    auto* open = form->findChild<QToolButton*>(QStringLiteral("GrSpeedButton1"));
    ASSERT_NE(open, nullptr);
    for (const auto& c : cases) {
        if (big.isVisible()) strip.GrSpeedButton1->click();
        auto& places = state().places;
        places.bigScreen.Left = c.big.x();
        places.bigScreen.Top = c.big.y();
        places.bigScreenCtrl.Left = c.strip.x();
        places.bigScreenCtrl.Top = c.strip.y();
        form->placeBigScreen();
        form->placeBigScreenPanel();
        open->click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(big.isVisible() && strip.isVisible()) << c.what;
        EXPECT_EQ(big.size(), QSize(1009, 630)) << c.what;
        EXPECT_EQ(strip.size(), QSize(TForm11::kWidth, TForm11::kHeight)) << c.what;
        EXPECT_TRUE(screen.contains(big.frameGeometry())) << c.what;
        EXPECT_TRUE(screen.contains(strip.frameGeometry())) << c.what;
        EXPECT_FALSE(big.frameGeometry().intersects(strip.frameGeometry())) << c.what;
        if (c.kept) {
            EXPECT_EQ(big.pos(), c.big);
            EXPECT_EQ(strip.pos(), c.strip);
        }
    }
}

// Opened at start-up, the pair is placed before a window manager has framed it: it may put
// the inside where the frame was meant to be (the title bar above the screen), and a frame
// adds to the height of each window. Once both windows have their frames the place check runs
// again, moving each only as far as its frame must; a place on the screen stays as stored,
// and after that pass the windows are the user's to move.
TEST_F(BigScreenWindowTest, ThePlaceCheckRunsAgainOnceTheFramesAreKnown) {
    const QRect screen(0, 0, 1600, 1000);
    const QMargins titleAndBorders(1, 20, 1, 5);
    bool framed = false;
    BigScreenHost& host = *form->bigScreenHost;
    host.screenArea = [&screen] { return screen; };
    host.frameMarginsOf = [&](const QWidget*) { return framed ? titleAndBorders : QMargins(); };
    const struct {
        const char* what;
        QPoint big, strip;     // stored places
        QPoint bigAfterFrame;  // where the window manager leaves the big screen's frame
        QPoint bigWanted, stripWanted;
    } cases[] = {
        {"inside put where the frame was to be", {18, 0}, {19, 654}, {18, -20}, {18, 0}, {19, 654}},
        {"the strip's frame below the screen", {18, 30}, {19, 690}, {18, 30}, {18, 19}, {19, 674}},
        {"places on the screen", {31, 42}, {33, 600}, {31, 42}, {31, 42}, {33, 600}},
    };
    auto* open = form->findChild<QToolButton*>(QStringLiteral("GrSpeedButton1"));
    ASSERT_NE(open, nullptr);
    for (const auto& c : cases) {
        if (big.isVisible()) strip.GrSpeedButton1->click();
        framed = false;
        auto& places = state().places;
        places.bigScreen.Left = c.big.x();
        places.bigScreen.Top = c.big.y();
        places.bigScreenCtrl.Left = c.strip.x();
        places.bigScreenCtrl.Top = c.strip.y();
        form->placeBigScreen();
        form->placeBigScreenPanel();
        open->click();
        QCoreApplication::processEvents();
        // Without frames the stored places fit and stay.
        EXPECT_EQ(big.pos(), c.big) << c.what;
        EXPECT_EQ(strip.pos(), c.strip) << c.what;

        // The window manager frames the pair: the big screen's inside may move, and both
        // windows are painted.
        framed = true;
        big.move(c.bigAfterFrame);
        big.repaint();
        strip.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(big.pos(), c.bigWanted) << c.what;
        EXPECT_EQ(strip.pos(), c.stripWanted) << c.what;
        EXPECT_TRUE(screen.contains(QRect(big.pos(), big.size().grownBy(titleAndBorders))))
            << c.what;
        EXPECT_TRUE(screen.contains(QRect(strip.pos(), strip.size().grownBy(titleAndBorders))))
            << c.what;

        // The user may then move a window partly off the screen.
        strip.move(c.stripWanted.x(), 900);
        strip.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(strip.pos().y(), 900) << c.what;
    }
}

TEST_F(BigScreenWindowTest, TheStripsDelayTabSwitchesTheMainWindowsTab) {
    form->GrSpeedButton1Click();
    auto* stripTabs = qobject_cast<QTabBar*>(stripControl("TabControl1"));
    auto* mainTabs = qobject_cast<QTabBar*>(mainControl("TabControl1"));
    ASSERT_TRUE(stripTabs && mainTabs);
    stripTabs->setCurrentIndex(1);
    EXPECT_EQ(mainTabs->currentIndex(), 1);
    EXPECT_FALSE(engine.controls().visible("SpeedButton7"));
    EXPECT_TRUE(engine.controls().visible("Edit1"));
}

TEST_F(BigScreenWindowTest, PasteWithoutAPictureStillStopsRun) {
    form->GrSpeedButton1Click();
    QGuiApplication::clipboard()->clear();
    state().display.ScreenDirty = 0;
    state().panel.StopRun = 0;
    state().panel.StopSingle = 0;
    const QImage before = form->bigScreenHost->screen().image().copy();
    form->bigScreenHost->Paste1Click();
    EXPECT_EQ(form->bigScreenHost->screen().image(), before);
    EXPECT_EQ(state().display.ScreenDirty, 1);
    EXPECT_EQ(state().panel.StopRun, 1);
    EXPECT_EQ(state().panel.StopSingle, 1);

    // A picture replaces the big screen's image.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    QGuiApplication::clipboard()->setImage(picture);
    form->bigScreenHost->Paste1Click();
    EXPECT_EQ(form->bigScreenHost->screen().canvas().pixel(10, 10), 0x030201u);
}

TEST_F(BigScreenWindowTest, OpenImageStopsRunOnlyWhenAPictureWasOpened) {
    form->GrSpeedButton1Click();
    BigScreenHost& host = *form->bigScreenHost;
    bool picked = false;
    host.openImage = [&picked](BigScreen&) { return picked; };
    state().panel.StopRun = 0;
    host.OpenClick();  // cancelled
    EXPECT_EQ(state().panel.StopRun, 0);
    picked = true;
    host.OpenClick();
    EXPECT_EQ(state().panel.StopRun, 1);
    EXPECT_EQ(state().panel.StopSingle, 1);
    EXPECT_EQ(state().display.ScreenDirty, 1);
}

// The strip's "Save Image..." and "Open Image..." and the printout go through the main
// window's picture files, on the big screen's own image.
TEST_F(BigScreenWindowTest, TheStripsPictureFilesAndPrintoutAreTheBigScreens) {
    form->GrSpeedButton1Click();
    BigScreenHost& host = *form->bigScreenHost;
    ScreenImagesHost& images = *form->imagesHost;
    // One Edit menu, and one of each picture item and Exit: the strip's own.
    const auto count = [](const QList<QAction*>& items, const char* text) {
        return std::count_if(items.begin(), items.end(),
                             [text](const QAction* a) { return a->text() == QLatin1String(text); });
    };
    EXPECT_EQ(count(strip.menuBar()->actions(), "&Edit"), 1);
    for (const char* item : {"&Open Image...", "&Save Image...", "E&xit"})
        EXPECT_EQ(count(strip.File1->actions(), item), 1) << item;
    EXPECT_FALSE(strip.File1->actions().contains(images.Open1));
    const auto file = dir.path() / "big.png";
    images.chooseFile = [&file](const ImageDialogRequest&) {
        return QString::fromStdString(file.string());
    };
    std::vector<QString> messages;
    images.message = [&messages](const QString& text) { messages.push_back(text); };

    BigScreen& screen = host.screen();
    screen.canvas().drawImage([] {
        QImage mark(40, 40, QImage::Format_RGB32);
        mark.fill(QColor(9, 8, 7));
        return mark;
    }());
    const QImage saved = screen.image().copy();
    const auto marked = screen.canvas().pixel(10, 10);
    host.SaveClick();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), saved.size());
    EXPECT_EQ(images.printedImage().size(), saved.size());

    screen.canvas().drawImage([&saved] {
        QImage blank(saved.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }());
    state().panel.StopRun = 0;
    host.OpenClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(screen.canvas().pixel(10, 10), marked);
    EXPECT_EQ(state().panel.StopRun, 1);
}

TEST_F(BigScreenWindowTest, TheBigScreensSliderIsThePositionControl) {
    form->GrSpeedButton1Click();
    QScrollBar* slider = big.ScrollBar2();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_EQ(slider->parentWidget(), big.centralWidget());
    slider->setValue(slider->value() + 10);
    EXPECT_EQ(engine.controls().position("ScrollBar2"), slider->value());
    EXPECT_EQ(form->frontPanelWidget->ScrollBar2()->value(), slider->value());
}

TEST_F(BigScreenWindowTest, RightClickNearTheEdgePlacesTheNoteAtTheEdge) {
    form->GrSpeedButton1Click();
    QWidget* image = big.Image10;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), image->mapToGlobal(QPointF(3, 4)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(image, &press);
    EXPECT_TRUE(addText.isVisible());
    EXPECT_EQ(form->dataFilesHost->note().x, 0);
    EXPECT_EQ(form->dataFilesHost->note().y, 0);

    addText.hide();
    QMouseEvent inside(QEvent::MouseButtonPress, QPointF(205, 301),
                       image->mapToGlobal(QPointF(205, 301)), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    QApplication::sendEvent(image, &inside);
    EXPECT_EQ(form->dataFilesHost->note().x, 200);
    EXPECT_EQ(form->dataFilesHost->note().y, 145);
}

TEST_F(BigScreenWindowTest, StripCalibrateSwitchesAveragingOffAndShowsItsProgress) {
    engine.acquisition().N41Click();
    ASSERT_EQ(state().panel.AveragingEnabled, 1);
    form->GrSpeedButton1Click();
    QAction* calibrate = stripItem(strip.Options1, form->Calibrate1);
    ASSERT_NE(calibrate, nullptr) << "the strip carries the main window's item";
    calibrate->trigger();
    EXPECT_EQ(state().panel.AveragingEnabled, 0);
    EXPECT_FALSE(form->calibration().running());
    EXPECT_TRUE(results.isVisible());
    // The big screen's progress label followed the calibration; its panel is gone again.
    EXPECT_NE(big.Label7->text(), QStringLiteral("0% Complete"));
    EXPECT_FALSE(big.Panel5->isVisible());
    EXPECT_TRUE(strip.isEnabled());
}

TEST_F(BigScreenWindowTest, StripAutosetIsTheMainProcedure) {
    form->GrSpeedButton1Click();
    QPushButton* autoset = form->bigScreenHost->Autoset1;
    ASSERT_NE(autoset, nullptr);
    ASSERT_TRUE(autoset->isEnabled());
    autoset->click();
    EXPECT_TRUE(form->autoset().running());
    EXPECT_TRUE(big.Panel2->isVisible());
    EXPECT_FALSE(strip.isEnabled());
    processUntil([&] { return !form->autoset().running(); });
    ASSERT_FALSE(form->autoset().running());
    EXPECT_FALSE(big.Panel2->isVisible());
    EXPECT_TRUE(strip.isEnabled());
}

TEST_F(BigScreenWindowTest, ClosingTheBigScreenEndsTheProgram) {
    form->GrSpeedButton1Click();
    big.close();
    EXPECT_FALSE(big.isVisible());
    EXPECT_FALSE(strip.isVisible());
    EXPECT_GT(state().lifecycle.ShutdownStage, 0) << "the main window's close ran";
}

}  // namespace
}  // namespace vaskoria
