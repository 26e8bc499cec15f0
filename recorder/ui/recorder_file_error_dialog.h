#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vaskoria {

// "File Error": says why a recorder data file was not taken. It is modal to the recorder but
// does not hold up the caller.
class TForm5_rec : public QDialog {
    Q_OBJECT
  public:
    explicit TForm5_rec(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Close"

    void showMessage(const QString& text);
    void BitBtn1Click();
};

}  // namespace vaskoria
