/*
 * Lets the user edit a private copy of the screen's colours and see the picks in a small preview.
 * A click on a colour button looks up its field through colourOf, hands the value to picker_,
 * stores the result and redraws the preview. The caller must call begin before showing the dialog,
 * then read edited and choice after it closes.
 */
#include "logger/ui/logger_colour_dialog.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "logger/render/logger_screen.h"

namespace vaskoria::logger {

namespace {
// The order must match the cases of colourOf, because a button's index picks both its caption and
// its colour.
constexpr const char* kCaptions[LoggerColourDialog::kButtons] = {
    "Ch1", "Ch2", "Ch 3", "Ch 4", "Dark Grid", "Bright Grid", "Time Marker", "Background"};

// The inverse of loggerColor: red 1, green 2, blue 3 gives 0x030201. The colour's alpha is
// dropped.
uint32_t toBgr(QColor c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}
}  // namespace

LoggerColourDialog::LoggerColourDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Color");
    setModal(true);
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < kButtons; ++i) {
        buttons_[std::size_t(i)] = new QPushButton(kCaptions[i], this);
        layout->addWidget(buttons_[std::size_t(i)], i, 0);
        connect(buttons_[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
            uint32_t& colour = colourOf(i);
            // A cancelled pick returns nothing and leaves the colour as it was. The mask clears
            // the top byte, which a picker given through setPicker might fill.
            if (auto picked = picker_(colour)) {
                colour = *picked & 0xFFFFFF;
                drawPreview();
            }
        });
    }
    previewLabel_ = new QLabel(this);
    layout->addWidget(previewLabel_, 0, 1, 5, 1);
    auto* note = new QLabel(
        "Please note:\nFull color selection \nis possible only if \nTrue "
        "Color (24 bit)\ndisplay mode is used.",
        this);
    layout->addWidget(note, 5, 1, 3, 1);
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    defaults_ = new QPushButton("Default Colors", this);
    layout->addWidget(ok_, kButtons, 0);
    layout->addWidget(cancel_, kButtons, 1);
    layout->addWidget(defaults_, kButtons + 1, 0, 1, 2);
    connect(ok_, &QPushButton::clicked, this, [this] {
        choice_ = ColorChoice::Accepted;
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        choice_ = ColorChoice::Cancelled;
        reject();
    });
    // This closes with reject, just as Cancel does, so the dialog's result code cannot tell the
    // two apart. The caller has to read choice().
    connect(defaults_, &QPushButton::clicked, this, [this] {
        choice_ = ColorChoice::Defaults;
        reject();
    });
    picker_ = [this](uint32_t current) -> std::optional<uint32_t> {
        const QColor picked = QColorDialog::getColor(loggerColor(current), this, "Color");
        if (!picked.isValid()) return std::nullopt;
        return toBgr(picked);
    };
    // This comes last because it draws the preview, which needs previewLabel_ to exist.
    begin(edited_);
}

// Resetting the choice here means that closing by Esc or the title bar counts as Cancelled, even
// if the previous edit ended with OK.
void LoggerColourDialog::begin(const LoggerColors& colors) {
    edited_ = colors;
    choice_ = ColorChoice::Cancelled;
    drawPreview();
}

// Returns a reference into edited_, so writing through it changes the edit directly. An index
// outside 0 to 6 gives the background.
uint32_t& LoggerColourDialog::colourOf(int button) {
    switch (button) {
        case 0:
        case 1:
        case 2:
        case 3:
            return edited_.channel[std::size_t(button)];
        case 4:
            return edited_.darkGrid;
        case 5:
            return edited_.brightGrid;
        case 6:
            return edited_.timeMarker;
        default:
            return edited_.background;
    }
}

void LoggerColourDialog::drawPreview() {
    // A line of each colour over the background, as the screen draws them.
    preview_ = QImage(89, 165, QImage::Format_RGB32);
    preview_.fill(loggerColor(edited_.background));
    QPainter p(&preview_);
    // The pens derived from the colours show the colours themselves over the background.
    int y = 10;
    // The lines are 20 pixels apart: the channels at 10, 30, 50 and 70, the two grids at 90 and
    // 110, and the time marker at 130.
    for (int c = 0; c < kChannels; ++c, y += 20) {
        p.setPen(loggerColor(edited_.channel[std::size_t(c)]));
        p.drawLine(5, y, 84, y);
    }
    for (uint32_t colour : {edited_.darkGrid, edited_.brightGrid}) {
        p.setPen(loggerColor(colour));
        p.drawLine(5, y, 84, y);
        y += 20;
    }
    p.setPen(loggerColor(edited_.timeMarker));
    p.drawLine(5, y, 84, y);
    // The painter is finished before the image is read for the label.
    p.end();
    previewLabel_->setPixmap(QPixmap::fromImage(preview_));
}

}  // namespace vaskoria::logger
