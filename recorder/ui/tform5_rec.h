#pragma once

#include <QDialog>

namespace vaskoria {

// "File Error": recorder data-file reader.
class TForm5_rec : public QDialog {
    Q_OBJECT
  public:
    explicit TForm5_rec(QWidget* parent = nullptr);
};

}  // namespace vaskoria
