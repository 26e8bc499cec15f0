// The DQ710 builds' small windows: the analyser's step and wait lists, the colour dialog's
// preview, the annotation lines, the calibration wait's close, and the printed page.

#include "variants/dq710/core/dq710_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include "display/render/raster_canvas.h"
#include "generator/core/dq710_bode_profile.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/bode_window.h"
#include "platform/print/printer.h"
#include "scope/ui/calibration_time_window.h"
#include "tests/support/gui_app.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/ui/dq710_dialogs_ui.h"

namespace vaskoria {
namespace {

using namespace dq710;

// The texts keep the box's order, so comparing the list also checks which index each item has.
QStringList items(const QComboBox& box) {
    QStringList list;
    for (int i = 0; i < box.count(); ++i) list << box.itemText(i);
    return list;
}

TEST(Dq710AnalyserDialogs, FrequencyStepIsChosenFromTheListOnlyAndShownBack) {
    testing::ensureGuiApp();
    TOKRightDlg_2 dialog;
    adaptFrequencyStepDialog(dialog);
    EXPECT_EQ(items(*dialog.ComboBox1),
              QStringList({"100%", "50%", "20%", "10%", "5%", "2%", "1%", "0.1%", "0.01%"}));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(dialog.ComboBox1->lineEdit(), nullptr);  // nothing can be typed
    // The loop visits every label in the dialog, so a caption left unadapted fails here.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->text(), QStringLiteral("Frequency step:"));

    const double steps[] = {1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.001, 0.0001};
    // Steps are fractions, 100% being 1.0 and 0.01% being 0.0001. Each item is mapped to its step
    // and back, with exact comparison, so both directions must use the same values.
    for (int item = 0; item < 9; ++item) {
        ASSERT_EQ(frequencyStepOfItem(item), steps[item]) << item;
        EXPECT_EQ(frequencyStepItem(steps[item]), item);
    }
    EXPECT_FALSE(frequencyStepOfItem(-1));  // a typed text has no item
    EXPECT_FALSE(frequencyStepOfItem(9));
    // 0.03 lies between the 2% and 5% items; it gets no item rather than the nearest one.
    EXPECT_FALSE(frequencyStepItem(0.03));
}

TEST(Dq710AnalyserDialogs, WaitTimeListsUpToTenSecondsAndSelectsTheCurrentWait) {
    testing::ensureGuiApp();
    TOKRightDlg_1 dialog;
    adaptWaitTimeDialog(dialog);
    EXPECT_EQ(items(*dialog.ComboBox1), QStringList({"0s", "1s", "2s", "5s", "10s"}));
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
    // The argument is in seconds, not an index: 5 selects item 3.
    selectWaitTime(dialog, 5);
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("5s"));
    selectWaitTime(dialog, 20);  // not on the list: the selection stays
    EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("5s"));
    for (int item = 0; item < 5; ++item)
        EXPECT_EQ(waitTimeOfItem(item), (std::array<int, 5>{0, 1, 2, 5, 10}[item]));
    // Item 4, 10 s, is the last, so 5 is the first index past the end.
    EXPECT_FALSE(waitTimeOfItem(5));
}

// The circuit analyser's window with the DQ710's lists: its own handlers map the items.
TEST(Dq710AnalyserDialogs, TheAnalyserWindowTakesTheChosenItemsAndShowsTheCurrentWait) {
    testing::ensureGuiApp();
    // Both dialogs are declared before the window that is given their addresses, so they are
    // destroyed after it.
    TOKRightDlg_1 wait;
    TOKRightDlg_2 step;
    adaptWaitTimeDialog(wait);
    adaptFrequencyStepDialog(step);
    TBode_plot window;
    window.setDialogs(nullptr, nullptr, nullptr, &wait, &step, nullptr);
    window.setProfile(bode::kDq710Bode);
    for (const auto& [item, value] :
         {std::pair{7, 0.001}, std::pair{8, 0.0001}, std::pair{3, 0.1}}) {
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sets
        // the index and then emits the signal itself.
        step.ComboBox1->setCurrentIndex(item);
        Q_EMIT step.ComboBox1->activated(item);
        EXPECT_DOUBLE_EQ(window.settings.BodeFreqStep, value) << item;
    }
    // The box still stands at item 0 here, so the 10 s can only come from the item the signal
    // carries.
    Q_EMIT wait.ComboBox1->activated(4);
    EXPECT_EQ(window.settings.BodeWaitTime, 10);
    // The setting and the box are made to disagree, 5 s against item 0, so the later "5s" shows
    // that opening the dialog moved the selection.
    window.settings.BodeWaitTime = 5;
    wait.ComboBox1->setCurrentIndex(0);
    // The menu action is reached by its caption, including the ampersand and the dots, and a
    // changed caption stops the test before the null pointer is used.
    QAction* waitItem = nullptr;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Wait Time...")) waitItem = a;
    ASSERT_NE(waitItem, nullptr);
    waitItem->trigger();
    EXPECT_EQ(wait.ComboBox1->currentText(), QStringLiteral("5s"));
    // The menu action leaves the dialog open, so it is hidden before the test ends.
    wait.hide();
}

