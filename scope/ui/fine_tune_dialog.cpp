/*
 * Lays out two trim sliders, each with its own apply button, and remembers for each the position
 * last applied. A slider moved but not yet applied stays a private matter of the window: an apply
 * button takes over its own slider's position and passes on the pair of remembered positions.
 * Setting positions or the scale from outside updates slider and memory together and calls nothing
 * back.
 */
#include "scope/ui/fine_tune_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "engine/core/fine_tune.h"

namespace vaskoria {

namespace {

QSlider* slider(QWidget* parent, int maximum, int position) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, maximum);
    s->setValue(position);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(1);
    return s;
}

}  // namespace

// The remembered positions start at the sliders' own start values, so the first apply of one trim
// passes a valid value for the other.
TForm8::TForm8(QWidget* parent)
    : QMainWindow(parent),
      gainPosition_(kFineTuneGainDefault),
      offsetPosition_(kFineTuneOffsetDefault) {
    setWindowTitle(QStringLiteral("Fine Tune"));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    TrackBar1 = slider(central, kFineTuneGainPositions, kFineTuneGainDefault);
    TrackBar2 = slider(central, kFineTuneOffsetPositions, kFineTuneOffsetDefault);
    Button1 = new QPushButton(QStringLiteral("Apply"), central);
    Button2 = new QPushButton(QStringLiteral("Apply"), central);
    Button3 = new QPushButton(QStringLiteral("Close"), central);
    grid->addWidget(new QLabel(QStringLiteral("Voltage Amplitude"), central), 0, 0, 1, 3);
    gainLow_ = new QLabel(QStringLiteral("-7%"), central);
    gainHigh_ = new QLabel(QStringLiteral("+7%"), central);
    grid->addWidget(gainLow_, 1, 0);
    grid->addWidget(TrackBar1, 1, 1);
    grid->addWidget(gainHigh_, 1, 2);
    grid->addWidget(Button1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Square Wave Offset Voltage"), central), 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("-120mV"), central), 3, 0);
    grid->addWidget(TrackBar2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("+120mV"), central), 3, 2);
    grid->addWidget(Button2, 3, 3);
    grid->addWidget(Button3, 4, 3);
    setCentralWidget(central);
    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm8::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QWidget::close);
}

void TForm8::setPositions(int gainPosition, int offsetPosition) {
    TrackBar1->setValue(gainPosition);
    TrackBar2->setValue(offsetPosition);
    // Read back from the slider because setValue limits to the range: with a range of 0..8, a
    // stored 12 is remembered as 8.
    gainPosition_ = TrackBar1->value();
    offsetPosition_ = TrackBar2->value();
}

// Resets the gain to the new scale's default, so stored trims have to be set after this call, not
// before it.
void TForm8::setGainScale(int positions, int defaultPosition, const QString& low,
                          const QString& high) {
    TrackBar1->setRange(0, positions);
    TrackBar1->setValue(defaultPosition);
    gainPosition_ = TrackBar1->value();
    gainLow_->setText(low);
    gainHigh_->setText(high);
}

// The offset passed here is the last applied one: with both sliders moved, this button sends the
// new gain and the old offset.
void TForm8::Button1Click() {
    gainPosition_ = TrackBar1->value();
    if (applyPositions) applyPositions(gainPosition_, offsetPosition_);
}

void TForm8::Button2Click() {
    offsetPosition_ = TrackBar2->value();
    if (applyPositions) applyPositions(gainPosition_, offsetPosition_);
}

}  // namespace vaskoria
