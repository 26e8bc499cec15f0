#pragma once

#include <QDialog>

namespace vaskoria {

// "Function generator": generator About box.
class TAboutBox_fgen : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox_fgen(QWidget* parent = nullptr);
};

}  // namespace vaskoria
