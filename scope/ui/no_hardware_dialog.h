#pragma once
// "Oscilloscope": the "No hardware response!" window, shown when a detection finds no
// instrument, with the model's lines of what to check. OK closes it.

#include <QDialog>
#include <span>
#include <string_view>

#include "engine/core/model_profile.h"

class QPushButton;

namespace vaskoria {

class TBtnBottomDlg1 : public QDialog {
    Q_OBJECT
  public:
    // `lines`: what to check, under the title (the model's captions).
    explicit TBtnBottomDlg1(std::span<const std::string_view> lines = kUsbNoHardwareLines,
                            QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vaskoria
