// Page geometry of printed screen pictures and the columns of the parameter lines.

#include <gtest/gtest.h>

#include "platform/print/print_page.h"
#include "platform/print/print_preview.h"

namespace vaskoria {
namespace {

struct PageCase {
    const char* name;
    const PrintLayout* layout;
    bool landscape;
    int paperW, paperH;
    PreviewPage page;
};

TEST(PrintPage, PreviewPageFollowsLayoutAndPaperProportion) {
    // An A4 page at 600 dpi: 4760 x 6779 printable pixels, or turned.
    const PageCase cases[] = {
        {"scope landscape", &kScopePrintLayout, true, 6779, 4760, {570, 400, 10}},
        {"scope portrait", &kScopePrintLayout, false, 4760, 6779, {428, 610, 81}},
        {"recorder landscape", &kRecorderPrintLayout, true, 6779, 4760, {472, 331, 10}},
        {"recorder portrait", &kRecorderPrintLayout, false, 4760, 6779, {354, 504, 64}},
        {"no paper", &kScopePrintLayout, true, 0, 0, {570, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewPage p = previewPage(*c.layout, c.landscape, c.paperW, c.paperH);
        EXPECT_EQ(p.width, c.page.width);
        EXPECT_EQ(p.height, c.page.height);
        EXPECT_EQ(p.left, c.page.left);
    }
}

struct RectCase {
    const char* name;
    int pw, ph;
    bool landscape;
    int margin;
    int ws, hs;
    PictureRect rect;
};

TEST(PrintPage, PictureRectKeepsTheScreensAspectBetweenMargins) {
    const RectCase cases[] = {
        // Portrait: full width between tenths, height from the aspect ratio.
        {"portrait", 428, 610, false, 4, 672, 299, {43, 61, 385, 61 + 152}},
        // Landscape preview of the scope: a quarter of the height above and below, centred.
        {"landscape quarter", 570, 400, true, 4, 672, 299, {60, 100, 509, 300}},
        // The printout uses a fifth.
        {"landscape fifth", 570, 400, true, 5, 672, 299, {15, 80, 554, 320}},
        // Halves round to the even neighbour: 25 / 10 = 2.5 -> 2.
        {"half to even", 25, 25, false, 4, 10, 10, {2, 2, 23, 23}},
        {"empty picture", 570, 400, true, 4, 0, 299, {0, 0, 0, 0}},
        {"empty page", 0, 400, false, 4, 672, 299, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRect r = pictureRect(c.pw, c.ph, c.landscape, c.margin, c.ws, c.hs);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
}

TEST(PrintPage, ParameterLinesSplitAtTheFirstTwoTabs) {
    struct Case {
        QString line;
        std::vector<std::pair<int, QString>> cells;
    };
    const Case cases[] = {
        {QStringLiteral("Vpp\t1.00V\t2.00V"), {{0, "Vpp"}, {1, "1.00V"}, {2, "2.00V"}}},
        {QStringLiteral(" \tCH1\tCH2"), {{0, " "}, {1, "CH1"}, {2, "CH2"}}},
        // An empty second field: the third moves into the second column.
        {QStringLiteral("Freq\t\t5kHz"), {{0, "Freq"}, {1, "5kHz"}}},
        {QStringLiteral("a\tb\tc\td"), {{0, "a"}, {1, "b"}, {2, "c\td"}}},
        {QStringLiteral("only"), {{0, "only"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto cells = parameterCells(c.line);
        ASSERT_EQ(cells.size(), c.cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].column, c.cells[i].first);
            EXPECT_EQ(cells[i].text, c.cells[i].second);
        }
    }
}

}  // namespace
}  // namespace vaskoria
