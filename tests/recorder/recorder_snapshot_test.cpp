// Settings snapshots carry the transient recorder, through the real windows headless: its
// channels, time base, position sliders and markers are written from the recorder's own state
// and come back by pressing its handlers; a snapshot taken with the recorder shown reopens it.

#include <gtest/gtest.h>

#include <QAction>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "engine/core/ini_text.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "platform/ui/qt_event_pump.h"
#include "recorder/core/recorder_tables.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using recorder::RecCoupling;

// Drives the real oscilloscope and recorder windows headless to check that a settings snapshot
// carries the recorder's state. The fixture wires the recorder's windows into the main window, and
// the tests then press buttons, save to one file, alter the state and recall it. Saving and
// recalling both go through the main window's data files host, whose file chooser is replaced so
// that both use the same path. Results are read from three places: the saved ini text, the
// recorder's control state and the widgets. The recorder must be connected before the start-up
// stages are run, and these must be done before any test clicks.
class RecorderSnapshot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    RecorderSnapshot() {
        windows.Form12 = &warnings;
        windows.Form1_rec = &recorderWindow;
        windows.form_9rec = &addText;
        windows.Form5_rec = &fileError;
        windows.AboutBox_rec = &about;
        const auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        // The window table is filled above, before the main window is constructed with it.
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        // As the program does: connected once the windows exist, before the start-up stages.
        form->connectRecorder();
        // The start-up stages are stepped by calling the timer handler directly, twice, so no
        // event loop has to run for them.
        form->Timer3Timer();
        form->Timer3Timer();
        // Answers save and recall alike with the fixture's one path, so a recall reads what the
        // last save or writeFile left there and no dialog waits for input.
        form->dataFilesHost->chooseFile = [this](const FileDialogRequest&) {
            return QString::fromStdString(file.string());
        };
        // Collects error texts, which lets a test assert that a recall reported none.
        form->dataFilesHost->fileError = [this](const QString& text) { errors << text; };
        form->show();
    }
    ~RecorderSnapshot() override {
        // The recorder's timer is stopped first, so it is not running while the main window is
        // torn down. The recorder window itself is a member and outlives the main window.
        recorderWindow.FastTimer1->stop();
        form.reset();
    }

    const recorder::RecorderControls& rec() { return recorderWindow.state().controls; }
    QToolButton* range(int channel, int row) {
        // Channels are counted from 1 here and from 0 in the arrays: range(1, 5) is
        // rangeButtons[0][5], the 50mV button of CH1.
        return recorderWindow.rangeButtons[channel - 1][row];
    }
    QToolButton* coupling(int channel, RecCoupling c) {
        // The enum's value is the button's index, so the order of RecCoupling and of the coupling
        // buttons must agree.
        return recorderWindow.couplingButtons[channel - 1][static_cast<int>(c)];
    }
    QToolButton* time(std::string_view caption) {
        return recorderWindow.timeButtons[recorder::timeRowOf(caption)];
    }

    testing::TempDir dir;
    NoDeviceLink link;
    QtEventPump pump;
    // Built from link and pump, so it has to be declared after them; members are initialised in
    // declaration order.
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TForm1_rec recorderWindow;
    Tform_9rec addText;
    TForm5_rec fileError;
    TAboutBox_rec about;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    // Uses dir in its initialiser and so must stay declared below it.
    std::filesystem::path file = dir.path() / "recorder.set";
    QStringList errors;
};

