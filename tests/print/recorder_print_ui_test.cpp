// The transient recorder's "P&rint Setup..." and "&Print..." through its real window: the
// program's printer setup is shown over the recorder, and the recorder's print preview shows
// the recorder's screen and prints it into the file the setup chose.

#include <gtest/gtest.h>

#include <QAction>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "platform/print/printer.h"
#include "platform/ui/qt_event_pump.h"
#include "recorder/render/recorder_screen.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_print_preview.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_images_host.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// Runs the whole main window in demo mode without a device. The forms belong to the fixture and
// reach the window as plain pointers in `windows`; the constructor ends by clicking the recorder's
// button, so a test starts with the recorder open.
class RecorderPrintUi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    RecorderPrintUi() {
        // The pointers are filled in before the main window is built, because its constructor is
        // handed `windows`.
        windows.Form12 = &warnings;
        windows.Form1_rec = &rec;
        windows.form_9rec = &addText;
        windows.Form5_rec = &fileError;
        windows.AboutBox_rec = &about;
        windows.PreviewForm_rec = &preview;
        const auto env = testing::headlessEnvironment(dir.path());
        testing::writeDemoSettings(env);
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->connectRecorder();
        // The timer's handler is called directly, so the start-up does not wait for real ticks.
        form->Timer3Timer();
        form->Timer3Timer();
        form->imagesHost->message = [this](const QString& text) { messages << text; };
        form->show();
        form->SpeedButton27->click();  // "Transient Recorder"
    }
    ~RecorderPrintUi() override {
        // The main window goes first, while the engine and the forms it points to still exist.
        // Left to member order, `messages` would be destroyed before the window whose message hook
        // writes to it.
        rec.FastTimer1->stop();
        form.reset();
    }

    testing::TempDir dir;
    NoDeviceLink link;
    QtEventPump pump;
    // Built from `link` and `pump`, which therefore have to be declared above it.
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    TForm12 warnings;
    TForm1_rec rec;
    Tform_9rec addText;
    TForm5_rec fileError;
    TAboutBox_rec about;
    TPreviewForm_rec preview;
    ScopeWindows windows;
    std::unique_ptr<testing::QuietMainWindow> form;
    QStringList messages;
};

TEST_F(RecorderPrintUi, PrintSetupChoosesTheFileAndPrintPutsTheRecorderScreenOnThePage) {
    ASSERT_TRUE(rec.isVisible());
    const auto pdf = dir.path() / "recorder.pdf";
    QWidget* setupParent = nullptr;
    // Takes the place of the setup dialog: it notes the parent window, directs the shared printer
    // into a file and returns true as an accepted dialog would.
    form->imagesHost->setupPrinter = [&](QWidget* parent) {
        setupParent = parent;
        QPrinter& printer = form->imagesHost->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    rec.PrintSetup1->trigger();
    EXPECT_EQ(setupParent, &rec);

    // The preview is modal: "Print", then "Close" from inside it.
    bool opened = false;
    // Queued before the trigger below, which does not return until the preview closes. If the
    // preview never opens, `opened` stays false and the test stops at the assertion.
    QTimer::singleShot(0, &preview, [&] {
        opened = preview.isVisible();
        preview.SpeedButton29->click();
        preview.GrSpeedButton1->click();
    });
    rec.Print1->trigger();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // The page holds the recorder's screen: its picture rectangle shows the screen's colours.
    const QImage& screen = rec.view().screen().image();
    const QImage& page = preview.pagePicture();
    const auto r = preview.previewPictureRect();
    const auto& g = preview.previewPageGeometry();
    // The sample lies 7 pixels off the centre both ways, clear of lines running through the centre
    // itself.
    const QRgb background = screen.pixel(screen.width() / 2 + 7, screen.height() / 2 + 7);
    int same = 0, all = 0;
    // Every third pixel is compared, 3 pixels inside the edges where scaling could blend colours.
    // A rectangle of 300 x 150 gives 98 columns by 48 rows, 4704 samples.
    for (int y = kPreviewPageTop + r.top + 3; y < kPreviewPageTop + r.bottom - 3; y += 3)
        for (int x = g.left + r.left + 3; x < g.left + r.right - 3; x += 3) {
            ++all;
            same += page.pixel(x, y) == background;
        }
    // With only a handful of samples the majority below would prove little.
    ASSERT_GT(all, 100);
    ASSERT_NE(background, qRgb(255, 255, 255)) << "the page itself is white";
    // Only a majority is asked for, since whatever is drawn over the background has other colours.
    EXPECT_GT(same, all / 2);

    const std::string printed = testing::readFile(pdf);
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_NE(printed.find("/Subtype /Image"), std::string::npos);
    EXPECT_NE(printed.find("/Width " + std::to_string(screen.width())), std::string::npos);
}

}  // namespace
}  // namespace vaskoria
