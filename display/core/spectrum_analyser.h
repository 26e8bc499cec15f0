#pragma once
// The main window as a spectrum analyser. "Spectrum Analyzer" (fft1) turns the window into
// the analyser and "Oscilloscope" (SpeedButton22) back; each mode keeps its own choices while
// the other is shown. Here are the two switches, the frequency axis ("Lin", "Log") and zoom
// buttons, the "FFT &Window" and "FFT &Options" menus, the per-capture spectrum chain, the
// frequency estimate the measurements ask for and the spectrum data table of "Save FFT
// &Data...". The span buttons are the front panel's (they share the time/div handlers).
//
// The buttons live in the front panel's control model (the big-screen control panel shows the
// same model). What the switches ask of the screens and the window goes through
// SpectrumPort; every routine of it may be left out by a headless caller.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/core/fft_engine.h"
#include "engine/core/capture_frame.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"

namespace vaskoria {

struct ModelProfile;
struct ScopeState;

// Control names of the spectrum analyser in the front panel's control model.
namespace spectrum_control {
inline constexpr std::string_view kOscilloscope = control::kOscilloscope;
inline constexpr std::string_view kSpectrumAnalyzer = control::kSpectrumAnalyzer;
inline constexpr std::string_view kLin = control::kLinearAxis;
inline constexpr std::string_view kLog = control::kLogAxis;
inline constexpr std::array<std::string_view, 4> kZoom = control::kZoom;
inline constexpr std::array<std::string_view, 4> kZoomCaptions{"x1", "x2", "x4", "x8"};
// Speed-button groups (the front panel's own groups are below 50).
inline constexpr int kModeGroup = 50;
inline constexpr int kAxisGroup = 51;
inline constexpr int kZoomGroup = 52;
}  // namespace spectrum_control

// Display samples per two-pixel column for each zoom button (x1, x2, x4, x8).
inline constexpr std::array<int32_t, 4> kLinearZoomSteps{16, 8, 4, 2};
inline constexpr std::array<int32_t, 4> kLogZoomSteps{10, 5, 3, 2};
// Columns of the spectrum trace across the graticule.
inline constexpr int kSpectrumColumns = 325;
// Draw counts of the two axes.
inline constexpr int32_t kLinearDrawSamples = 4096;

// The zoom step kept across an axis change (x4 is 4 on the linear axis and 3 on the
// logarithmic one); other values stay.
int32_t zoomStepOnLogAxis(int32_t linearStep);
int32_t zoomStepOnLinearAxis(int32_t logStep);

// The range offset in dB of "Save FFT &Data..." by volts/div code (0 for a code outside the
// table): 0 dB at 0.5 V/div.
double spectrumRangeOffsetDb(const ModelProfile& profile, uint8_t voltsDivCode);

// "Vector Average" switched on while the trigger is off: the note's four lines.
inline constexpr std::array<std::string_view, 4> kVectorAverageNote{
    "Vector Averaging mode:", "- Triggering must ne set ON.",
    "- Vector Averaging eliminates random and uncorrelated noise from synchronous signals.",
    "- The signal of interest must be both periodic and phase synchronous with the trigger."};

enum class FftOption : uint8_t { Maximum, RmsAverage, VectorAverage };

// What the switches ask of the screens (the main screen and, while shown, the big screen) and
// of the rest of the window.
class SpectrumPort {
  public:
    virtual ~SpectrumPort() = default;
    // Screen routines, named as the screens name them.
    virtual void putsataanko() {}
    virtual void poisto() {}
    virtual void piirrot() {}
    virtual void repaintScreens() {}
    virtual void y_viivat() {}
    virtual void kursorit() {}
    virtual void tekstit() {}
    virtual void tekstit_pois() {}
    virtual void fft_viiva_on() {}
    virtual void fft_viiva_off() {}
    virtual void fft_kursorit() {}
    virtual void kursoritaajuus() {}
    virtual void kursoridb() {}
    virtual void TulostaTeksti(std::string_view /*text*/, int /*x*/, int /*y*/, ScreenColor) {}
    // The big screen converts its own frequency marker after the main one.
    virtual void bigScreenMarkerToAxis(bool /*logarithmic*/) {}

