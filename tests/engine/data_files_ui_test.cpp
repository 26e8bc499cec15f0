// The main window's files through its real menu items and callbacks, headless: Save and
// Open History, Save and Open DSO Data with the "Add Text" annotation and the "File Error"
// window, Save and Recall Settings, and a snapshot named on the command line at start-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "display/ui/add_text_dialog.h"
#include "display/ui/screen_widget.h"
#include "engine/core/history_file.h"
#include "engine/core/model_profile.h"
#include "engine/core/model_tables.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/file_error_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

class DataFilesUiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    DataFilesUiTest() {
        windows.Form12 = &warnings;
        std::filesystem::create_directories(dir.path() / "config");
        // Demo mode is set in the file before create() hands this folder to the window, as there
        // is no instrument behind NoDeviceLink.
        testing::writeFile(dir.path() / "config" / "Oskira.ini", "[Hardware]\nDemoMode=1\n");
    }
    // Members declared after form, such as errors and requests, would otherwise be destroyed
    // before it, while its callbacks still refer to them through this.
    ~DataFilesUiTest() override { form.reset(); }  // the windows made on first use go with it

    testing::QuietMainWindow& create(std::vector<std::string> args = {}) {
        auto env = testing::headlessEnvironment(dir.path());
        env.args = std::move(args);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        // Both hooks stand in for windows that would wait for a user. They are set before
        // startUp(), because a file named in args is offered during start-up. The answer is read
        // at each call, and an empty one means Cancel.
        host().chooseFile = [this](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        };
        host().fileError = [this](const QString& text) { errors << text; };
        return *form;
    }
    // Start-up takes two timer ticks. A failed ASSERT in here ends only this helper, not the
    // calling test.
    void startUp() {
        form->Timer3Timer();
        form->Timer3Timer();
        ASSERT_TRUE(engine.state().lifecycle.StartupFinished);
    }
    DataFilesHost& host() { return *form->dataFilesHost; }
    PanelControls& controls() { return engine.frontPanel().controls(); }
    // The answer stays in force for later dialogs, so one call serves a save and the open after
    // it.
    void choose(const std::filesystem::path& file) {
        answer = QString::fromStdString(file.string());
    }

    TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    QString answer;
    std::vector<FileDialogRequest> requests;
    QStringList errors;
};

TEST_F(DataFilesUiTest, HistoryMenuSavesAndOpensTheRing) {
    create();
    startUp();
    auto& s = engine.state();
    for (int n = 1; n <= 3; ++n) {
        CaptureFrame frame{};
        // The three records hold 41, 42 and 43, so one sample tells which record is on screen.
        frame.fill(40 + n);
        recordHistory(s.panel, engine.captureBuffers().history(), frame);
    }
    host().History->click();
    EXPECT_FALSE(host().ScrollBar1->isHidden());
    // Position 1000 is the newest record, 43, and 999 the one before it, so 42 is shown.
    host().ScrollBar1->setValue(999);  // as the user drags it
    EXPECT_EQ(engine.captureBuffers().frame()[10], 42);
    EXPECT_EQ(controls().caption("Label3"), "Trace: -1");

    choose(dir / "h.hst");
    host().SaveHistory1->trigger();
    ASSERT_EQ(std::filesystem::file_size(dir / "h.hst"), kHistoryFileBytes);
    EXPECT_EQ(requests.back().fileName, "history1.hst");
    // Clearing zeroes the frame on screen, so the 43 seen after opening has to come from the file.
    host().ClearHistory1->trigger();
    EXPECT_EQ(engine.captureBuffers().frame()[10], 0);
    host().OpenHistory1->trigger();
    EXPECT_EQ(engine.captureBuffers().frame()[10], 43);
    EXPECT_EQ(host().ScrollBar1->value(), 1000);

    // Three bytes cannot fill a ring of kHistoryFileBytes: the file is refused with one message
    // and the record on screen stays.
    testing::writeFile(dir / "short.hst", "abc");
    choose(dir / "short.hst");
    host().OpenHistory1->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(engine.captureBuffers().frame()[10], 43);
}

TEST_F(DataFilesUiTest, DataFileWithAnnotationThroughTheMenusAndTheAddTextWindow) {
    create();
    startUp();
    // A reference to the engine's own buffer: it supplies the samples to save and later shows the
    // loaded ones.
    auto& frame = engine.captureBuffers().frame();
    for (int i = 0; i < kSampleWords; ++i) frame[static_cast<size_t>(i)] = (i * 3) % 256;
    auto& acq = engine.state().acquisition;  // the capture's texts, as a capture leaves them
    acq.FrameTimeDivText = "1ms";
    acq.FrameCh1VoltsDivText = "1V";
    acq.FrameCh2VoltsDivText = "0.5V";

    // A right click on the screen places the text and opens "Add Text".
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(150, 60), QPointF(150, 60), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    // sendEvent() delivers the click before it returns, so the window made on first use can be
    // checked in the next line.
    QApplication::sendEvent(form->screenHost->Image1, &click);
    ASSERT_NE(windows.Form_9, nullptr);
    EXPECT_TRUE(windows.Form_9->isVisible());
    windows.Form_9->Memo1->setPlainText(QStringLiteral("Hello\nA\tB"));
    windows.Form_9->GrSpeedButton3->click();
    EXPECT_TRUE(host().noteShown());
    EXPECT_TRUE(windows.Form_9->Button2->isEnabled());

    choose(dir / "d.txt");
    form->SaveDSOData1->trigger();
    const std::string text = testing::readFile(dir / "d.txt");
    // 150 and 60 are the click position. The line break in the note becomes CR LF in the file and
    // the tab is kept; on opening, the text comes back with a plain newline.
    EXPECT_NE(text.find("\r\nCOMMENT\r\n2\r\n150\r\n60\r\n0\r\nHello\r\nA\tB\r\n\r\n"),
              std::string::npos);

    windows.Form_9->Button2->click();
    EXPECT_FALSE(host().noteShown());
    // With the note removed and the frame zeroed, the samples and the note checked below must come
    // from the file.
    frame.fill(0);
    host().OpenData1->trigger();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(frame[kCh1Offset + 1], ((kCh1Offset + 1) * 3) % 256);
    EXPECT_TRUE(host().noteShown());
    EXPECT_EQ(windows.Form_9->Memo1->toPlainText(), QStringLiteral("Hello\nA\tB"));
    EXPECT_EQ(host().note().x, 150);
}