TEST_F(RecorderSnapshot, TheRecorderComesBackAsItWasSaved) {
    form->SpeedButton27->click();  // "Transient Recorder"
    ASSERT_TRUE(recorderWindow.isVisible());
    range(1, 5)->click();  // CH1 50mV
    range(2, 0)->click();  // CH2 2V
    coupling(1, RecCoupling::Ac)->click();
    coupling(2, RecCoupling::Gnd)->click();
    recorderWindow.onButtons[1]->click();  // CH2 off
    time("20s")->click();
    recorderWindow.positionSliders[0]->setValue(-40);
    recorderWindow.positionSliders[1]->setValue(33);
    recorderWindow.Markers1->trigger();
    // Stops the test here if the clicks never reached the recorder's state, before the file is
    // judged.
    ASSERT_EQ(rec().ChannelOn[1], 0);
    ASSERT_EQ(rec().Slider[1], 33);
    recorderWindow.SaveSettings1->trigger();  // forwards to the main window's "Save Settings..."

    const IniText saved(testing::readFile(file));
    // Each range button has its own key, named by its caption: the pressed one is written as 1 and
    // the others as 0, as 1V shows.
    EXPECT_EQ(saved.get("Rec_CH1", "50mV"), "1");
    EXPECT_EQ(saved.get("Rec_CH1", "1V"), "0");
    EXPECT_EQ(saved.get("Rec_CH1", "AC"), "1");
    EXPECT_EQ(saved.get("Rec_CH1", "On"), "1");
    EXPECT_EQ(saved.get("Rec_CH1", "Position"), "-40");
    EXPECT_EQ(saved.get("Rec_CH2", "2V"), "1");
    EXPECT_EQ(saved.get("Rec_CH2", "GND"), "1");
    EXPECT_EQ(saved.get("Rec_CH2", "On"), "0");
    EXPECT_EQ(saved.get("Rec_CH2", "Position"), "33");
    EXPECT_EQ(saved.get("Rec_Time", "20s"), "1");
    EXPECT_EQ(saved.get("Rec_Time", "1s"), "0");
    EXPECT_EQ(saved.get("Rec_Markers", "Markers_1"), "1");
    EXPECT_EQ(saved.get("Rec_Markers", "Markers_2"), "0");
    EXPECT_EQ(saved.get("Device", "Recorder"), "1");

    // Everything changed, and the recorder left for the oscilloscope.
    range(1, 2)->click();
    // Every setting is moved off its saved value, for example CH2 from row 0 to row 7 and its
    // slider from 33 to -7. A setting that the recall skipped would then fail its check below.
    range(2, 7)->click();
    coupling(1, RecCoupling::Dc)->click();
    coupling(2, RecCoupling::Ac)->click();
    recorderWindow.onButtons[1]->click();
    time("0.1s")->click();
    recorderWindow.positionSliders[0]->setValue(90);
    recorderWindow.positionSliders[1]->setValue(-7);
    recorderWindow.MarkersVdt1->trigger();
    recorderWindow.SpeedButton5->click();  // "Oscilloscope"
    ASSERT_FALSE(recorderWindow.isVisible());
    ASSERT_TRUE(form->isVisible());

    form->dataFilesHost->RecallSettings1->trigger();
    EXPECT_TRUE(errors.isEmpty());
    // The snapshot was taken with the recorder shown: the recall ends in it.
    EXPECT_TRUE(recorderWindow.isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rec().RangeRow[0], 5);
    EXPECT_EQ(rec().RangeRow[1], 0);
    EXPECT_EQ(rec().Coupling[0], RecCoupling::Ac);
    EXPECT_EQ(rec().Coupling[1], RecCoupling::Gnd);
    EXPECT_EQ(rec().ChannelOn[0], 1);
    EXPECT_EQ(rec().ChannelOn[1], 0);
    EXPECT_EQ(rec().TimeRow, recorder::timeRowOf("20s"));
    EXPECT_EQ(rec().Slider[0], -40);
    EXPECT_EQ(rec().Slider[1], 33);
    // The window shows it.
    EXPECT_TRUE(range(1, 5)->isChecked());
    EXPECT_TRUE(coupling(2, RecCoupling::Gnd)->isChecked());
    EXPECT_FALSE(recorderWindow.onButtons[1]->isChecked());
    EXPECT_TRUE(time("20s")->isChecked());
    EXPECT_EQ(recorderWindow.positionSliders[1]->value(), 33);
    EXPECT_TRUE(recorderWindow.Markers1->isChecked());
    EXPECT_FALSE(recorderWindow.MarkersVdt1->isChecked());
    // The recorder's handlers ran: its CH1 range reached the oscilloscope's model state.
    EXPECT_EQ(engine.state().panel.Ch1VoltsDivCode, recorder::kRangeRows[5].voltsDivCode);
}

TEST_F(RecorderSnapshot, ASnapshotTakenInTheOscilloscopeLeavesTheRecorderClosed) {
    form->SpeedButton27->click();
    range(1, 3)->click();
    recorderWindow.SpeedButton5->click();
    form->dataFilesHost->SaveSettings1->trigger();
    // The recorder was left before the save, so the flag is 0, yet its channel settings are still
    // written: row 3 appears as 0.2V=1.
    EXPECT_EQ(IniText(testing::readFile(file)).get("Device", "Recorder"), "0");
    EXPECT_EQ(IniText(testing::readFile(file)).get("Rec_CH1", "0.2V"), "1");

    form->SpeedButton27->click();
    range(1, 8)->click();
    form->dataFilesHost->RecallSettings1->trigger();  // from inside the recorder
    EXPECT_FALSE(recorderWindow.isVisible());
    EXPECT_TRUE(form->isVisible());
    // Row 8 was pressed after the save; the recall brings back row 3 even though it also closes
    // the recorder.
    EXPECT_EQ(rec().RangeRow[0], 3);
}

TEST_F(RecorderSnapshot, BadValuesTakeTheirDefaultsAndTheRecallCarriesOn) {
    form->SpeedButton27->click();
    // Row 4 and slider 12 are neither zero nor start values of the file, so a bad value read as 0
    // would show up in the checks.
    range(1, 4)->click();
    recorderWindow.positionSliders[0]->setValue(12);
    recorderWindow.positionSliders[1]->setValue(-3);
    // Mixes unusable values with good ones. CH1 gets text where numbers belong, while CH2 gets a
    // valid 5mV=1 and a position far beyond the slider's range.
    testing::writeFile(file,
                       "[Rec_CH1]\r\n2V=yes\r\nPosition=high\r\nOn=\r\n"
                       "[Rec_CH2]\r\n5mV=1\r\nPosition=99999\r\n"
                       "[Rec_Time]\r\n50ms=1\r\n[Rec_Markers]\r\nMarkers_2=x\r\n"
                       "[Device]\r\nRecorder=1\r\n");
    form->dataFilesHost->RecallSettings1->trigger();
    EXPECT_TRUE(recorderWindow.isVisible());
    EXPECT_EQ(rec().RangeRow[0], 4);  // the bad key leaves the button as it was
    EXPECT_EQ(rec().Slider[0], 12);
    EXPECT_EQ(rec().ChannelOn[0], 1);
    EXPECT_EQ(rec().RangeRow[1], 8);  // and the keys after it still apply
    EXPECT_EQ(rec().Slider[1], 127);  // the slider's end
    EXPECT_EQ(rec().TimeRow, recorder::timeRowOf("50ms"));
    // Markers_2=x does not count as 1, so the marker item stays unchecked.
    EXPECT_FALSE(recorderWindow.MarkersVdt1->isChecked());
}

}  // namespace
}  // namespace vaskoria
