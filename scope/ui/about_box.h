#pragma once
// "Oscilloscope": the About box. OK closes it.

#include <QDialog>

class QPushButton;

namespace vaskoria {

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QPushButton* OKButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vaskoria
