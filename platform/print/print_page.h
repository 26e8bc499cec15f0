#pragma once
// Geometry of a printed screen picture. A page (the preview's page in preview pixels or the
// printer's page in printer pixels) carries the picture at the aspect ratio of the screen:
// on a portrait page across the full width between margins of a tenth, on a landscape page
// across the height between margins of 1/m of it, centred; the caption goes under it. The
// preview draws its page at a fixed width, 10 pixels below the top of its picture.

namespace vaskoria {

struct PrintLayout {
    int landscapeWidth;  // preview page width on a landscape page
    int portraitWidth;   // ... on a portrait page
    int landscapeLeft;   // left offset of the preview page in its picture, landscape
    int portraitLeft;    // ... portrait
    int previewMargin;   // m of a landscape page in the preview
    int printMargin;     // m of a landscape page on paper
};

inline constexpr PrintLayout kScopePrintLayout{570, 428, 10, 81, 4, 5};
inline constexpr PrintLayout kRecorderPrintLayout{472, 354, 10, 64, 5, 5};

// Top of the preview page in its picture.
inline constexpr int kPreviewPageTop = 10;

struct PreviewPage {
    int width = 0;
    int height = 0;
    int left = 0;
};

// The preview page for a printer page of `printerWidth` x `printerHeight` pixels.
PreviewPage previewPage(const PrintLayout& layout, bool landscape, int printerWidth,
                        int printerHeight);

struct PictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The picture's place on a page of `pageWidth` x `pageHeight` for a screen picture of
// `imageWidth` x `imageHeight`; `landscapeMargin` is m. An empty page or picture gives an
// empty rectangle.
PictureRect pictureRect(int pageWidth, int pageHeight, bool landscape, int landscapeMargin,
                        int imageWidth, int imageHeight);

}  // namespace vaskoria
