#pragma once

#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>

namespace vaskoria {

// "Color": colours of the multiple traces, on a working copy of the five colours.
class TBtnBottomDlg_21 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_21(QWidget* parent = nullptr);
    std::array<uint32_t, 5> colours{};
    uint32_t background = 0xFFFFFF;
    bool okChosen = false;
    std::function<uint32_t(uint32_t current)> pickColour;
    void draw_1();
    void pick(int trace);

  private:
    QLabel* preview_;
};

}  // namespace vaskoria
