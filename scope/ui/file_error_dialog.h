#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vaskoria {

// "File Error": the window that reports a data file that cannot be used. Label1's text is
// replaced before the window is shown; "Close" closes it.
class TForm5 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm5(QWidget* parent = nullptr);

    // Shows `text` in Label1, modally.
    void showError(const QString& text);
    void BitBtn1Click() { close(); }

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Close"
};

}  // namespace vaskoria
