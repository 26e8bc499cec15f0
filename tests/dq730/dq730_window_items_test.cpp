// Items of the DQ730 window that run the master's code on the DQ730 build, through its real
// windows in demo mode: the channels' "ON" buttons, the exclusive "FFT Options" and FFT marker
// items, the scope note's tab fields on the one screen, and the circuit analyser's "Wait Time"
// dialog opening on the current wait time.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/core/persistence_core.h"
#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/screen_widget.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/control_ids.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "scope/ui/spectrum_host.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

class Dq730WindowItems : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730WindowItems() {
        env = testing::headlessEnvironment(dir.path());
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n");
        program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump);
        program->start();
    }
    ScopeState& state() { return program->state(); }
    PanelControls& controls() { return program->engine.frontPanel().controls(); }
    TForm1& form() { return *program->windows().Form1; }
    QAction* item(const char* name) {
        auto* found = form().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void spectrumMode() {
        form().spectrumHost->fft1->click();  // "Spectrum Analyzer"
        ASSERT_EQ(state().display.SpectrumMode, 1);
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::RecordingParallelPort port;
    testing::Dq730TestConnection connection;
    std::unique_ptr<testing::Dq730BuildProgram> program;
};

// The window has no persistence modes and no thresholds dialog: no menu offers a mode, the
// waveform parameters offer no "Options...", and a mode left in the settings file does not take
// "PERSIST" over at the next start.
TEST_F(Dq730WindowItems, OffersNoPersistenceModesNorThresholds) {
    int offered = 0;
    for (const QAction* a : form().findChildren<QAction*>())
        if (a->text().contains(QStringLiteral("Persistence"))) {
            ++offered;
            EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        }
    EXPECT_EQ(offered, 4);        // the three modes and "Persistence Options..." exist, hidden
    form().MoreData1->trigger();  // "&Waveform Parameters..."
    TForm_99* parameters = program->windows().Form_99;
    ASSERT_NE(parameters, nullptr);
    ASSERT_TRUE(parameters->isVisible());
    EXPECT_FALSE(parameters->GrSpeedButton3->isVisibleTo(parameters));
    form().close();
    program.reset();
    testing::writeFile(env.settingsDir / "Oskira.ini",
                       "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n"
                       "[Persistence]\nNormalPersistence=0\nVariablePersistence=1\n");
    program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump);
    program->start();
    EXPECT_EQ(state().display.PersistenceMode, static_cast<uint8_t>(PersistenceKind::Infinite));
}

// "ON" switches the channel as its "OFF" button does; both "ON" buttons stay the inverse of the
// "OFF" buttons and the spectrum average starts again.
TEST_F(Dq730WindowItems, TheOnButtonsSwitchTheirChannelAndMirrorTheOffButtons) {
    struct Case {
        std::string_view on, off;
    };
    for (const Case& c :
         {Case{control::kCh1On, control::kCh1Off}, Case{control::kCh2On, control::kCh2Off}}) {
        ASSERT_TRUE(controls().down(c.on)) << c.on;
        for (const bool down : {false, true}) {
            state().spectrum.FftRefresh = 0;
            program->engine.frontPanel().press(c.on);
            EXPECT_EQ(controls().down(c.on), down) << c.on;
            EXPECT_EQ(controls().down(c.off), !down) << c.on;
            EXPECT_EQ(controls().down(control::kCh1On), !controls().down(control::kCh1Off));
            EXPECT_EQ(controls().down(control::kCh2On), !controls().down(control::kCh2Off));
            EXPECT_EQ(state().spectrum.FftRefresh, 1) << c.on;
        }
    }
}

// "&Maximum" and "RMS &Average" exclude each other and "Vector Average"; each restarts the
// spectrum average.
TEST_F(Dq730WindowItems, MaximumAndAverageExcludeEachOther) {
    spectrumMode();
    SpectrumHost& spectrum = *form().spectrumHost;
    struct Step {
        const char* item;
        bool maximum, average;
    };
    for (const Step& s : {Step{"Maximum1", true, false}, Step{"Average1", false, true},
                          Step{"Maximum1", true, false}, Step{"Maximum1", false, false}}) {
        state().spectrum.FftRefresh = 0;
        item(s.item)->trigger();
        EXPECT_EQ(spectrum.optionChecked("Maximum1"), std::optional(s.maximum)) << s.item;
        EXPECT_EQ(spectrum.optionChecked("Average1"), std::optional(s.average)) << s.item;
        EXPECT_FALSE(spectrum.optionChecked("VectorAverage1").value_or(false));
        EXPECT_EQ(state().spectrum.FftRefresh, 1) << s.item;
    }
}

