#pragma once
// "DQ-I/O": the small, minimised window that serves the model's remote-control block. Its
// timer FastTimer1 (10 ms; the model's period once serving starts) runs the remote-control
// interpreter from the window's creation until it is asked to close.

#include <QMainWindow>

class QTimer;

namespace vaskoria {

class ScopeLinkServer;

class TFormx1 : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kFastTimerIntervalMs = 10;

    explicit TFormx1(QWidget* parent = nullptr);

    // The interpreter the timer runs; ticks do nothing until one is set.
    void setServer(ScopeLinkServer* server) { server_ = server; }

    QTimer* FastTimer1 = nullptr;
    void FastTimer1Timer();

  protected:
    // FormCloseQuery: stop serving and let the window close.
    void closeEvent(QCloseEvent* event) override;

  private:
    ScopeLinkServer* server_ = nullptr;
    bool serving_ = true;  // until the window is asked to close
};

}  // namespace vaskoria
