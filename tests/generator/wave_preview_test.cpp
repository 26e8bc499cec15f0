// The wave editor's preview picture: grid, centre line, frame and two periods of the curve.

#include "generator/render/wave_preview.h"

#include <gtest/gtest.h>

#include <vector>

namespace vaskoria {
namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGray = qRgb(0x80, 0x80, 0x80);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The rows of column x that hold the curve.
std::pair<int, int> curveRows(const QImage& image, int x) {
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == kBlue) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return {top, bottom};
}

TEST(EditorPreviewPicture, BlankHasGridCentreLineAndFrameOnly) {
    const QImage image = editorPreviewBlank();
    ASSERT_EQ(image.size(), QSize(160, 128));
    EXPECT_EQ(image.pixel(0, 0), kBlack);      // frame
    EXPECT_EQ(image.pixel(159, 127), kBlack);  // frame
    EXPECT_EQ(image.pixel(5, 64), kBlack);     // centre line
    EXPECT_EQ(image.pixel(5, 16), kGray);      // horizontal grid line 1 of 8
    EXPECT_EQ(image.pixel(16, 5), kGray);      // vertical grid line 1 of 10
    EXPECT_EQ(image.pixel(8, 8), kWhite);
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(curveRows(image, x).second, -1);
}

TEST(EditorPreviewPicture, ScaleOfTableValues) {
    EXPECT_EQ(editorPreviewY(127), 64);
    EXPECT_EQ(editorPreviewY(255), 112);  // the table's top value is the shape's -1
    EXPECT_EQ(editorPreviewY(0), 16);
}

TEST(EditorPreviewPicture, RampTableShowsTwoPeriods) {
    // A falling table (a rising wave) over one period of 32000 entries, repeated.
    std::vector<int32_t> table(32768);
    for (size_t n = 0; n < table.size(); ++n) table[n] = 255 - int32_t(n % 32000 * 255 / 31999);
    const QImage image = editorPreview(table);
    EXPECT_NEAR(curveRows(image, 2).second, 112, 2);   // starts at the bottom
    EXPECT_NEAR(curveRows(image, 78).first, 17, 2);    // rises to the top at the half
    EXPECT_NEAR(curveRows(image, 83).second, 110, 3);  // and starts again
    EXPECT_NEAR(curveRows(image, 157).first, 17, 3);
    EXPECT_EQ(image.pixel(0, 0), kBlack);  // the frame is drawn last
}

TEST(EditorPreviewPicture, FlatTableIsALineOnTheMiddle) {
    const std::vector<int32_t> table(32768, 127);
    const QImage image = editorPreview(table);
    for (int x : {3, 80, 156}) EXPECT_EQ(image.pixel(x, 64), kBlue) << x;
}

}  // namespace
}  // namespace vaskoria
