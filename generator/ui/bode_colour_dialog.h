#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

#include "generator/core/bode_settings.h"

namespace vaskoria {

// "Color": circuit-analyser colour dialog. The colour buttons write the chosen colour straight
// into the settings; the flags tell the caller how the dialog was closed.
class TBtnBottomDlg_2 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg_2(QWidget* parent = nullptr);
    void setSettings(bode::BodeSettings* s) {
        settings_ = s;
        draw_1();
    }
    bool okChosen = false, defaultsChosen = false;
    // The system colour dialog; replaceable for tests. Returns the colour it holds afterwards.
    std::function<uint32_t(uint32_t current)> pickColour;
    void FormCreate();
    void draw_1();
    void pick(uint32_t bode::BodeSettings::*colour);

  private:
    bode::BodeSettings* settings_ = nullptr;
    QLabel* preview_;
};

}  // namespace vaskoria
