#pragma once
// The widget of the recorder screen `Image1`: it shows the screen's image, or the live overlay
// while a recording runs, and passes the mouse on.

#include <QWidget>
#include <functional>

namespace vaskoria::recorder {

class RecorderScreen;

class RecorderScreenWidget : public QWidget {
    Q_OBJECT
  public:
    explicit RecorderScreenWidget(QWidget* parent = nullptr);

    void setScreen(RecorderScreen* screen);
    void imageChanged() { update(); }

    std::function<void(int x, int y)> leftDown;
    std::function<void(int x, int y)> moved;
    std::function<void()> leftUp;
    std::function<void(int x, int y)> rightDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    RecorderScreen* screen_ = nullptr;
};

}  // namespace vaskoria::recorder
