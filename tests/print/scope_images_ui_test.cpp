// The main window's screen pictures, clipboard, printing and help through its real menu
// items: a picture saved and opened again, hostile files that change nothing, a pasted
// picture of another size, and a page printed into a PDF file from the "Print Preview".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "display/render/scope_screen.h"
#include "display/ui/big_screen_window.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "platform/print/printer.h"
#include "platform/ui/screen_images.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/print_preview_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// With one flat colour a single pixel tells which picture landed where, whatever scaling the
// preview applies.
QImage solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Drives the real main window while dialogs, messages and document viewers are replaced by hooks
// that record what they were asked. Printing goes into a PDF file in the temporary folder unless a
// test redirects it.
class ScopeImagesUiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    ScopeImagesUiTest() {
        std::filesystem::create_directories(dir.path() / "config");
        // The settings have to be on disk before the main window is built further down.
        testing::writeFile(dir.path() / "config" / "Oskira.ini", "[Hardware]\nDemoMode=1\n");
        auto env = testing::headlessEnvironment(dir.path());
        windows.PreviewForm = preview.get();
        form = std::make_unique<testing::QuietMainWindow>(engine, windows, env);
        form->Timer3Timer();
        form->Timer3Timer();
        // Each request is kept for inspection and answered with `answer` as it stands at that
        // moment. An empty answer counts as a cancelled dialog.
        host().chooseFile = [this](const ImageDialogRequest& r) {
            requests.push_back(r);
            return answer;
        };
        host().message = [this](const QString& text) { messages << text; };
        // Returning true reports that a program took the document, so no message follows.
        host().openDocument = [this](const std::filesystem::path& f) {
            opened.push_back(f);
            return true;
        };
        QPrinter& printer = host().printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "page.pdf").string()));
    }
    // The hooks installed above write to lists declared after `form`, which would be destroyed
    // before it. Resetting the window here ends their use first.
    ~ScopeImagesUiTest() override { form.reset(); }

    ScreenImagesHost& host() { return *form->imagesHost; }
    ScopeScreen& screen() { return form->screenHost->screen(); }
    void choose(const std::filesystem::path& f) { answer = QString::fromStdString(f.string()); }
    // The preview is modal: the actions run inside it, then "Close".
    void inPreview(std::function<void()> actions) {
        // Call this before the action that opens the preview: the timer fires inside the modal
        // loop. `actions` is captured by value because this function has returned by then, but
        // locals that a test captures by reference must live until the preview has closed.
        QTimer::singleShot(0, preview.get(), [this, actions] {
            actions();
            preview->GrSpeedButton1->click();
        });
    }
    QRgb pageAt(int x, int y) const { return preview->pagePicture().pixel(x, y); }
    // The centre of the picture on the preview page.
    QPoint pictureCentre() const {
        // The rectangle is relative to the page, so the page's offset is added. With g.left 10 and
        // a picture from 100 to 300 the centre lies at x = 10 + 200 = 210.
        const auto r = preview->previewPictureRect();
        const auto& g = preview->previewPageGeometry();
        return {g.left + (r.left + r.right) / 2, kPreviewPageTop + (r.top + r.bottom) / 2};
    }

    TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine{usbScopeBackEnd(link, dqu7700Profile()), pump, dqu7700Profile()};
    ScopeWindows windows;
    std::unique_ptr<TPreviewForm> preview = std::make_unique<TPreviewForm>();
    std::unique_ptr<testing::QuietMainWindow> form;
    QString answer;
    std::vector<ImageDialogRequest> requests;
    QStringList messages;
    std::vector<std::filesystem::path> opened;
};

