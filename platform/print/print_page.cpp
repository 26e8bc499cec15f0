/*
 * Turns page and picture sizes into whole-pixel rectangles, keeping no state and drawing nothing.
 * The preview and the paper go through the same pictureRect and differ just in the page size and
 * margin passed in.
 */
#include "platform/print/print_page.h"

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {
int rounded(double v) {
    return static_cast<int>(roundHalfEven(v));
}
}  // namespace

PreviewPage previewPage(const PrintLayout& layout, bool landscape, int printerWidth,
                        int printerHeight) {
    PreviewPage page;
    page.width = landscape ? layout.landscapeWidth : layout.portraitWidth;
    page.left = landscape ? layout.landscapeLeft : layout.portraitLeft;
    // Scales the paper's height to the preview width: paper of 4000 x 6000 at width 428 gives 6000
    // * 428 / 4000 = 642.
    page.height = printerWidth > 0 && printerHeight > 0
                      ? rounded(double(printerHeight) * page.width / printerWidth)
                      : 0;
    return page;
}

PictureRect pictureRect(int pageWidth, int pageHeight, bool landscape, int landscapeMargin,
                        int imageWidth, int imageHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || imageWidth <= 0 || imageHeight <= 0 ||
        landscapeMargin <= 0)
        return {};
    const double pw = pageWidth, ph = pageHeight, ws = imageWidth, hs = imageHeight;
    PictureRect r;
    if (!landscape) {
        r.top = rounded(ph / 10);
        r.left = rounded(pw / 10);
        r.right = pageWidth - rounded(pw / 10);
        // Page 428 x 642, picture 1000 x 500: left 43, right 385, top 64, bottom 64 + 342 * 500 /
        // 1000 = 235.
        r.bottom = r.top + rounded((r.right - r.left) * hs / ws);
    } else {
        r.top = rounded(ph / landscapeMargin);
        r.bottom = pageHeight - rounded(ph / landscapeMargin);
        const double height = r.bottom - r.top;
        // Page 570 x 400, margin 4, picture 800 x 400: height 200, left 285 - 200 = 85, right 485.
        r.left = rounded(pw / 2 - height * ws / (2 * hs));
        r.right = r.left + rounded(height * ws / hs);
    }
    return r;
}

}  // namespace vaskoria
