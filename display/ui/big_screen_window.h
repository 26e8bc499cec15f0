#pragma once
// "Oscilloscope": the big-screen display window. It shows the big screen's image `Image10`
// under the horizontal position slider and the history slider, and the "please wait" panels
// of autoset and calibration while the main window is hidden (the device link puts its own
// "Loading, please wait..." panel on it). The window draws
// nothing itself: the big screen (display/render) draws, and the main window's routines
// decide what; the window hands its mouse, slider and close events to its owner's hooks.

#include <QMainWindow>
#include <functional>

class QFrame;
class QLabel;
class QScrollBar;

namespace vaskoria {

class BigScreenImage;

class TForm10 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm10(QWidget* parent = nullptr);
    ~TForm10() override;

    // The image shown as `Image10`; nullptr shows an empty screen.
    void showImage(const QImage* image);
    // The image changed: repaint it.
    void imageChanged();

    QFrame* Panel1 = nullptr;  // holds Image10
    QWidget* Image10 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;  // history slider
    QFrame* History = nullptr;         // "History" panel
    QFrame* Panel2 = nullptr;          // "AUTOSET - Please wait..."
    QFrame* Panel5 = nullptr;          // "Calibrating - Please wait..."
    QLabel* Label7 = nullptr;          // "0% Complete" on Panel5

    // The horizontal position slider: the front panel's twin of the main window's, placed
    // under the image (the control strip's panel view provides it).
    void placeScrollBar2(QScrollBar* slider);
    QScrollBar* ScrollBar2() const { return scrollBar2_; }

    // "History" panel: the history slider shows and the position slider shortens.
    void HistoryClick();

    enum class MouseButton { Left, Right, Other };
    // Set by the owner.
    std::function<void(MouseButton, int x, int y)> mouseDown;
    std::function<void(int x, int y)> mouseMove;
    std::function<void(MouseButton)> mouseUp;
    std::function<void(int position)> historyMoved;  // ScrollBar1Change
    std::function<void()> historyShown;              // after HistoryClick
    std::function<void()> closed;                    // FormClose: the program ends

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    BigScreenImage* image_ = nullptr;
    QScrollBar* scrollBar2_ = nullptr;
};

}  // namespace vaskoria
