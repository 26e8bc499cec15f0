// The DQ710 screen kept as a picture ("&Save Image..." of the real main window, demo mode):
// drawn again in the print colours (white ground, silver grid and border, black trace, black
// texts and annotation on white) for the file, and back in the screen's own colours afterwards.
// The picture dialogs offer bitmap files in the "data" folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "display/render/raster_canvas.h"
#include "display/render/scope_screen.h"
#include "display/render/small_screen_render.h"
#include "display/ui/add_text_dialog.h"
#include "generator/core/dq710_bode_profile.h"
#include "platform/print/printer.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/print_preview_window.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "tests/dq710/dq710_demo_window.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/ui/dq710_dialogs_ui.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {
namespace {

class Dq710PrintColours : public ::testing::Test, public testing::Dq710DemoWindow {
  protected:
    Dq710PrintColours() : Dq710DemoWindow(Dq710Model::Dq710) {
        // As the program makes them: the main window and the print preview, then the DQ710's.
        windows.Form1 = form.get();
        windows.PreviewForm = new TPreviewForm;
        parts = std::make_unique<Dq710Windows>(windows, bode::kDq710Bode, GeneratorDeviceMaker{});
    }
    ~Dq710PrintColours() override { delete windows.PreviewForm; }

    void capture() {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 3 && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
    // "&Save Image..." into `file`.
    QImage saveImage(const std::filesystem::path& file) {
        form->imagesHost->chooseFile = [&](const ImageDialogRequest&) {
            return QString::fromStdString(file.string());
        };
        form->imagesHost->Save1->trigger();
        return QImage(QString::fromStdString(file.string()));
    }

    // The DQ710 builds' own windows over the main window (its picture dialogs among them).
    std::unique_ptr<Dq710Windows> parts;
};

QRgb rgb(uint32_t bgr) {
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

TEST_F(Dq710PrintColours, TheSavedPictureIsInThePrintColoursAndTheScreenReturns) {
    capture();
    ScopeScreen& screen = form->screenHost->screen();
    const QImage before = screen.image().copy();
    const auto points = screen.tracePoints().valid();
    ASSERT_GT(points.size(), 10u);

    const QImage saved = saveImage(dir / "screen.bmp");
    ASSERT_FALSE(saved.isNull());
    const int x0 = state().display.geometry.ScreenX0, y0 = state().display.geometry.ScreenY0;
    EXPECT_EQ(saved.pixel(5, 5), qRgb(255, 255, 255));
    const QRgb silver = rgb(small_screen::kPrintGridPen);
    EXPECT_EQ(saved.pixel(x0 + 48 * 3, y0 + 16), silver);  // a grid line
    EXPECT_EQ(saved.pixel(x0 + 100, y0 - 1), silver);      // the border
    int black = 0;
    for (const TracePoint& p : points)
        if (p.y > y0 && p.y < y0 + 255) black += saved.pixel(p.x, p.y) == qRgb(0, 0, 0);
    EXPECT_GT(black, int(points.size()) / 2) << "the trace is black";
    // The texts stand black on white: nothing of the screen's ground is left.
    const QRgb ground = rgb(state().colors.ColorBackground);
    int grounds = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) grounds += saved.pixel(x, y) == ground;
    EXPECT_EQ(grounds, 0);

    // The screen is back in its own colours, with its own pens.
    EXPECT_EQ(state().display.PrintColors, 0);
    EXPECT_EQ(screen.image().pixel(5, 5), before.pixel(5, 5));
    EXPECT_NE(screen.image().pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(state().colors.Ch1TracePen, state().colors.Ch1XorPen);
}

// The annotation ("Add Text") is drawn black on a white brush into the saved picture, and in
// the marker colour on the screen again afterwards.
TEST_F(Dq710PrintColours, TheAnnotationIsBlackOnWhiteInTheSavedPicture) {
    capture();
    const int x = 100, y = 100;
    form->dataFilesHost->screenRightClick(x, y);
    ASSERT_NE(windows.Form_9, nullptr);
    TForm_9& note = *windows.Form_9;
    note.setLines({QStringLiteral("Hello\tthere")});
    note.Button1Click();
    ASSERT_TRUE(form->dataFilesHost->noteShown());

    const QImage saved = saveImage(dir / "note.bmp");
    ASSERT_FALSE(saved.isNull());
    RasterCanvas expected(saved.width(), saved.height());
    expected.drawText(QStringLiteral("Hello\tthere"), x, y, 0x000000, 0xFFFFFF);
    int left = saved.width(), right = 0, top = saved.height(), bottom = 0, ink = 0;
    for (int py = 0; py < saved.height(); ++py)
        for (int px = 0; px < saved.width(); ++px)
            if (expected.pixel(px, py) == 0x000000) {
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
                ++ink;
            }
    ASSERT_GT(ink, 20);
    int differ = 0, coloured = 0;
    const QImage& screen = form->screenHost->screen().image();
    for (int py = top; py <= bottom; ++py)
        for (int px = left; px <= right; ++px) {
            const bool letter = expected.pixel(px, py) == 0x000000;
            differ += saved.pixel(px, py) != (letter ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            coloured += letter && screen.pixel(px, py) == rgb(state().colors.ColorTimeMarker);
        }
    EXPECT_EQ(differ, 0) << "the letters black on white, whole";
    EXPECT_EQ(coloured, ink) << "the screen shows the annotation in its own colour again";
}

// "&Print..." of the real window: the preview of these builds prints the screen picture (in the
// screen's colours) into the program's printer, here a PDF file.
TEST_F(Dq710PrintColours, PrintPutsTheScreenPictureIntoAPdf) {
    capture();
    const auto pdf = dir / "screen.pdf";
    QPrinter& printer = form->imagesHost->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    bool printed = false;
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        auto* preview = qobject_cast<dq710::TPreviewForm*>(shown);
        if (!preview) {
            if (shown) shown->close();
            return;
        }
        preview->Button1Click();
        printed = true;
        preview->Button2Click();
    });
    form->imagesHost->Print1->trigger();
    ASSERT_TRUE(printed) << "the DQ710 preview was not shown";
    EXPECT_EQ(state().display.PrintColors, 0);
    const std::string file = testing::readFile(pdf);
    EXPECT_EQ(file.substr(0, 5), "%PDF-");
    EXPECT_NE(file.find("/Width 520"), std::string::npos);
}

// "&Open Image..." and "&Save Image..." offer bitmap files only, in the "data" folder; saving
// adds "bmp" and asks before it replaces a file, and a name without extension is a bitmap.
TEST_F(Dq710PrintColours, TheImageDialogsOfferBitmapsInTheDataFolder) {
    std::vector<ImageDialogRequest> asked;
    form->imagesHost->chooseFile = [&](const ImageDialogRequest& r) {
        asked.push_back(r);
        return QString();
    };
    form->imagesHost->Open1->trigger();
    form->imagesHost->Save1->trigger();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_TRUE(asked[1].save);
    for (const ImageDialogRequest& r : asked) {
        EXPECT_EQ(r.filter.toStdString(), "Bitmap file (*.bmp) (*.bmp)");
        EXPECT_EQ(r.folder.toStdString(), "data");
        EXPECT_EQ(r.defaultSuffix.toStdString(), "bmp");
    }
    const auto dialog = imageFileDialog(form.get(), asked[1]);
    EXPECT_EQ(dialog->nameFilters().join(";;").toStdString(), "Bitmap file (*.bmp) (*.bmp)");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix().toStdString(), "bmp");
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

    const QImage saved = saveImage(dir / "shot");
    QFile file(QString::fromStdString((dir / "shot.bmp").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(2), QByteArray("BM"));
}

}  // namespace
}  // namespace vaskoria
