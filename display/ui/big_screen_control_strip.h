#pragma once
// The big-screen control strip (titled with the main caption), a horizontal strip of 757 x 301
// under the big screen. It holds no state of its own: its front panel is a second view of the
// one front-panel control model, its buttons show the same controls as the main window's and
// press the same operations, and its menus carry the main window's items. The owner fills the
// strip (scope/ui) and keeps the hooks below.

#include <QMainWindow>
#include <functional>

class QHBoxLayout;
class QMenu;
class QToolButton;
class QPushButton;

namespace vaskoria {

class TForm11 : public QMainWindow {
    Q_OBJECT
  public:
    // The strip's designed inside size.
    static constexpr int kWidth = 757;
    static constexpr int kHeight = 301;

    explicit TForm11(QWidget* parent = nullptr);

    // The two rows of buttons over the front panel: the instruments and the window switch,
    // then the acquisition buttons. Each row is left-aligned.
    enum class ButtonRow { Instruments, Acquisition };
    void addButton(QWidget* button, ButtonRow row);
    QWidget* buttonsArea() const { return buttonsArea_; }
    // The place of the front panel.
    QWidget* panelArea() const { return panelArea_; }

    QMenu* File1 = nullptr;
    QMenu* Edit2 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Help1 = nullptr;

    QToolButton* GrSpeedButton1 = nullptr;  // "Normal Screen"

    std::function<void()> closed;  // FormClose: the program ends

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buttonsArea_ = nullptr;
    QHBoxLayout* instruments_ = nullptr;
    QHBoxLayout* acquisition_ = nullptr;
    QWidget* panelArea_ = nullptr;
};

}  // namespace vaskoria
