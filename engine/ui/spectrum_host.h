#pragma once
// The main window's side of the spectrum analyser: the "Oscilloscope" and "Spectrum
// Analyzer" buttons, the "Lin"/"Log" and zoom buttons in the "Freq. Range" box, the "FFT
// &Window" and "FFT &Options" menus and "Save FFT &Data...". It turns clicks into calls on the
// analyser (display/core), serves the analyser's requests to the screens and the window, and
// runs the spectrum chain after each capture.

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "display/core/spectrum_analyser.h"
#include "engine/core/acquisition.h"

class QAction;
class QGroupBox;
class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;

namespace vaskoria {

class ScopeEngine;
class ScopeScreen;

class SpectrumHost : public QObject, public SpectrumModeHost {
    Q_OBJECT
  public:
    // `window` is the main window.
    SpectrumHost(ScopeEngine& engine, QMainWindow* window);
    ~SpectrumHost() override;

    SpectrumAnalyser& analyser() { return *analyser_; }
    void setScreen(ScopeScreen* screen) { screen_ = screen; }
    // The big-screen window and its control panel, asked for when their captions change
    // (they are made after the main window; either may give null).
    std::function<QWidget*()> bigScreenSource;
    std::function<QWidget*()> controlPanelSource;
    // "Ch1 + Ch2" has been released; its handler returns to the plain channels.
    std::function<void()> mathOffHook;

    // The two mode buttons, placed in `layoutOwner`'s layout before `before` (or at its end).
    void buildModeButtons(QWidget* layoutOwner, QWidget* before);
    // The axis and zoom buttons, added under the span buttons of the "Freq. Range" box.
    void buildAxisButtons(QWidget* freqRangeBox);
    // Submenus of "FFT &Window" and "FFT &Options"; "Save FFT &Data..." pressed.
    void buildMenus(QAction* fftWindow, QAction* fftOptions, QAction* saveData);

    QToolButton* SpeedButton22 = nullptr;  // "Oscilloscope"
    QToolButton* fft1 = nullptr;           // "Spectrum Analyzer"
    QAction* SaveDataAs1 = nullptr;

    // File menu "Save FFT &Data...": the table, the save dialog, the file.
    void SaveDataAs1Click();
    // The check marks of both menus follow the state.
    void syncMenus();

    // SpectrumModeHost.
    void putsataanko() override;
    void poisto() override;
    void piirrot() override;
    void repaintScreens() override;
    void y_viivat() override;
    void kursorit() override;
    void tekstit() override;
    void tekstit_pois() override;
    void fft_viiva_on() override;
    void fft_viiva_off() override;
    void fft_kursorit() override;
    void kursoritaajuus() override;
    void kursoridb() override;
    void TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) override;
    void persistOff() override;
    void mathOff() override;
    void setAverageMenuEnabled(bool enabled) override;
    void setHistorySlidersEnabled(bool enabled) override;
    void setSpectrumItems(bool spectrum) override;
    void setCaptions(std::string_view main, std::string_view twins) override;
    bool densityMarkersChecked() const override;
    void showVectorAverageNote() override;

    // The spectrum chain after each capture.
    void spectrumCapture(bool continuous);

  private:
    QToolButton* modelButton(std::string_view name, QWidget* parent,
                             void (SpectrumAnalyser::*handler)());
    void syncButton(std::string_view name);
    QWidget* bigScreen() const { return bigScreenSource ? bigScreenSource() : nullptr; }
    QWidget* controlPanel() const { return controlPanelSource ? controlPanelSource() : nullptr; }

    ScopeEngine& engine_;
    QPointer<QMainWindow> window_;
    ScopeScreen* screen_ = nullptr;
    // The acquisition's view of this host: only the spectrum chain. The screen is a view of
    // its own, so the drawing routines above must not be called a second time per capture.
    struct CaptureHook final : AcquisitionView {
        SpectrumHost* host;
        explicit CaptureHook(SpectrumHost* h) : host(h) {}
        void spectrumCapture(bool continuous) override { host->spectrumCapture(continuous); }
    } captureHook_{this};
    std::unique_ptr<SpectrumAnalyser> analyser_;
    std::map<std::string, QToolButton*, std::less<>> buttons_;
    std::array<QAction*, 6> windowItems_{};
    std::array<QAction*, 3> optionItems_{};
    int listener_ = 0;
};

}  // namespace vaskoria
