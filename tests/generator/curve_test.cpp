#include "generator/render/curve.h"

#include <gtest/gtest.h>

#include "generator/core/synthesis.h"

namespace vaskoria {
namespace {

// Rows of the image that hold a blue trace pixel.
std::pair<int, int> traceRows(const QImage& image) {
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 255)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

struct CurveFixture : ::testing::Test {
    GeneratorLinkState link;
    GeneratorState state{link};
    CurveFixture() {
        sine_count(state);
        state.GenWaveform = 1;
        state.GenOutputOff = 0;
    }
};

TEST_F(CurveFixture, TenVoltSineSpansHalfTheScaleAndTheOffsetMovesIt) {
    state.GenAmplitudeVpp = 10.0;
    laske(state);
    const QImage image = Curve(state);
    ASSERT_EQ(image.size(), QSize(kPreviewWidth, kPreviewHeight));
    const auto [top, bottom] = traceRows(image);
    // +-5 V on a +-10 V scale of 128 pixels: rows 32..96, give or take the pen.
    EXPECT_NEAR(top, 32, 2);
    EXPECT_NEAR(bottom, 96, 2);
    state.GenOffsetCode = 254;  // +5 V: a quarter of the height up
    const auto [shiftedTop, shiftedBottom] = traceRows(Curve(state));
    EXPECT_NEAR(shiftedTop, 0, 2);
    EXPECT_NEAR(shiftedBottom, 64, 2);
}

TEST_F(CurveFixture, NothingIsDrawnWhileTheOutputIsOff) {
    laske(state);
    state.GenOutputOff = 1;
    EXPECT_EQ(traceRows(Curve(state)).second, -1);
}

TEST_F(CurveFixture, SquareShowsItsDutyCycle) {
    state.GenWaveform = 2;
    state.GenDutyPerMille = 250;
    state.GenDutyPercent = 25;
    laske(state);
    const QImage image = Curve(state);
    const auto [top, bottom] = traceRows(image);
    int highColumns = 0;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, top) == qRgb(0, 0, 255)) ++highColumns;
    EXPECT_NEAR(highColumns, image.width() / 4, 4);
    EXPECT_NEAR(bottom - top, 32, 3);  // 5 Vpp on the +-10 V scale
}

}  // namespace
}  // namespace vaskoria
