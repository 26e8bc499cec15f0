#pragma once
// "Oscilloscope": the About box. OK closes it.

#include <QDialog>

#include "engine/core/model_profile.h"

class QPushButton;

namespace vaskoria {

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(const ModelProfile::Captions& captions, QWidget* parent = nullptr);

    QPushButton* OKButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vaskoria
