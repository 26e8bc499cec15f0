#pragma once

#include <QDialog>

class QPushButton;

namespace vaskoria {

// "Function generator": the generator's About box, shown modally by the panel.
class TAboutBox_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox_fgen(QWidget* parent = nullptr);

    QPushButton* OKButton = nullptr;
};

}  // namespace vaskoria