TEST_F(DataFilesUiTest, ABadDataFileShowsTheFileErrorWindow) {
    create();
    startUp();
    host().fileError = [this](const QString& text) {
        // The window is made once and has the main window as its Qt parent, which deletes it.
        if (!windows.Form5) windows.Form5 = new TForm5(form.get());
        // A zero timer fires from the event loop, so the click is queued before showError(): if
        // that call waits for the user, the click is already pending and ends it.
        QTimer::singleShot(0, windows.Form5, [this] { windows.Form5->BitBtn1->click(); });
        windows.Form5->showError(text);
        errors << windows.Form5->Label1->text();
    };
    testing::writeFile(dir / "bad.txt", "\r\nTIME STEP:\r\n125 = 3h\r\n");
    choose(dir / "bad.txt");
    const auto code = engine.state().panel.TimeBaseCode;
    host().OpenData1->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("bad.txt  is not a valid Oskira data file."));
    EXPECT_EQ(windows.Form5->windowTitle(), QStringLiteral("File Error"));
    EXPECT_EQ(engine.state().panel.TimeBaseCode, code);
}

TEST_F(DataFilesUiTest, SettingsSavedAndRecalledThroughTheFileMenu) {
    create();
    startUp();
    // The button names do not match the settings: SpeedButton05v1 gives code 13, 0.1 V/div, and
    // SpeedButton20ms goes with T10ms, code 66. Each change takes two calls, one to put the button
    // down and one to run its click.
    controls().setDown("SpeedButton05v1");
    engine.frontPanel().press("SpeedButton05v1");
    controls().setDown("SpeedButton20ms");
    engine.frontPanel().timeBaseClick(TimeBaseId::T10ms);
    choose(dir / "a.set");
    host().SaveSettings1->trigger();
    ASSERT_TRUE(std::filesystem::exists(dir / "a.set"));

    // Moves the panel away from the saved settings, so that the recall has something to restore.
    controls().setDown("SpeedButton28");
    engine.frontPanel().press("SpeedButton28");
    controls().setDown("SpeedButton2ms");
    engine.frontPanel().timeBaseClick(TimeBaseId::T1ms);
    host().RecallSettings1->trigger();
    EXPECT_EQ(engine.state().panel.Ch1VoltsDivCode, 13);  // 0.1 V/div
    EXPECT_EQ(engine.state().panel.TimeBaseCode, 66);     // 10 ms/div
    EXPECT_TRUE(controls().down("SpeedButton20ms"));
    EXPECT_EQ(engine.state().display.SpectrumMode, 0);  // back in oscilloscope mode

    host().SaveRecallLastSettings1->trigger();
    EXPECT_EQ(engine.state().display.SaveRecallLastSettings, 1);
}

TEST_F(DataFilesUiTest, ASnapshotNamedOnTheCommandLineIsOfferedAndRecalled) {
    // The snapshot names only a CH2 range and a time base. Key and button differ here too: 0.1ms=1
    // puts SpeedButton02ms down.
    testing::writeFile(dir / "start.set", "[CH2]\r\n5mV=1\r\n[Time]\r\n0.1ms=1\r\n");
    create({(dir / "start.set").string()});
    // The answer has to be ready before startUp(), which is when the offer is made.
    choose(dir / "start.set");
    startUp();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().fileName.toStdString(), (dir / "start.set").string());
    EXPECT_EQ(requests.front().folder.toStdString(),
              engine.state().folders.UserDataFolder.string());
    EXPECT_TRUE(controls().down("SpeedButton5mv2"));
    EXPECT_EQ(engine.state().panel.Ch2VoltsDivCode, 6 /* 5 mV/div */);
    EXPECT_TRUE(controls().down("SpeedButton02ms"));
}

TEST_F(DataFilesUiTest, CancellingTheCommandLineOfferKeepsTheStartUpState) {
    testing::writeFile(dir / "start.set", "[CH2]\r\n5mV=1\r\n");
    create({(dir / "start.set").string()});
    answer.clear();  // Cancel
    startUp();
    EXPECT_FALSE(controls().down("SpeedButton5mv2"));
    // SpeedButton15v2 is the CH2 button that is down when no snapshot is applied.
    EXPECT_TRUE(controls().down("SpeedButton15v2"));
}

}  // namespace
}  // namespace vaskoria
