#pragma once
// The main window's menu items that more than one part of the window addresses: the Math
// menu's items and the View menu's marker and read-out items, each with its object name and
// caption, written once for the menus that carry them, the spectrum mode that enables them and
// the start-up. Also every action of a window's menus.

#include <QList>
#include <array>
#include <string_view>

#include "engine/core/control_ids.h"

class QAction;
class QMenuBar;

namespace vaskoria {

struct MenuItemName {
    control::Id name;
    std::string_view caption;
};

inline constexpr std::array<MenuItemName, 5> kMathMenuItems{{
    {control::kSumItem, "CH1+CH2"},
    {control::kDiffItem, "CH1-CH2"},
    {control::kXyItem, "XY Plot"},
    {control::kInvertCh1Item, "Invert CH1"},
    {control::kInvertCh2Item, "Invert CH2"},
}};

// The oscilloscope's View items, which the spectrum mode disables.
inline constexpr MenuItemName kDsoMarkersMenuItem{control::kMarkersItem, "&Markers (DSO) "};
inline constexpr MenuItemName kRmsMenuItem{control::kRmsItem, "&RMS Value"};
inline constexpr MenuItemName kDbmMenuItem{control::kDbmItem, "&dBm Value"};

// The spectrum's marker items, which only the spectrum mode enables: "f && V", "f && dV" and
// the spectral density.
inline constexpr std::array<MenuItemName, 3> kFftMarkerMenuItems{{
    {control::kFftMarkersItem, "M&arkers (FFT)  f && V"},
    {control::kFftDifferenceMarkersItem, "Ma&rkers (FFT)  f && dV"},
    {"MarkersFFTSpectralDensity1", "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)"},
}};

// Buttons of the main window that the big screen's control strip carries again ("Oscilloscope"
// and "Spectrum Analyzer" take theirs from the control model).
inline constexpr MenuItemName kRunButtonItem{control::kRun, "Run"};
inline constexpr MenuItemName kSingleButtonItem{control::kSingle, "Single"};
inline constexpr MenuItemName kPersistButtonItem{control::kPersist, "Persist"};
inline constexpr MenuItemName kGeneratorButtonItem{control::kFunctionGenerator,
                                                   "Function Generator"};
inline constexpr MenuItemName kAnalyzerButtonItem{control::kCircuitAnalyzer, "Circuit Analyzer"};
inline constexpr MenuItemName kRecorderButtonItem{control::kTransientRecorder,
                                                  "Transient Recorder"};

// Every action of a menu bar, submenus included; none without one.
QList<QAction*> menuBarActions(const QMenuBar* bar);

}  // namespace vaskoria
