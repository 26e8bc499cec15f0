/*
 * Lets the user pick the scope's colours one by one or ask for a default set, beside a preview of
 * sample lines. A colour button hands its field of the attached ScreenColors to pick, which runs
 * the picker, writes the result straight into that field and redraws the preview. Until attach has
 * supplied the colours, the colour buttons and draw_1 do nothing. The closing handlers report
 * through ColorDialogAccepted and, for a default set, through two flags in ScreenColors, which the
 * caller can read once the dialog has closed.
 */
#include "display/ui/colour_dialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "display/core/colour_sets.h"
#include "display/render/raster_canvas.h"
#include "engine/core/screen_colors.h"

namespace vaskoria {

namespace {

constexpr int kPreviewWidth = 89;
constexpr int kPreviewHeight = 189;
constexpr int kPanelX = 104;
constexpr int kPanelY = 8;
constexpr int kButtonX = 8;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 22;

// Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0. The top byte is
// ignored.
QColor toQColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
// Inverse of toQColor; the top byte stays zero, so alpha is dropped.
uint32_t fromQColor(const QColor& q) {
    return static_cast<uint32_t>(q.red()) | (static_cast<uint32_t>(q.green()) << 8) |
           (static_cast<uint32_t>(q.blue()) << 16);
}

}  // namespace

TBtnBottomDlg2::TBtnBottomDlg2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BtnBottomDlg2"));
    setWindowTitle(QStringLiteral("Color"));
    setFixedSize(382, 268);
    setModal(true);

    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    const auto colourButton = [this](const char* name, const char* caption, int row) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setCheckable(true);
        // Each button sits beside its sample line of the preview (lines 24 px apart).
        b->setGeometry(kButtonX, kPanelY + 2 + 10 + 24 * row - kButtonHeight / 2, kButtonWidth,
                       kButtonHeight);
        group_->addButton(b);
        return b;
    };
    SpeedButton1 = colourButton("SpeedButton1", "Ch1", 0);
    SpeedButton2 = colourButton("SpeedButton2", "Ch2", 1);
    SpeedButton7 = colourButton("SpeedButton7", "Math 1", 2);
    SpeedButton8 = colourButton("SpeedButton8", "Math 2", 3);
    SpeedButton4 = colourButton("SpeedButton4", "Dark Grid", 4);
    SpeedButton5 = colourButton("SpeedButton5", "Bright Grid", 5);
    SpeedButton6 = colourButton("SpeedButton6", "Time Marker", 6);
    SpeedButton3 = colourButton("SpeedButton3", "Background", 7);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(kPanelX, kPanelY, kPreviewWidth + 4, kPreviewHeight + 4);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, kPreviewWidth, kPreviewHeight);

    const auto label = [this](const char* text, int y) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(212, y, 165, 16);
    };
    label("Please note:", 12);
    label("Full color selection ", 32);
    label("is possible only if ", 48);
    label("True Color (24 bit)", 64);
    label("display mode is used.", 80);
    label("Select Default Colors:", 112);

    const auto button = [this](const char* name, const char* caption, int x, int y, int w) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setGeometry(x, y, w, 25);
        return b;
    };
    GrSpeedButton4 = button("GrSpeedButton4", "Bright Screen", 212, 132, 110);
    GrSpeedButton3 = button("GrSpeedButton3", "Black Screen", 212, 164, 110);
    GrSpeedButton1 = button("GrSpeedButton1", "OK", 104, 228, 80);
    GrSpeedButton2 = button("GrSpeedButton2", "Cancel", 200, 228, 80);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(GrSpeedButton1, &QToolButton::clicked, this, [this] { OKBtnClick(); });
    connect(GrSpeedButton2, &QToolButton::clicked, this, [this] { CancelBtnClick(); });
    // Button and handler numbers differ here: GrSpeedButton4 runs SpeedButton9Click and
    // GrSpeedButton3 runs SpeedButton10Click.
    connect(GrSpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    connect(GrSpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });

    // QColorDialog returns an invalid colour when cancelled; it becomes nullopt, so pick leaves
    // the field alone. setPicker can replace this default.
    picker_ = [this](uint32_t current) -> std::optional<uint32_t> {
        const QColor picked = QColorDialog::getColor(toQColor(current), this, QString());
        if (!picked.isValid()) return std::nullopt;
        return fromQColor(picked);
    };
    ColorDialogAccepted = false;
}

// Keeps a pointer, not a copy: the colours must live as long as the dialog uses them.
void TBtnBottomDlg2::attach(ScreenColors& colors) {
    colors_ = &colors;
    draw_1();
}

