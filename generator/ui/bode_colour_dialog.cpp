/*
 * Edits the plot's colours with one pick() for every colour button, each button carrying a pointer
 * to the settings field it changes. A pick writes the field and then repaints the sample picture.
 * Cancelling does not put the old colours back here; it only leaves the flags that TBode_plot
 * passes on after exec(). Until setSettings has supplied the settings, picking and drawing do
 * nothing.
 */
#include "generator/ui/bode_colour_dialog.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

#include "generator/core/bode_dialogs.h"
#include "generator/render/bode_render.h"

namespace vaskoria {

namespace {
// The reverse of bode::qcolour: pure blue gives 0xFF0000. Any alpha is lost.
uint32_t toBgr(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}
}  // namespace

TBtnBottomDlg_2::TBtnBottomDlg_2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color"));
    auto* grid = new QGridLayout(this);
    using S = bode::BodeSettings;
    // Adding a colour button takes just a new row here; the grid rows and the click handlers
    // follow from the table.
    const std::pair<const char*, uint32_t S::*> buttons[] = {
        {"Trace", &S::BodeColTrace},          {"Volt. Markers", &S::BodeColVMarker},
        {"Freq. Marker", &S::BodeColFMarker}, {"Grid", &S::BodeColGrid},
        {"Grid Border", &S::BodeColBorder},   {"Text", &S::BodeColText},
        {"Background", &S::BodeColBackground}};
    int row = 0;
    for (const auto& [caption, member] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption));
        grid->addWidget(b, row++, 0);
        // The lambda outlives this table, so it takes its own copy of the member pointer.
        connect(b, &QPushButton::clicked, this, [this, m = member] { pick(m); });
    }
    preview_ = new QLabel;
    preview_->setFixedSize(89, 165);
    grid->addWidget(preview_, 0, 1, 6, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Please note:\nFull color selection \nis possible only "
                                  "if \nTrue Color (24 bit)\ndisplay mode is used.")),
        0, 2, 6, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* defaults = new QPushButton(QStringLiteral("Default Colors"));
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);
    grid->addWidget(defaults, row, 2);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The flags are set before accept(), because the caller reads them as soon as exec()
        // returns.
        okChosen = true;
        defaultsChosen = false;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        okChosen = false;
        reject();
    });
    connect(defaults, &QPushButton::clicked, this, [this] {
        okChosen = false;
        defaultsChosen = true;
        accept();
    });
    pickColour = [this](uint32_t current) {
        const QColor c = QColorDialog::getColor(bode::qcolour(current), this);
        // A cancelled system dialog returns an invalid colour, and the current one is then handed
        // back unchanged.
        return c.isValid() ? toBgr(c) : current;
    };
    // No settings are attached yet, so this only clears the flags.
    FormCreate();
}

// To be called before each exec(): the dialog object is reused, and a close by the title bar sets
// no flag, so the last run's choice would still stand.
void TBtnBottomDlg_2::FormCreate() {
    okChosen = defaultsChosen = false;
    draw_1();
}

void TBtnBottomDlg_2::pick(uint32_t bode::BodeSettings::*colour) {
    if (!settings_) return;
    settings_->*colour = pickColour(settings_->*colour);
    draw_1();
}

// Paints one sample line for each colour except the background, which fills the picture. The lines
// are 24 pixels apart, in the order of the buttons.
void TBtnBottomDlg_2::draw_1() {
    if (!settings_) return;
    const auto& s = *settings_;
    QImage image(89, 165, QImage::Format_RGB32);
    image.fill(bode::qcolour(s.BodeColBackground));
    QPainter p(&image);
    const auto line = [&](int y, uint32_t colour, bool notXor) {
        // The mode stays set on the painter, so it is chosen anew for each line; otherwise the
        // grid line after the markers would be mixed with the background too.
        p.setCompositionMode(notXor ? QPainter::RasterOp_NotSourceXorDestination
                                    : QPainter::CompositionMode_SourceOver);
        p.setPen(bode::qcolour(colour));
        p.drawLine(0, y, 89, y);
    };
    line(10, s.BodeColTrace, false);
    // Marker pens are worked out from the background and the wanted colour, because the plot draws
    // markers in this same mixing mode. The sample thus shows them as they come out on the
    // background.
    line(34, bode::markerPen(s.BodeColBackground, s.BodeColVMarker), true);
    line(58, bode::markerPen(s.BodeColBackground, s.BodeColFMarker), true);
    line(82, s.BodeColGrid, false);
    line(106, s.BodeColBorder, false);
    line(130, s.BodeColText, false);
    // Painting is ended before the image is turned into a pixmap.
    p.end();
    preview_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace vaskoria
