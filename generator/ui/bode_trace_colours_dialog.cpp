/*
 * Lets the user change five trace colours in the dialog's own array, which the caller fills
 * beforehand and copies back only when okChosen is set. Before exec() the caller also has to set
 * the background, clear okChosen and call draw_1(), since the constructor does none of this
 * drawing. A pick repaints the sample at once but touches no plot settings.
 */
#include "generator/ui/bode_trace_colours_dialog.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

#include "generator/render/bode_render.h"

namespace vaskoria {

TBtnBottomDlg_21::TBtnBottomDlg_21(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 5; ++i) {
        // Captions count from 1 and the array from 0, so "Trace 1" changes colours[0].
        auto* b = new QPushButton(QStringLiteral("Trace %1").arg(i + 1));
        grid->addWidget(b, i, 0);
        connect(b, &QPushButton::clicked, this, [this, i] { pick(i); });
    }
    preview_ = new QLabel;
    preview_->setFixedSize(89, 117);
    grid->addWidget(preview_, 0, 1, 5, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Please note:\nFull color selection \nis possible only "
                                  "if \nTrue Color (24 bit)\ndisplay mode is used.")),
        0, 2, 5, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    grid->addWidget(ok, 5, 0);
    grid->addWidget(cancel, 5, 1);
    connect(ok, &QPushButton::clicked, this, [this] {
        okChosen = true;
        accept();
    });
    // Closing by the title bar does not pass through here, so okChosen has to be cleared before
    // each run.
    connect(cancel, &QPushButton::clicked, this, [this] {
        okChosen = false;
        reject();
    });
    pickColour = [this](uint32_t current) {
        const QColor c = QColorDialog::getColor(bode::qcolour(current), this);
        // Packs the colour the way bode::qcolour unpacks it, red lowest; an invalid colour means
        // the system dialog was cancelled.
        return c.isValid() ? uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16
                           : current;
    };
}

// The index is not checked and must be 0 to 4, as the buttons give it.
void TBtnBottomDlg_21::pick(int trace) {
    colours[std::size_t(trace)] = pickColour(colours[std::size_t(trace)]);
    draw_1();
}

void TBtnBottomDlg_21::draw_1() {
    QImage image(89, 117, QImage::Format_RGB32);
    image.fill(bode::qcolour(background));
    QPainter p(&image);
    for (int i = 0; i < 5; ++i) {
        p.setPen(bode::qcolour(colours[std::size_t(i)]));
        // The lines lie at y = 10, 34, 58, 82 and 106, in trace order.
        p.drawLine(0, 10 + 24 * i, 89, 10 + 24 * i);
    }
    p.end();
    preview_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace vaskoria