// The three FFT marker items exclude each other; switching one on puts the second level marker
// off the screen (f & V, spectral density) or 240 pixels below the screen top (f & dV).
TEST_F(Dq730WindowItems, TheFftMarkerItemsExcludeEachOtherAndPlaceTheSecondLevelMarker) {
    spectrumMode();
    const int top = state().display.geometry.ScreenY0;
    struct Step {
        const char* item;
        FftMarkerItem on;
        int marker2Y;
    };
    for (const Step& s : {Step{"MarkersFFT1", FftMarkerItem::Level, -300},
                          Step{"MarkersFFTdBf1", FftMarkerItem::Difference, top + 240},
                          Step{"MarkersFFTSpectralDensity1", FftMarkerItem::Density, -300}}) {
        item(s.item)->trigger();
        EXPECT_EQ(state().display.FftMarkerChoice, s.on) << s.item;
        EXPECT_EQ(state().display.geometry.FftMarker2Y, s.marker2Y) << s.item;
        for (const char* other : {"MarkersFFT1", "MarkersFFTdBf1", "MarkersFFTSpectralDensity1"})
            EXPECT_EQ(item(other)->isChecked(), std::string(other) == s.item) << other;
    }
    item("MarkersFFTSpectralDensity1")->trigger();  // off
    EXPECT_EQ(state().display.FftMarkerChoice, FftMarkerItem::None);
    EXPECT_FALSE(item("MarkersFFTSpectralDensity1")->isChecked());
}

// A note line with tabs stands in up to three fields, at the note's x, 80 and 140 pixels to the
// right; a line of two fields puts its second one at 80.
TEST_F(Dq730WindowItems, TheNotesTabFieldsStandEightyAndAHundredAndFortyPixelsRight) {
    const int x = state().display.geometry.ScreenX0 + 40;
    const int y = state().display.geometry.ScreenY0 + 40;
    QWidget* image = form().screenHost->Image1;
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(image, &click);
    TForm_9* note = program->windows().Form_9;
    ASSERT_NE(note, nullptr);
    note->Memo1->setPlainText(QStringLiteral("W\tW\nW\tW\tW"));
    note->GrSpeedButton3->click();

    // The first column of a line in the note's text colour from `from` on: each field starts
    // with the same letter, so its first inked column lies as far right of its place as the
    // first field's does of the note's x.
    const QImage& picture = form().screenHost->screen().image();
    const uint32_t c = state().colors.ColorTimeMarker;
    const QRgb ink = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    const auto firstInked = [&](int line, int from) {
        for (int px = x + from; px < x + 300; ++px)
            for (int py = y + 13 * line; py < y + 13 * line + 13; ++py)
                if ((picture.pixel(px, py) & 0xFFFFFF) == ink) return px - x;
        return -1;
    };
    const int bearing = firstInked(0, 0);
    ASSERT_GE(bearing, 0);
    ASSERT_LT(bearing, 20);
    EXPECT_EQ(firstInked(1, 0), bearing);
    for (const int line : {0, 1}) EXPECT_EQ(firstInked(line, 20), 80 + bearing) << line;
    EXPECT_EQ(firstInked(1, 100), 140 + bearing);
    EXPECT_EQ(firstInked(0, 100), -1);  // two fields only
}

// "&Wait Time..." of the DQ730 build's circuit analyser opens on the current wait time.
TEST_F(Dq730WindowItems, TheWaitTimeDialogOpensOnTheCurrentWaitTime) {
    form().SpeedButton26Click();  // "Circuit Analyzer"
    TBode_plot* bode = program->windows().Bode_plot;
    TOKRightDlg_1* dialog = program->windows().OKRightDlg_1;
    ASSERT_NE(bode, nullptr);
    ASSERT_NE(dialog, nullptr);
    QAction* waitItem = nullptr;
    for (QAction* a : bode->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Wait Time...")) waitItem = a;
    ASSERT_NE(waitItem, nullptr);
    ASSERT_EQ(dialog->ComboBox1->count(), 8);
    for (const int seconds : {0, 1, 2, 5, 10, 20, 50, 100}) {
        bode->settings.BodeWaitTime = seconds;
        dialog->ComboBox1->setCurrentIndex(seconds == 0 ? 7 : 0);
        waitItem->trigger();
        EXPECT_EQ(dialog->ComboBox1->currentText(), QString::number(seconds) + "s");
    }
    dialog->hide();
}

// The waveform parameters' "Help" opens the DQ730's help file from the "Info" folder.
TEST_F(Dq730WindowItems, TheWaveformParametersHelpOpensTheDq730sHelpFile) {
    const auto info = state().folders.ProgramDir / "Info";
    std::filesystem::create_directories(info);
    for (const char* name : {"DSO730.chm", "DSO7700.chm"}) testing::writeFile(info / name, "help");
    std::vector<std::filesystem::path> opened;
    form().imagesHost->openDocument = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        return true;
    };
    form().MoreData1->trigger();
    TForm_99* parameters = program->windows().Form_99;
    ASSERT_NE(parameters, nullptr);
    ASSERT_TRUE(parameters->isVisible());
    ASSERT_TRUE(parameters->GrSpeedButton1->isEnabled());
    parameters->GrSpeedButton1->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::filesystem::absolute(info / "DSO730.chm"));
    parameters->hide();
}

}  // namespace
}  // namespace vaskoria
