#pragma once
// The main window's side of Run and Single acquisition: the Run and Single buttons, the four
// timers (FastTimer1 and FastTimer2 at 20 ms, Timer2 at 1 s, Timer4 for demo pacing), the
// "Average" menu and "Clear Display on Run/Single Click". The timers only forward their ticks
// to the acquisition in engine/core and follow the timer flags it sets.

#include <QObject>
#include <array>

#include "engine/core/acquisition.h"

class QAction;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;

namespace vaskoria {

class PanelControls;
struct ScopeState;

class AcquisitionHost : public QObject, public AcquisitionPort {
    Q_OBJECT
  public:
    AcquisitionHost(Acquisition& acquisition, ScopeState& state, PanelControls& controls,
                    QWidget* window);
    ~AcquisitionHost() override;

    // The two toggle buttons, shown in `area`.
    void buildButtons(QWidget* area);
    // Options > "Average..." and View > "Clear Display on Run/Single Click".
    void buildMenus(QMenu* options, QMenu* view);

    QToolButton* SpeedButtonRun = nullptr;
    QToolButton* SpeedButtonSingle = nullptr;
    QTimer* FastTimer1 = nullptr;
    QTimer* FastTimer2 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer4 = nullptr;
    QAction* ClearDisplayonRunSingleClick1 = nullptr;

    // Presses Run or Single as a click would (sets the control, calls the handler).
    void pressRun(bool down);
    void pressSingle(bool down);
    // The Average menu's check marks follow the state.
    void syncAverageMenu();

    void timersChanged() override;

  private:
    void syncButton(std::string_view name);

    Acquisition& acquisition_;
    ScopeState& state_;
    PanelControls& controls_;
    std::array<QAction*, 8> averageItems_{};
    int listener_ = 0;
};

}  // namespace vaskoria