TEST_F(ScopeImagesUiTest, SavedScreenOpensAgainAndStopsAcquisition) {
    // A copy by value: drawing on the screen later leaves it as it was.
    const QImage before = screen().image();
    choose(dir / "shot");  // no extension: a PNG named shot.png
    host().Save1->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("png"));
    EXPECT_EQ(requests[0].fileName, QStringLiteral("Image1"));
    EXPECT_EQ(requests[0].folder.toStdString(), engine.state().folders.UserDataFolder.string());
    // A PNG file starts with the byte 0x89, so the letters stand at positions 1 to 3.
    ASSERT_EQ(testing::readFile(dir / "shot.png").substr(1, 3), "PNG");

    // Wiping the screen makes sure that the picture compared below came from the file.
    screen().canvas().blank();
    choose(dir / "shot.png");
    host().Open1->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(screen().image(), before);
    // Opening a picture sets both stop flags and marks the screen as changed.
    EXPECT_EQ(engine.state().panel.StopRun, 1);
    EXPECT_EQ(engine.state().panel.StopSingle, 1);
    EXPECT_EQ(engine.state().display.ScreenDirty, 1);

    // A larger picture shows its top-left part; the screen keeps its size.
    ASSERT_TRUE(writeImageFile(solid(2000, 20, qRgb(1, 2, 3)), dir / "wide.bmp").isEmpty());
    choose(dir / "wide.bmp");
    host().Open1->trigger();
    EXPECT_EQ(screen().image().size(), QSize(672, 299));
    // The picture has 2000 columns and 20 rows, the screen 672 x 299. Column 671 in row 19 is the
    // last pixel covered, and row 20 still shows what was there before.
    EXPECT_EQ(screen().image().pixel(671, 19), qRgb(1, 2, 3));
    EXPECT_EQ(screen().image().pixel(671, 20), before.pixel(671, 20));
}

TEST_F(ScopeImagesUiTest, AHostileFileGivesAMessageAndChangesNothing) {
    // The eight signature bytes are right and what follows is no valid chunk, so the file is
    // recognised as a PNG and fails only while being decoded.
    testing::writeFile(dir / "bad.png", "\x89PNG\r\n\x1a\n broken");
    const QImage before = screen().image();
    // Cleared first, so that a failed opening which still stopped acquisition would show.
    engine.state().panel.StopRun = 0;
    choose(dir / "bad.png");
    host().Open1->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("bad.png")));
    EXPECT_EQ(screen().image(), before);
    EXPECT_EQ(engine.state().panel.StopRun, 0);

    answer.clear();  // a cancelled dialog does nothing either
    host().Open1->trigger();
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ScopeImagesUiTest, ClipboardCopyAndPasteKeepTheScreensGeometry) {
    // The clipboard is shared beyond this test and may hold an earlier picture.
    QApplication::clipboard()->clear();
    // Emits the menu's signal without opening it; the handler enables "Paste" according to what
    // the clipboard holds.
    host().Edit2->aboutToShow();
    EXPECT_FALSE(host().Paste1->isEnabled());
    // Pasting nothing still stops acquisition and marks the screen.
    const QImage before = screen().image();
    engine.state().panel.StopRun = 0;
    host().Paste1Click();  // by its shortcut before the menu was opened
    EXPECT_EQ(screen().image(), before);
    EXPECT_EQ(engine.state().panel.StopRun, 1);

    host().Copy1->trigger();
    // QImage compares formats as well as pixels, and the clipboard may return another format than
    // the screen's.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), before);

    QApplication::clipboard()->setImage(solid(40, 900, qRgb(200, 10, 10)));
    host().Edit2->aboutToShow();
    EXPECT_TRUE(host().Paste1->isEnabled());
    host().Paste1->trigger();
    EXPECT_EQ(screen().image().size(), QSize(672, 299));
    // The pasted picture is 40 columns wide and taller than the screen, so it covers columns 0 to
    // 39 down to the last row, 298. Column 40 keeps its old content.
    EXPECT_EQ(screen().image().pixel(39, 298), qRgb(200, 10, 10));
    EXPECT_EQ(screen().image().pixel(40, 0), before.pixel(40, 0));
}

