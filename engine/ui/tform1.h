#pragma once
// The oscilloscope main window: the screen, the front panel, the Run/Single buttons, the
// instrument buttons and the menus. It shows the engine's state and turns clicks into calls on
// engine/core; it owns no model state of its own.

#include <QMainWindow>

class QAction;
class QGridLayout;
class QMenu;
class QTimer;
class QToolButton;

namespace vaskoria {

class ScopeEngine;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(ScopeEngine& engine, QWidget* parent = nullptr);
    ~TForm1() override;

    ScopeEngine& engine() { return engine_; }

    // Layout places. The screen (the 672 x 299 image `Image1`) goes into screenArea, the front
    // panel's controls into panelArea, the Run/Single buttons into runButtonsArea. Each area
    // is filled by its build function below, which lives in its own source file.
    QWidget* screenArea() const { return screenArea_; }
    QWidget* panelArea() const { return panelArea_; }
    QWidget* runButtonsArea() const { return runButtonsArea_; }

    // Menus; other features add their items to these.
    QMenu* File1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Help1 = nullptr;

    // Items the start-up, close and menu-enabling handlers use.
    QAction* ExittoMenu1 = nullptr;     // "Exit to Menu"
    QAction* CalibrateExit1 = nullptr;  // "&Calibrate && Exit"
    QAction* SaveDSOData1 = nullptr;    // "Save DSO D&ata..."
    QAction* SaveDataAs1 = nullptr;     // "Save FFT &Data..."
    QAction* FFTWindow1 = nullptr;      // "FFT &Window"
    QAction* FFTOptions1 = nullptr;     // "FFT &Options"
    QAction* SampleRate1 = nullptr;     // "&Sample Rate"
    QAction* MoreData1 = nullptr;       // "&Waveform Parameters..."

    // Instrument buttons.
    QToolButton* SpeedButton25 = nullptr;  // "Function Generator"
    QToolButton* SpeedButton26 = nullptr;  // "Circuit Analyzer"
    QToolButton* SpeedButton27 = nullptr;  // "Transient Recorder"

    // Start-up and close timers: Timer3 runs the two-tick start-up, Timer1 retries a refused
    // close.
    QTimer* Timer3 = nullptr;
    QTimer* Timer1 = nullptr;

  private:
    void buildLayout();
    void buildMenus();
    void buildInstrumentButtons();
    // Filled by the display (tform1_screen.cpp), the front panel (tform1_panel.cpp) and the
    // acquisition (tform1_acquisition.cpp).
    void buildScreen();
    void buildPanel();
    void buildRunButtons();

    ScopeEngine& engine_;
    QWidget* screenArea_ = nullptr;
    QWidget* panelArea_ = nullptr;
    QWidget* runButtonsArea_ = nullptr;
    QWidget* instrumentButtonsArea_ = nullptr;
};

}  // namespace vaskoria
