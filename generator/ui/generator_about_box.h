#pragma once

#include <QDialog>
#include <span>
#include <vector>

class QLabel;
class QVBoxLayout;

class QPushButton;

namespace vaskoria {

// "Function generator": the generator's About box, shown modally by the panel.
class TAboutBox_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox_fgen(QWidget* parent = nullptr);

    QPushButton* OKButton = nullptr;
    // The lines naming the generator models, between the software line and the version.
    void setModelLines(std::span<const char* const> lines);

  private:
    std::vector<QLabel*> modelLines_;
    QVBoxLayout* texts_ = nullptr;
};

}  // namespace vaskoria
