/*
 * Builds a fixed-size voltmeter panel and paints a VoltmeterPanel state onto it. The constructor
 * lays out the widgets once, and show then changes just their values, colours and check marks.
 * User clicks on the two boxes travel the other way, through the maxToggled and minToggled
 * callbacks.
 */
#include "logger/ui/logger_voltmeter_widget.h"

#include <QCheckBox>
#include <QLabel>

namespace vaskoria::logger {

namespace {
const QColor kNavy(0, 0, 128);
const QColor kGray(128, 128, 128);

// Works on a copy of the widget's palette, so its other colour roles stay as they are.
void setTextColor(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
}  // namespace

// The channel counts from zero, so channel 0 is titled "CH1".
VoltmeterWidget::VoltmeterWidget(int channel, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedSize(293, 166);
    auto* title = new QLabel(QString("CH%1").arg(channel + 1), this);
    title->setGeometry(8, 4, 60, 18);
    auto* display = new QFrame(this);
    display->setGeometry(8, 24, 277, 75);
    display->setAutoFillBackground(true);
    QPalette navy = display->palette();
    navy.setColor(QPalette::Window, kNavy);
    display->setPalette(navy);
    constexpr int kDigitX[4] = {20, 59, 98, 137};
    for (int i = 0; i < 4; ++i) {
        digits_[std::size_t(i)] = new SevenSegmentDigit(display);
        digits_[std::size_t(i)]->move(kDigitX[i], 10);
    }
    point_ = new QWidget(display);
    // The point sits at x 94, just before the third digit at 98, so four digits read as 12.34.
    point_->setGeometry(94, 58, 5, 5);
    point_->setAutoFillBackground(true);
    volts_ = new QLabel("V", display);
    volts_->setGeometry(185, 10, 40, 55);
    QFont big = volts_->font();
    big.setPixelSize(40);
    volts_->setFont(big);
    dc_ = new QLabel("DC", display);
    dc_->setGeometry(230, 40, 40, 20);
    max_ = new QCheckBox("Max", this);
    max_->setGeometry(8, 106, 60, 20);
    maxLabel_ = new QLabel(this);
    maxLabel_->setGeometry(70, 106, 215, 20);
    min_ = new QCheckBox("Min", this);
    min_->setGeometry(8, 134, 60, 20);
    minLabel_ = new QLabel(this);
    minLabel_->setGeometry(70, 134, 215, 20);
    // The callback is tested at each toggle, so the owner may set it after construction or leave
    // it empty.
    connect(max_, &QCheckBox::toggled, this, [this](bool on) {
        if (maxToggled) maxToggled(on);
    });
    connect(min_, &QCheckBox::toggled, this, [this](bool on) {
        if (minToggled) minToggled(on);
    });
}

// This overload hides QWidget's show() without arguments for callers that hold a VoltmeterWidget.
void VoltmeterWidget::show(const VoltmeterPanel& panel, bool channelOn) {
    // On overrange the digits are set to 0 with the colours swapped: lit segments take the navy of
    // the background and unlit ones turn white. A zero leaves just the middle bar unlit, so the
    // panel reads as dashes. A channel that is off takes grey zeros whether or not it is over
    // range.
    const QColor lit = !channelOn ? kGray : panel.overrange ? kNavy : Qt::white;
    const QColor unlit = channelOn && panel.overrange ? Qt::white : kNavy;
    for (int i = 0; i < 4; ++i) {
        SevenSegmentDigit* d = digits_[std::size_t(i)];
        d->setValue(channelOn && !panel.overrange ? panel.digits[std::size_t(i)] : 0);
        d->setColors(lit, unlit);
    }
    const QColor marks = channelOn ? Qt::white : kGray;
    QPalette palette = point_->palette();
    palette.setColor(QPalette::Window, marks);
    point_->setPalette(palette);
    setTextColor(volts_, marks);
    setTextColor(dc_, marks);
    max_->setEnabled(channelOn);
    min_->setEnabled(channelOn);
    {
        // Without the blockers, setChecked would emit toggled and send the displayed state back
        // through the callbacks as if the user had clicked.
        const QSignalBlocker a(max_), b(min_);
        max_->setChecked(panel.maxChecked);
        min_->setChecked(panel.minChecked);
    }
    maxLabel_->setText(QString::fromStdString(panel.maxLabel));
    minLabel_->setText(QString::fromStdString(panel.minLabel));
}

}  // namespace vaskoria::logger
