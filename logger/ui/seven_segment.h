#pragma once
// One seven-segment digit: lit segments in the lit colour, the others in the unlit colour, on
// the background colour.

#include <QColor>
#include <QWidget>

namespace vaskoria::logger {

class SevenSegmentDigit final : public QWidget {
  public:
    explicit SevenSegmentDigit(QWidget* parent = nullptr);

    void setValue(int digit);
    int value() const { return value_; }
    void setColors(QColor lit, QColor unlit);
    QColor litColor() const { return lit_; }
    QColor unlitColor() const { return unlit_; }
    // Segments a..g (top, top right, bottom right, bottom, bottom left, top left, middle) lit
    // for a digit 0..9.
    static uint8_t segments(int digit);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int value_ = 0;
    QColor lit_ = Qt::white;
    QColor unlit_ = QColor(0, 0, 128);
    QColor background_ = QColor(0, 0, 128);
};

}  // namespace vaskoria::logger