    // The rest of the window.
    virtual void mathOff() {}     // "Ch1 + Ch2" up in both windows and its handler run
    virtual void persistOff() {}  // "Persist" up and its handler run
    virtual void setAverageMenuEnabled(bool) {}
    virtual void setHistorySlidersEnabled(bool) {}
    // The menu items that differ between the modes: "&RMS Value", "&dBm Value", "XY Plot",
    // "CH1+CH2", "CH1-CH2", "Invert CH2", "Invert CH1", "&Markers (DSO) " on the scope side,
    // the three "Markers (FFT)" items on the spectrum side, in both windows.
    virtual void setSpectrumItems(bool /*spectrum*/) {}
    // Captions of the main window and of the big-screen window and control panel.
    virtual void setCaptions(std::string_view /*main*/, std::string_view /*twins*/) {}
    // The scope data file shown, with its folder ("" when none).
    virtual std::string loadedFileName() const { return {}; }
    // View "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)" carries its check mark.
    virtual bool densityMarkersChecked() const { return false; }
    virtual void showVectorAverageNote() {}
};

class SpectrumAnalyser {
  public:
    // `captureFrame` is the frame on screen, `spectrumFrame` the spectrum input frame the
    // capture path fills while the analyser is shown. Defines the analyser's controls in the
    // panel's model.
    SpectrumAnalyser(ScopeState& state, FrontPanel& panel, CaptureFrame& captureFrame,
                     CaptureFrame& spectrumFrame);
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    void setHost(SpectrumPort& host) { host_ = &host; }
    FftEngine& engine() { return engine_; }
    const FftEngine& engine() const { return engine_; }

    // The channel the spectrum is computed for: 1 (CH1) when Ch1On is set, else 2.
    int channel() const;

    // `FFT` of the channel's spectrum input, followed by `LinToLog` on the logarithmic axis.
    void FFT();
    // After a capture read in spectrum mode: Run (`continuous`) runs the whole chain with the
    // RMS average, the logarithmic mapping and the peak hold and clears FftRefresh; Single
    // only transforms and maps.
    void spectrumCapture(bool continuous);
    // The spectrum on screen was taken at the current time base (a span pressed again while
    // stopped redraws it; another span leaves the screen for the next capture).
    bool spectrumOfCurrentTimeBase() const;

    // --- Mode switches -------------------------------------------------------------------
    void fft1Click();           // "Spectrum Analyzer"
    void SpeedButton22Click();  // "Oscilloscope"
    void SpeedButtonLogClick();
    void SpeedButtonLinClick();
    void zoomClick(int button);  // 0..3 for x1, x2, x4, x8
    void SpeedButtonZoom1Click() { zoomClick(0); }
    void SpeedButtonZoom2Click() { zoomClick(1); }
    void SpeedButtonZoom4Click() { zoomClick(2); }
    void SpeedButtonZoom8Click() { zoomClick(3); }

    // --- "FFT &Window" -------------------------------------------------------------------
    void selectWindow(FftWindowKind kind);
    void Rectangle1Click() { selectWindow(FftWindowKind::Rectangle); }
    void Bartlett1Click() { selectWindow(FftWindowKind::Bartlett); }
    void Hamming1Click() { selectWindow(FftWindowKind::Hamming); }
    void Hanning1Click() { selectWindow(FftWindowKind::Hanning); }
    void Blackman1Click() { selectWindow(FftWindowKind::Blackman); }
    void FlatTop1Click() { selectWindow(FftWindowKind::FlatTop); }

    // --- "FFT &Options": each toggles its own item and clears the two others --------------
    void toggleOption(FftOption option);
    bool optionChecked(FftOption option) const;
    void Maximum1Click() { toggleOption(FftOption::Maximum); }
    void Average1Click() { toggleOption(FftOption::RmsAverage); }
    void VectorAverage1Click() { toggleOption(FftOption::VectorAverage); }

    // `FFT_freq`: the fractional bin of the strongest component of a channel (1 = CH1, any
    // other value CH2), from the spectrum input in spectrum mode and the capture frame
    // otherwise; nothing when no component rises above level 0.
    std::optional<double> FFT_freq(int channel);

    // `BitBtn1Click`: the spectrum data table, one row per two-pixel column of the trace on
    // screen (header first); empty outside spectrum mode.
    std::vector<std::string> BitBtn1Click() const;

  private:
    void enterSpectrum();
    void leaveSpectrum();
    void showChannelTexts(bool ch1, bool on);
    void applyDownButton(int group, bool skipEquivalentTime);
    void setScrollBar(int minimum, int maximum, int position);
    void setPersistOff();

    ScopeState& state_;
    FrontPanel& panel_;
    CaptureFrame& captureFrame_;
    CaptureFrame& spectrumFrame_;
    FftEngine engine_;
    std::vector<uint16_t> savedScopeTrace_;  // SavedScopeTrace
    int32_t acquiredTimeDiv10ns_ = 0;        // AcquiredTimeDiv10ns: time base of the last capture
    SpectrumPort defaultHost_;
    SpectrumPort* host_ = &defaultHost_;
};

// Writes the table lines with CR LF line ends; false when the file cannot be written.
bool writeSpectrumDataFile(const std::filesystem::path& file,
                           const std::vector<std::string>& lines);

}  // namespace vaskoria
