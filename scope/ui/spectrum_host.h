#pragma once
// The main window's side of the spectrum analyser: the "Oscilloscope" and "Spectrum
// Analyzer" buttons, the "Lin"/"Log" and zoom buttons in the "Freq. Range" box, the "FFT
// &Window" and "FFT &Options" menus and "Save FFT &Data...". It turns clicks into calls on the
// core's analyser and serves the window items the analyser's switches change (the main window
// hands them on through its window port).

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/core/spectrum_analyser.h"

class QAction;
class QGroupBox;
class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;

namespace vaskoria {

class ScopeCore;

class SpectrumHost : public QObject {
    Q_OBJECT
  public:
    // `window` is the main window.
    SpectrumHost(ScopeCore& core, QMainWindow* window);
    ~SpectrumHost() override;

    SpectrumAnalyser& analyser();
    // The big-screen window and its control panel, asked for when their captions change
    // (they are made after the main window; either may give null).
    std::function<QWidget*()> bigScreenSource;
    std::function<QWidget*()> controlPanelSource;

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
    // The tick of an "FFT &Options" item by name ("Maximum1", "Average1", "VectorAverage1"):
    // the analyser's own state; nothing for another name.
    std::optional<bool> optionChecked(std::string_view itemName);

    // The window items the analyser's switches change.
    void setAverageMenuEnabled(bool enabled);
    void setHistorySlidersEnabled(bool enabled);
    void setSpectrumItems(bool spectrum);
    void setCaptions(std::string_view main, std::string_view twins);
    bool densityMarkersChecked() const;
    void showVectorAverageNote();

  private:
    QToolButton* modelButton(std::string_view name, QWidget* parent,
                             void (SpectrumAnalyser::*handler)());
    void syncButton(std::string_view name);
    QWidget* bigScreen() const { return bigScreenSource ? bigScreenSource() : nullptr; }
    QWidget* controlPanel() const { return controlPanelSource ? controlPanelSource() : nullptr; }

    ScopeCore& core_;
    QPointer<QMainWindow> window_;
    // A control may have a button on the main window and one on the big screen's strip.
    std::multimap<std::string, QToolButton*, std::less<>> buttons_;
    std::array<QAction*, 6> windowItems_{};
    std::array<QAction*, 3> optionItems_{};
    int listener_ = 0;
};

}  // namespace vaskoria
