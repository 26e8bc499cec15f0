#pragma once

#include <QDialog>
#include <functional>

class QProgressBar;

namespace vaskoria {

// "Extended calibration time": the wait before a calibration on a newly installed instrument.
// Acquisition moves its progress bar; closing it ends the wait.
class TForm9 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm9(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;  // 0..150
    // The wait's start where a build's window starts Run itself (from its own timer); unset:
    // the window is shown and Run pressed at once.
    std::function<void()> onStart;
    // FormClose: the wait is over.
    std::function<void()> onClose;

  protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace vaskoria
