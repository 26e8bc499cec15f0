#pragma once

#include <QDialog>

namespace vaskoria {

// "File Error": scope data-file reader and its error window.
class TForm5 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace vaskoria
