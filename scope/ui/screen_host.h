#pragma once
// The main window's side of the oscilloscope screen: the widget that shows `Image1`, the
// "Persist" and math-mode buttons under it, the View items "Bright Grid", "Dot Join" and the
// three persistence modes, Options "Colors..." and "Persistence Options...", and the Math
// menu. The screen itself (display/render) serves the front panel and the acquisition as
// their view and the core as its screen port; this host makes it, connects it and forwards
// clicks to the core's handlers.

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;

namespace vaskoria {

class ScopeCore;
class ScopeScreen;
struct ScreenColors;
class ScreenWidget;
class TBtnBottomDlg2;
class TOKRightDlg;
struct ScopeWindows;

class ScreenHost : public QObject {
    Q_OBJECT
  public:
    // `window` is the main window; the dialogs are taken from `windows` when first needed.
    ScreenHost(ScopeCore& core, ScopeWindows& windows, QWidget* window);
    ~ScreenHost() override;

    ScopeScreen& screen() { return *screen_; }

    // The image and, under it, "Persist" and the math-mode button.
    void buildWidgets(QWidget* screenArea);
    void buildMenus(QMenuBar* bar, QMenu* options, QMenu* view);
    void buildMathMenu(QMenuBar* bar);

    ScreenWidget* Image1 = nullptr;
    QToolButton* SpeedButton23 = nullptr;  // "Persist"
    QToolButton* SpeedButton21 = nullptr;  // the chosen math mode
    QAction* BrightGrid1 = nullptr;
    QAction* DotJoin1 = nullptr;
    QAction* NormalPersistence1 = nullptr;
    QAction* PersistencewithIntensityGrading1 = nullptr;
    QAction* VariablePersistence1 = nullptr;
    QAction* Colors1 = nullptr;
    QAction* PersistencewithIntensityGrading2 = nullptr;  // Options "Persistence Options..."
    QMenu* Math1 = nullptr;
    // View items of the markers and read-outs.
    QAction* Markers1 = nullptr;                    // "&Markers (DSO) "
    QAction* MarkersFFT1 = nullptr;                 // "M&arkers (FFT)  f && V"
    QAction* MarkersFFTdBf1 = nullptr;              // "Ma&rkers (FFT)  f && dV"
    QAction* MarkersFFTSpectralDensity1 = nullptr;  // "... Spectral Density  dBV/sqrt(Hz)"
    QAction* RMSCalculation1 = nullptr;             // "&RMS Value"
    QAction* dBmValue1 = nullptr;                   // "&dBm Value"

    // Handlers.
    void SpeedButton23Click();
    void SpeedButton21Click();
    void Colors1Click();
    void PersistencewithIntensityGrading2Click();  // shows the options dialog
    // A model's own colour dialog in place of the master's: it edits the colours it is given
    // and puts the background back when the user did not accept.
    std::function<void(ScreenColors&)> colourDialog;

    // Start-up steps served by the screen.
    void drawGrid();
    void drawScreenText(std::string_view text, int x, int y, uint32_t colour);
    void redraw();
    void applyPersistenceEdits();
    void setPersistenceHighColorEdit();
    void selectPersistenceRadios();
    void applyPersistenceMenuChecks();

  protected:
    // Mouse presses, moves and releases on Image1 drag the markers.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TOKRightDlg* optionsDialog();
    void syncControl(std::string_view name);
    void syncMenus();

    ScopeCore& core_;
    ScopeWindows& windows_;
    QWidget* window_;
    std::unique_ptr<ScopeScreen> screen_;
    std::array<QAction*, 5> mathItems_{};
    int listener_ = 0;
};

}  // namespace vaskoria