// Redraws everything after any pick, because the trace and marker pens are derived from the
// background too and a new background changes them all.
void TBtnBottomDlg2::draw_1() {
    if (!colors_) return;
    const ScreenColors& c = *colors_;
    RasterCanvas canvas(kPreviewWidth, kPreviewHeight);
    const uint32_t bg = c.ColorBackground;
    // The fill must come first: NotXor combines the pen with the pixel already there, so the
    // result depends on the background lying underneath.
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x) canvas.setPixel(x, y, bg);
    const auto across = [&](int y, uint32_t pen, PenMode mode) {
        canvas.setPenColor(pen);
        canvas.setPenMode(mode);
        canvas.line(0, y, kPreviewWidth, y);
    };
    across(10, xorPen(c.ColorCh1, bg), PenMode::NotXor);
    across(34, xorPen(c.ColorCh2, bg), PenMode::NotXor);
    across(58, xorPen(c.ColorMath1, bg), PenMode::NotXor);
    across(82, xorPen(c.ColorMath2, bg), PenMode::NotXor);
    // Grid lines are drawn in Copy mode, so their colour goes in as it is, whatever the
    // background.
    across(106, c.ColorDarkGrid, PenMode::Copy);
    across(130, c.ColorBrightGrid, PenMode::Copy);
    across(154, xorPen(c.ColorTimeMarker, bg), PenMode::NotXor);
    // The deep copy gives preview_ its own pixels, independent of the local canvas that ends with
    // this call.
    preview_ = canvas.image().copy();
    showPreview();
}

void TBtnBottomDlg2::showPreview() {
    if (Image1) Image1->setPixmap(QPixmap::fromImage(preview_));
}

// `colour` refers to a field of the attached colours, so a pick counts at once, before "OK". A
// cancelled picker keeps the old value, and the mask clears the top byte: 0xFF0000FF is stored as
// 0x000000FF.
void TBtnBottomDlg2::pick(QToolButton* button, uint32_t& colour) {
    button->setChecked(true);
    if (!picker_) return;
    if (auto picked = picker_(colour)) colour = *picked & 0xFFFFFFu;
    draw_1();
}

void TBtnBottomDlg2::SpeedButton1Click() {
    if (colors_) pick(SpeedButton1, colors_->ColorCh1);
}
void TBtnBottomDlg2::SpeedButton2Click() {
    if (colors_) pick(SpeedButton2, colors_->ColorCh2);
}
void TBtnBottomDlg2::SpeedButton7Click() {
    if (colors_) pick(SpeedButton7, colors_->ColorMath1);
}
void TBtnBottomDlg2::SpeedButton8Click() {
    if (colors_) pick(SpeedButton8, colors_->ColorMath2);
}
void TBtnBottomDlg2::SpeedButton4Click() {
    if (colors_) pick(SpeedButton4, colors_->ColorDarkGrid);
}
void TBtnBottomDlg2::SpeedButton5Click() {
    if (colors_) pick(SpeedButton5, colors_->ColorBrightGrid);
}
void TBtnBottomDlg2::SpeedButton6Click() {
    if (colors_) pick(SpeedButton6, colors_->ColorTimeMarker);
}
void TBtnBottomDlg2::SpeedButton3Click() {
    if (colors_) pick(SpeedButton3, colors_->ColorBackground);
}

// Clearing DefaultColorsChosen withdraws a default set asked for earlier, so the single picks
// stand.
void TBtnBottomDlg2::OKBtnClick() {
    ColorDialogAccepted = true;
    if (colors_) colors_->DefaultColorsChosen = 0;
    done(QDialog::Accepted);
}

// done() does not pass through reject(), so the flag is cleared here as well. DefaultColorsChosen
// keeps its value.
void TBtnBottomDlg2::CancelBtnClick() {
    ColorDialogAccepted = false;
    done(QDialog::Rejected);
}

// Copies no colours itself: it only records which set is wanted and closes as not accepted.
void TBtnBottomDlg2::SpeedButton9Click() {
    ColorDialogAccepted = false;
    if (colors_) {
        colors_->DefaultColorsChosen = 1;
        colors_->BrightScreenDefaults = 0;
    }
    done(QDialog::Rejected);
}

void TBtnBottomDlg2::SpeedButton10Click() {
    ColorDialogAccepted = false;
    if (colors_) {
        colors_->DefaultColorsChosen = 1;
        colors_->BrightScreenDefaults = 1;
    }
    done(QDialog::Rejected);
}

// Only the caption changes; the remaining button still runs SpeedButton10Click and stores 1 in
// both flags.
void TBtnBottomDlg2::useOneDefaultSet() {
    GrSpeedButton4->hide();
    GrSpeedButton3->setText(QStringLiteral("Default Colors"));
}

// Qt calls this for Escape and for the window's close button, which run none of the handlers
// above.
void TBtnBottomDlg2::reject() {
    ColorDialogAccepted = false;
    QDialog::reject();
}

}  // namespace vaskoria
