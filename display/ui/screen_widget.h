#pragma once
// The widget of the main screen `Image1`: it only shows the screen's image, at its own size.

#include <QImage>
#include <QWidget>

namespace vaskoria {

class ScreenWidget : public QWidget {
    Q_OBJECT
  public:
    ScreenWidget(const QImage& image, QWidget* parent = nullptr);

    // The image changed: show it at the next paint.
    void imageChanged() { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const QImage& image_;
};

}  // namespace vaskoria
