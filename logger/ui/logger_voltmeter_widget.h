#pragma once
// One voltmeter panel of "&DVM Display": the channel's title, four seven-segment digits with
// the decimal point after the second, "V" and "DC", and the "Max" and "Min" holds.

#include <QFrame>
#include <array>
#include <functional>

#include "logger/core/logger_display.h"
#include "logger/ui/seven_segment.h"

class QCheckBox;
class QLabel;

namespace vaskoria::logger {

class VoltmeterWidget final : public QFrame {
  public:
    VoltmeterWidget(int channel, QWidget* parent = nullptr);

    // Shows the panel's state; a channel that is off shows grey zeros and no holds.
    void show(const VoltmeterPanel& panel, bool channelOn);

    std::function<void(bool)> maxToggled;
    std::function<void(bool)> minToggled;

    SevenSegmentDigit* digit(int i) const { return digits_[std::size_t(i)]; }
    QCheckBox* maxBox() const { return max_; }
    QCheckBox* minBox() const { return min_; }
    QLabel* maxLabel() const { return maxLabel_; }
    QLabel* minLabel() const { return minLabel_; }

  private:
    std::array<SevenSegmentDigit*, 4> digits_{};
    QWidget* point_ = nullptr;
    QLabel* volts_ = nullptr;
    QLabel* dc_ = nullptr;
    QCheckBox* max_ = nullptr;
    QCheckBox* min_ = nullptr;
    QLabel* maxLabel_ = nullptr;
    QLabel* minLabel_ = nullptr;
};

}  // namespace vaskoria::logger
