// The recorder's "Print Preview" over the picture it is handed: page layout, the caption
// typed on the page, and the printed page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "platform/print/printer.h"
#include "recorder/ui/recorder_print_preview.h"
#include "tests/support/gui_app.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// Types `text` into `edit` key by key, as the keyboard does.
void type(QWidget* edit, const QString& text) {
    // The key code is 0 and the character travels in the event's text alone, which is what a
    // QLineEdit inserts. sendEvent() returns only after the widget has handled the event, so the
    // characters arrive in order.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// The preview gets its picture, printer and message sink from this fixture, so the tests steer it
// by changing `recorder` and `printer` and read its complaints from `messages`.
class RecorderPreviewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }
    RecorderPreviewTest() {
        recorder.fill(qRgb(255, 0, 255));
        // The picture is read from the member at each call, so a test that assigns another one to
        // `recorder` changes what the preview is handed next.
        preview.setRecorderImage([this] { return recorder; });
        preview.printerSetup = printer;
        preview.message = [this](const QString& t) { messages << t; };
        // Output goes into a PDF file, so printing needs no installed printer and the result can
        // be read back.
        printer->printer().setOutputFormat(QPrinter::PdfFormat);
        printer->printer().setOutputFileName(QString::fromStdString((dir / "rec.pdf").string()));
    }

    TempDir dir;
    QImage recorder{640, 320, QImage::Format_RGB32};
    std::shared_ptr<PrinterSetup> printer = std::make_shared<PrinterSetup>();
    TPreviewForm_rec preview;
    QStringList messages;
};

TEST_F(RecorderPreviewTest, PagesUseTheRecordersLayoutInBothOrientations) {
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        printer->printer().setPageOrientation(landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
        // The layout depends on the orientation set just above, so it is taken anew in each pass
        // before the page is drawn.
        ASSERT_TRUE(preview.SetupPreviewPage());
        preview.RenderPreview();
        const auto& g = preview.previewPageGeometry();
        EXPECT_EQ(g.width, landscape ? 472 : 354);
        EXPECT_EQ(g.left, landscape ? 10 : 64);
        const QSize paper = printer->pageSize();
        // The page keeps the paper's proportions, give or take the rounding to whole pixels. On A4
        // landscape a width of 472 gives 210 * 472 / 297 = 333.7, so 334 passes.
        EXPECT_NEAR(g.height, paper.height() * g.width / double(paper.width()), 0.5);
        const auto r = preview.previewPictureRect();
        // A fifth of the height above the picture on landscape pages, a tenth on portrait.
        EXPECT_EQ(r.top, qRound(g.height / (landscape ? 5.0 : 10.0)));
        const QImage& page = preview.pagePicture();
        // The picture's rectangle is measured from the page's corner. The page itself lies at
        // g.left and 10 pixels down, so both are added to reach a pixel of the drawn image.
        EXPECT_EQ(page.pixel(g.left + (r.left + r.right) / 2, 10 + (r.top + r.bottom) / 2),
                  qRgb(255, 0, 255));
        EXPECT_EQ(page.pixel(g.left + r.left - 2, 10 + r.top + 2), qRgb(255, 255, 255));
        // The caption starts at the picture's left edge, under it.
        EXPECT_EQ(preview.Label2->x(), g.left + r.left);
        EXPECT_GT(preview.Label2->y(), 10 + r.bottom);
        EXPECT_FALSE(preview.Edit1->text().isEmpty());  // the date and time
        EXPECT_EQ(preview.Label2->text(), preview.Edit1->text());
    }
}

TEST_F(RecorderPreviewTest, TypedCaptionFollowsOnThePageAndIsPrinted) {
    // preview() blocks until the window is closed, so the work is queued first and runs from the
    // preview's own event loop. Without the final click on the close button the test would hang.
    QTimer::singleShot(0, &preview, [this] {
        // The edit already holds the date and time, and typing would add to them.
        preview.Edit1->clear();
        type(preview.Edit1, QStringLiteral("Run 7"));
        EXPECT_EQ(preview.Label2->text(), QStringLiteral("Run 7"));
        preview.SpeedButton29->click();
        EXPECT_TRUE(preview.isVisible());  // printing leaves the preview open
        preview.GrSpeedButton1->click();
    });
    ASSERT_TRUE(preview.preview());
    EXPECT_TRUE(messages.isEmpty());
    const std::string pdf = testing::readFile(dir / "rec.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The file stores the picture at the recorder's own width, not at the smaller size it has on
    // the preview page.
    EXPECT_NE(pdf.find("/Width 640"), std::string::npos);
}

TEST_F(RecorderPreviewTest, NoPictureOrNoPrinterOpensNothing) {
    recorder = QImage();
    EXPECT_FALSE(preview.preview());
    // A valid picture is put back first, so the second refusal can only come from the printer.
    recorder = QImage(10, 10, QImage::Format_RGB32);
    printer->printer().setOutputFileName(QString());
    EXPECT_FALSE(preview.preview());
    // One message after two refusals: a missing picture is passed over in silence, a missing
    // printer is reported.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("There is no default printer currently selected")));
}

}  // namespace
}  // namespace vaskoria