TEST_F(ScopeImagesUiTest, PrintPreviewShowsTheScreenAndPrintsItIntoAPdf) {
    screen().canvas().drawImage(solid(672, 299, qRgb(0, 128, 0)));
    host().printer().printer().setPageOrientation(QPageLayout::Landscape);
    // Only queues the work; Print1Click() below opens the preview and returns once the queued
    // close click has ended it.
    inPreview([this] {
        preview->Edit1->clear();
        for (const QChar c : QStringLiteral("Bench 4")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(preview->Edit1, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(preview->Edit1, &release);
        }
        preview->SpeedButton29->click();
    });
    form->Print1Click();

    EXPECT_EQ(preview->previewPageGeometry().width, 570);
    EXPECT_EQ(pageAt(pictureCentre().x(), pictureCentre().y()), qRgb(0, 128, 0));
    EXPECT_EQ(pageAt(10 + 2, 10 + 2), qRgb(255, 255, 255));  // the page
    EXPECT_EQ(pageAt(10, 10), qRgb(0, 0, 0));                // its border
    EXPECT_EQ(preview->Label3->text(), QStringLiteral("Bench 4"));
    const std::string pdf = testing::readFile(dir / "page.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
    // The screen goes into the file at its full 672 pixels, although the whole preview page is
    // only 570 wide.
    EXPECT_NE(pdf.find("/Width 672"), std::string::npos);
}

TEST_F(ScopeImagesUiTest, TheBigScreenIsPrintedWhileItIsShown) {
    TForm10 bigScreen;
    windows.Form10 = &bigScreen;
    bigScreen.show();
    // Blue stands for the big screen here, so the centre pixel shows which of the two screens
    // reached the page.
    host().bigScreenImage = [] { return solid(800, 400, qRgb(0, 0, 255)); };
    inPreview([] {});
    form->Print1Click();
    EXPECT_EQ(pageAt(pictureCentre().x(), pictureCentre().y()), qRgb(0, 0, 255));
    bigScreen.hide();
    // `bigScreen` is a local and dies before the fixture's main window, which must not keep a
    // pointer to it.
    windows.Form10 = nullptr;
}

TEST_F(ScopeImagesUiTest, PortraitPageListsTheWaveformParametersUnderTheCaption) {
    TForm_99 parameters;
    windows.Form_99 = &parameters;
    host().printer().printer().setPageOrientation(QPageLayout::Portrait);
    // Counts the dark pixels in a strip up to 300 columns wide, from 8 rows below the caption's
    // top to 12 rows above the image's lower edge. The page's border has to stay outside the
    // strip, or the count of 0 expected for an empty page would fail.
    const auto inkBelowCaption = [this] {
        const QImage& page = preview->pagePicture();
        const QPoint c = preview->Label3->pos();
        int ink = 0;
        for (int y = c.y() + 8; y < page.height() - 12; ++y)
            for (int x = c.x(); x < c.x() + 300 && x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 100) ++ink;
        return ink;
    };
    inPreview([] {});
    form->Print1Click();
    EXPECT_EQ(preview->previewPageGeometry().width, 428);
    EXPECT_EQ(inkBelowCaption(), 0);  // the window is hidden: no list

    // Only the visibility changes between the two runs, so the ink found now comes from the list.
    parameters.show();
    inPreview([] {});
    form->Print1Click();
    EXPECT_GT(inkBelowCaption(), 20);
    // Cleared before the local window goes out of scope, as the main window outlives it.
    windows.Form_99 = nullptr;
}

TEST_F(ScopeImagesUiTest, WithoutAPrinterThePreviewOpensOnlyAfterThePrinterSetup) {
    QPrinter& printer = host().printer().printer();
    // An empty name switches printing into a file off, which undoes the fixture's choice.
    printer.setOutputFileName(QString());
    form->Print1Click();  // would block if it opened
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("There is no default printer currently selected")));

    // "P&rint Setup...": the user chooses printing into a file.
    host().setupPrinter = [&](QWidget*) {
        // Changes the same printer object that the preview prints with, so the choice holds for
        // the next Print1Click().
        printer.setOutputFileName(QString::fromStdString((dir / "chosen.pdf").string()));
        return true;
    };
    host().PrintSetup1->trigger();
    bool opened = false;
    inPreview([&] {
        opened = true;
        preview->SpeedButton29->click();
    });
    form->Print1Click();
    EXPECT_TRUE(opened);
    // Still the one message from the first attempt: the second found a printer.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(testing::readFile(dir / "chosen.pdf").substr(0, 5), "%PDF-");
}

TEST_F(ScopeImagesUiTest, HelpItemsOpenTheInfoFilesOrSayWhichIsMissing) {
    // Help files are looked up in the "Info" folder under "bin"; only one of the two is created,
    // so the second item has nothing to open.
    std::filesystem::create_directories(dir / "bin" / "Info");
    testing::writeFile(dir / "bin" / "Info" / "DSO7700.chm", "help");
    host().Help2->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir / "bin" / "Info" / "DSO7700.chm");
    host().InstallingNT4driver1->trigger();
    // The missing file is reported without the opener being called.
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("loaddrv7700.chm")));
}

}  // namespace
}  // namespace vaskoria