TEST(Dq710ColourDialog, PreviewShowsTheTraceGridsAndMarkerAndFollowsAPick) {
    testing::ensureGuiApp();
    ScreenColors colors;
    colors.ColorBackground = 0x101010;
    colors.ColorCh1 = 0x0000FF;
    colors.ColorDarkGrid = 0x404040;
    colors.ColorBrightGrid = 0x808080;
    colors.ColorTimeMarker = 0x00FF00;
    dq710::TBtnBottomDlg2 dialog;
    // The stub answers every request with the same colour, so no real colour dialog opens.
    dialog.setPicker([](uint32_t) { return std::optional<uint32_t>(0xFF8000); });
    dialog.attach(colors);
    // Column 40 crosses all the preview's lines, so the row alone selects what is read. The mask
    // drops the alpha byte.
    const auto pixel = [&](int y) {
        return dialog.preview().pixel(40, y) & 0xFFFFFFu;  // 0x00RRGGBB
    };
    // ScreenColors keeps red in the low byte and the image keeps it in the high one, so red and
    // blue change places: 0xFF8000 becomes 0x0080FF.
    const auto rgb = [](uint32_t c) {
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    EXPECT_EQ(dialog.preview().size(), QSize(89, 121));
    // The four lines stand 24 rows apart, at 10, 34, 58 and 82.
    EXPECT_EQ(pixel(10), rgb(colors.ColorCh1));
    EXPECT_EQ(pixel(34), rgb(colors.ColorDarkGrid));
    EXPECT_EQ(pixel(58), rgb(colors.ColorBrightGrid));
    EXPECT_EQ(pixel(82), rgb(colors.ColorTimeMarker));
    // These rows lie outside the lines and include the picture's first and last, 0 and 120.
    for (int y : {0, 20, 100, 120}) EXPECT_EQ(pixel(y), rgb(colors.ColorBackground)) << y;

    // One click must change the attached colours and redraw the preview, with no second attach.
    dialog.SpeedButton1->click();  // "Trace"
    EXPECT_EQ(colors.ColorCh1, 0xFF8000u);
    EXPECT_EQ(pixel(10), rgb(0xFF8000));
    // Each button picks its own colour and no other.
    const std::pair<QToolButton*, uint32_t ScreenColors::*> buttons[] = {
        {dialog.SpeedButton1, &ScreenColors::ColorCh1},
        {dialog.SpeedButton4, &ScreenColors::ColorDarkGrid},
        {dialog.SpeedButton5, &ScreenColors::ColorBrightGrid},
        {dialog.SpeedButton6, &ScreenColors::ColorTimeMarker},
        {dialog.SpeedButton3, &ScreenColors::ColorBackground}};
    const char* captions[] = {"Trace", "Dark Grid", "Bright Grid", "Time Marker", "Background"};
    for (std::size_t b = 0; b < std::size(buttons); ++b) {
        // Five different starting values make a colour that was swapped or overwritten show up
        // against its own old value.
        ScreenColors before;
        before.ColorCh1 = 0x000001;
        before.ColorDarkGrid = 0x000002;
        before.ColorBrightGrid = 0x000003;
        before.ColorTimeMarker = 0x000004;
        before.ColorBackground = 0x000005;
        ScreenColors picked = before;
        // The dialog writes into the object it is attached to, here one that lives for a single
        // pass of the loop.
        dialog.attach(picked);
        EXPECT_EQ(buttons[b].first->text(), QString::fromLatin1(captions[b]));
        buttons[b].first->click();
        for (std::size_t other = 0; other < std::size(buttons); ++other) {
            const uint32_t ScreenColors::*member = buttons[other].second;
            EXPECT_EQ(picked.*member, other == b ? 0xFF8000u : before.*member)
                << captions[b] << " " << other;
        }
    }
    // The last picked object is gone by now, so the dialog goes back to colours that still exist
    // before the next click.
    dialog.attach(colors);
    for (const char* absent : {"Ch2", "Math 1", "Math 2", "Black Screen"})
        for (const QToolButton* b : dialog.findChildren<QToolButton*>())
            EXPECT_NE(b->text(), QString::fromLatin1(absent));

    // This button records the choice in the attached colours and does not mark the dialog as
    // accepted.
    dialog.GrSpeedButton4->click();  // "Default Colors"
    EXPECT_EQ(colors.DefaultColorsChosen, 1);
    EXPECT_FALSE(dialog.ColorDialogAccepted);
}

// Pixels of `colour` in rows [top, top + 13).
int pixelsIn(const QImage& image, int top, uint32_t colour) {
    // The colour has red in its low byte, so 0x0000C0 is looked for as red 192. The match is
    // exact, so blended pixels at a glyph's edge are not counted.
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    // The band is cut at the image's lower edge, so no row outside it is read.
    for (int y = top; y < top + 13 && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == want;
    return n;
}

TEST(Dq710Annotation, LinesStandThirteenPixelsApartInTheMarkerColourOrBlackOnWhiteForPrint) {
    testing::ensureGuiApp();
    ScreenColors colors;
    colors.ColorTimeMarker = 0x0000C0;
    colors.ColorBackground = 0x00FFFF;
    // This grey differs from both inks and both brushes, so the untouched screen never adds to a
    // count.
    const uint32_t screen = 0x303030;
    for (const bool print : {false, true}) {
        for (const bool transparent : {false, true}) {
            RasterCanvas canvas(200, 80);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 200; ++x) canvas.setPixel(x, y, screen);
            // With its top at 20 and a pitch of 13, the first line fills rows 20 to 32 and the
            // second rows 33 to 45.
            drawNote(canvas, {"Gain 12 dB", "\tf = 1 kHz"}, 10, 20, colors, print, transparent);
            const uint32_t ink = print ? 0x000000u : colors.ColorTimeMarker;
            const uint32_t brush = print ? 0xFFFFFFu : colors.ColorBackground;
            SCOPED_TRACE(std::string(print ? "print " : "screen ") +
                         (transparent ? "transparent" : "opaque"));
            // The bands from 0 and from 46 must hold no ink, while each line needs only more than
            // 10 pixels, because the exact number depends on the font.
            EXPECT_EQ(pixelsIn(canvas.image(), 0, ink), 0);
            EXPECT_GT(pixelsIn(canvas.image(), 20, ink), 10);
            EXPECT_GT(pixelsIn(canvas.image(), 33, ink), 10);
            EXPECT_EQ(pixelsIn(canvas.image(), 46, ink), 0);
            // A transparent note leaves the screen colour behind its text, so no brush pixel may
            // appear; an opaque one must show some.
            EXPECT_EQ(pixelsIn(canvas.image(), 20, brush) > 0, !transparent);
        }
    }
}

// Calls are kept in order in one list. The flag is read at the moment Run is released, so the
// record also tells whether it had been cleared by then.
struct WaitRecorder final : CalibrationWaitPort {
    std::vector<std::string> calls;
    uint8_t* flag = nullptr;
    void pressRun() override { calls.push_back("run"); }
    void releaseRun() override { calls.push_back(flag && *flag ? "release(flag set)" : "release"); }
    void hideWaitWindow() override { calls.push_back("hide"); }
    void calibrate() override { calls.push_back("calibrate"); }
    void applyPosition() override { calls.push_back("position"); }
    void calibrationDone() override { calls.push_back("done"); }
    void clearCalibrationRequest() override { calls.push_back("request cleared"); }
    void pressOneMillisecond() override { calls.push_back("1ms"); }
};

TEST(Dq710CalibrationWait, TheTimerStartsRunOnlyWhileWantedAndTheCloseCalibratesInOrder) {
    testing::ensureGuiApp();
    uint8_t extendCalTime = 0;
    WaitRecorder port;
    port.flag = &extendCalTime;
    TForm9 window;
    CalibrationWaitWindow wait(window, extendCalTime, port);
    EXPECT_EQ(window.size(), QSize(363, 89));
    EXPECT_FALSE(wait.timer().isActive());  // off until the start-up starts it

    // Ticks are called directly, without waiting for real time. With the flag at 0 a tick must not
    // touch the port.
    wait.wait().Timer1Timer();
    EXPECT_TRUE(port.calls.empty());
    extendCalTime = 1;
    wait.showAndStart();
    EXPECT_TRUE(wait.timer().isActive());
    wait.wait().Timer1Timer();
    EXPECT_EQ(port.calls, std::vector<std::string>{"run"});
    // The tick that presses Run also turns the timer off, so Run is not pressed again while the
    // window waits.
    EXPECT_FALSE(wait.wait().timerEnabled());

    // Dropping the earlier "run" leaves only the calls made by the close.
    port.calls.clear();
    window.close();
    // The plain "release" means the flag was already 0 when Run was let go. Comparing the whole
    // list fixes the order, with calibration before the position and the 1 ms press last.
    EXPECT_EQ(port.calls, (std::vector<std::string>{"release", "hide", "calibrate", "position",
                                                    "done", "request cleared", "1ms"}));
    EXPECT_EQ(extendCalTime, 0);
}

TEST(Dq710PrintPage, PicturePlaceOnLandscapeAndPortraitPages) {
    struct Case {
        bool landscape;
        int w, h;
        PageRect want;
        int caption;
    };
    // A 520 x 299 screen: landscape 1000 x 700 has m = 70, a 560-high picture 974 wide;
    // portrait 700 x 1000 has m = 70, a 560-wide picture 322 high under a 100 top.
    for (const Case& c : {Case{true, 1000, 700, {13, 70, 987, 630}, 653},
                          Case{false, 700, 1000, {70, 100, 630, 422}, 455}}) {
        // Landscape: 560 x 520 / 299 is 974 wide, which leaves 13 on each side of 1000. Portrait:
        // 560 x 299 / 520 is 322, so the bottom is 100 + 322 = 422. The caption stands 23 and 33
        // below the picture, about a thirtieth of the page height.
        const PageRect r = picturePlace(c.w, c.h, 520, 299, c.landscape);
        EXPECT_EQ(r.left, c.want.left) << c.landscape;
        EXPECT_EQ(r.top, c.want.top) << c.landscape;
        EXPECT_EQ(r.right, c.want.right) << c.landscape;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.landscape;
        EXPECT_EQ(captionTop(r, c.h), c.caption) << c.landscape;
    }
    // A page or a screen without width gives a place of zero width.
    EXPECT_EQ(picturePlace(0, 700, 520, 299, true).width(), 0);
    EXPECT_EQ(picturePlace(1000, 700, 0, 299, true).width(), 0);
}

TEST(Dq710PrintPage, PreviewPlacesTheScreenAloneAndPrintsItIntoAPdf) {
    testing::ensureGuiApp();
    testing::TempDir dir;
    QImage screen(520, 299, QImage::Format_RGB32);
    // Magenta stands out from the white page and from the caption.
    screen.fill(qRgb(255, 0, 255));
    auto printer = std::make_shared<PrinterSetup>();
    printer->printer().setOutputFormat(QPrinter::PdfFormat);
    dq710::TPreviewForm preview;
    // The picture is captured by reference, so it is declared before the preview and outlives it.
    preview.sourceImage = [&] { return screen; };
    preview.printerSetup = printer;
    QStringList messages;
    preview.message = [&](const QString& t) { messages << t; };
    // One preview serves both passes, so the second shows that it follows a changed orientation.
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const auto pdf = dir / (landscape ? "landscape.pdf" : "portrait.pdf");
        printer->printer().setOutputFileName(QString::fromStdString(pdf.string()));
        printer->printer().setPageOrientation(landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
        // The page is set up again after the orientation changes and before it is drawn, and the
        // geometry below is read only after that.
        ASSERT_TRUE(preview.SetupPreviewPage());
        preview.RenderPreview();
        const auto& g = preview.previewPageGeometry();
        const PictureRect shown = preview.previewPictureRect();
        // The page size comes from the printer, so the expected place is computed from it; the
        // test above checks that arithmetic with fixed numbers.
        const PageRect want = picturePlace(g.width, g.height, 520, 299, landscape);
        EXPECT_EQ(shown.left, want.left);
        EXPECT_EQ(shown.top, want.top);
        EXPECT_EQ(shown.right, want.right);
        EXPECT_EQ(shown.bottom, want.bottom);
        // The picture's place is relative to the page, while the label sits in the window, so the
        // page's left and top are added.
        EXPECT_EQ(preview.Label3->x(), g.left + want.left);
        EXPECT_EQ(preview.Label3->y(), kPreviewPageTop + captionTop(want, g.height));
        EXPECT_EQ(preview.Label3->font().pointSize(), kPreviewCaptionPointSize);
        const QImage& page = preview.pagePicture();
        // The centre of the place must show the screen's magenta, so the picture was really drawn
        // there.
        EXPECT_EQ(page.pixel(g.left + (want.left + want.right) / 2,
                             kPreviewPageTop + (want.top + want.bottom) / 2),
                  qRgb(255, 0, 255));
        // Nothing but the caption under the picture (no waveform parameters).
        const int below = kPreviewPageTop + captionTop(want, g.height) + 30;
        // The scan starts 30 pixels below the caption's top to pass its text and keeps 2 pixels
        // from the page's edges. Testing every third pixel each way keeps it short.
        for (int y = below; y < kPreviewPageTop + g.height - 2; y += 3)
            for (int x = g.left + 2; x < g.left + g.width - 2; x += 3)
                ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        preview.Button1Click();
        const std::string printed = testing::readFile(pdf);
        EXPECT_EQ(printed.substr(0, 5), "%PDF-");
        // The PDF holds the screen at its own 520 pixel width, not scaled to the preview.
        EXPECT_NE(printed.find("/Width 520"), std::string::npos);
    }
    // Any message raised while setting up, drawing or printing either page would have been
    // collected here.
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace vaskoria
