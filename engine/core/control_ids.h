#pragma once
// The names of the oscilloscope main window's controls that every model has and that the
// handlers and the windows address in the panel's control model (PanelControls), each once.
// The names come from another layout and do not match the captions; the constant names say
// what the control is. The model's own buttons (volts/div, time/div, span, probes, coupling,
// the trigger's On/Off, source and edge) are in its profile: they are reached by range code,
// row id or action (PanelControls::nameOf). A name that is neither here nor in the profile is
// no control: the control model refuses it.

#include <array>
#include <string_view>

namespace vaskoria::control {

using Id = std::string_view;

// Trigger.
inline constexpr Id kTriggerLevel = "TrackBar3";
inline constexpr Id kTriggerPoint = "SpeedButton24";  // back to the trigger point
inline constexpr Id kStatusLabel = "Label3";          // trigger and acquisition status
inline constexpr Id kTriggerPanel = "Panel2";
inline constexpr Id kTriggerTabs = "TabControl1";  // "Trigger" / "Delay"
inline constexpr Id kOnOffLabel = "Label4";
inline constexpr Id kSourceLabel = "Label42";
inline constexpr Id kEdgeLabel = "Label43";

// The Delay tab.
inline constexpr Id kHoldoffLabel = "Label8";
inline constexpr Id kHoldoffCheck = "CheckBox1";
inline constexpr Id kHoldoffEdit = "Edit1";
inline constexpr Id kHoldoffUnit = "Label13";
inline constexpr Id kDelayLabel = "Label9";
inline constexpr Id kDelayCheck = "CheckBox2";
inline constexpr Id kDelayEdit = "Edit3";
inline constexpr Id kDelayUnit = "Label18";
inline constexpr Id kEventsLabel = "Label12";
inline constexpr Id kEventsCheck = "CheckBox3";
inline constexpr Id kEventsEdit = "Edit4";
inline constexpr Id kEventsUnit = "Label19";

// Channels and positions.
inline constexpr Id kCh1Position = "TrackBar1";
inline constexpr Id kCh2Position = "TrackBar2";
inline constexpr Id kCh1On = "CH1on";
inline constexpr Id kCh2On = "CH2on";
inline constexpr Id kCh1Off = "SpeedButtonCh1";  // "OFF"
inline constexpr Id kCh2Off = "SpeedButtonCh2";
inline constexpr Id kCh1Label = "LabelCh1";
inline constexpr Id kCh2Label = "LabelCh2";

// Time/div box.
inline constexpr Id kTimeDivBox = "Time_div";
inline constexpr Id kFreqRangeBox = "Freq_Range";
inline constexpr Id kLinearInterpolation = "SpeedButton005us";  // "S/L"
inline constexpr Id kHorizontalPosition = "ScrollBar2";

// Display options of the panel.
inline constexpr Id kLogicAnalyzer = "Digi";
inline constexpr Id kInvertX = "CheckBox4";  // "-X"
inline constexpr Id kInvertY = "CheckBox5";  // "-Y"
inline constexpr Id kNoiseReject = "HFReject1";

// Acquisition and the rest of the main window.
inline constexpr Id kRun = "SpeedButtonRun";
inline constexpr Id kSingle = "SpeedButtonSingle";
inline constexpr Id kHistory = "ScrollBar1";
inline constexpr Id kPersist = "SpeedButton23";  // "Persist"
inline constexpr Id kMath = "SpeedButton21";     // "Ch1 + Ch2", hidden while no math trace
inline constexpr Id kAutoset1 = "Autoset1";
inline constexpr Id kAutoset2 = "Autoset2";
inline constexpr Id kFunctionGenerator = "SpeedButton25";
inline constexpr Id kCircuitAnalyzer = "SpeedButton26";
inline constexpr Id kTransientRecorder = "SpeedButton27";

// The spectrum analyser's buttons.
inline constexpr Id kOscilloscope = "SpeedButton22";
inline constexpr Id kSpectrumAnalyzer = "fft1";
inline constexpr Id kLinearAxis = "SpeedButtonLin";
inline constexpr Id kLogAxis = "SpeedButtonLog";
inline constexpr std::array<Id, 4> kZoom{"SpeedButtonZoom1", "SpeedButtonZoom2", "SpeedButtonZoom4",
                                         "SpeedButtonZoom8"};

// Menu items that the handlers tick, enable or test.
inline constexpr Id kSumItem = "CH1CH21";
inline constexpr Id kDiffItem = "CH1CH22";
inline constexpr Id kXyItem = "XYplot1";
inline constexpr Id kInvertCh1Item = "InvertCH11";
inline constexpr Id kInvertCh2Item = "InvertCH21";
inline constexpr Id kMarkersItem = "Markers1";                     // "&Markers (DSO) "
inline constexpr Id kFftMarkersItem = "MarkersFFT1";               // "M&arkers (FFT)  f && V"
inline constexpr Id kFftDifferenceMarkersItem = "MarkersFFTdBf1";  // "Ma&rkers (FFT)  f && dV"
inline constexpr Id kRmsItem = "RMSCalculation1";                  // "&RMS Value"
inline constexpr Id kDbmItem = "dBmValue1";                        // "&dBm Value"
inline constexpr Id kSampleRateItem = "SampleRate1";               // "&Sample Rate"
inline constexpr Id kDotJoinItem = "DotJoin1";                     // "Dot &Join"
inline constexpr Id kMaximumItem = "Maximum1";
inline constexpr Id kRmsAverageItem = "Average1";
inline constexpr Id kVectorAverageItem = "VectorAverage1";

}  // namespace vaskoria::control
