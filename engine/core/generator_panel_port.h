#pragma once
// The function-generator panel's operations, controls and variables that the oscilloscope side
// drives (the generator-block server, the scope window, settings snapshots). The generator panel
// implements this; the panel's inner working (synthesis, device protocol) belongs to the
// generator. Operations that need the panel are called only while GeneratorCreated() is true.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vaskoria {

class GeneratorPanelPort {
  public:
    // Buttons the server sets up or down (without a click) or clicks.
    enum class Button : uint8_t {
        Sine,           // SpeedButton10, click: SpeedButton10Click
        Square,         // SpeedButton11, click: SpeedButton11Click
        Triangle,       // SpeedButton12, click: SpeedButton12Click
        MoreFunctions,  // SpeedButton1 ("More Functions"); the server only sets it up
        Sweep,          // "Sweep" SpeedButton3 of the "More Functions" dialog,
                        // click: TBtnBottomDlg1_fgen.SpeedButton3Click
    };
    // Frequency-range buttons, by caption; pressing one runs its click handler.
    enum class FrequencyRange : uint8_t {
        R2M,    // SpeedButton2Click, "2M" (kHz)
        R100k,  // SpeedButton3Click, "100k" (kHz)
        R10k,   // SpeedButton4Click, "10k" (Hz)
        R1k,    // SpeedButton9Click, "1k" (Hz)
        R100,   // SpeedButton5Click, "100" (Hz)
        R10,    // SpeedButton6Click, "10" (Hz)
        R1,     // SpeedButton7Click, "1" (Hz)
        R0_1,   // SpeedButton8Click, "0.1" (mHz)
    };
    // Controls whose visibility the server sets.
    enum class Control : uint8_t {
        FilterOnButton,   // "Filter On", SpeedButton34
        FrequencySlider,  // TrackBar1
        DutySlider,       // TrackBar4
        SweepPanel,       // Panel6
    };

    virtual ~GeneratorPanelPort() = default;

    virtual bool GeneratorCreated() const = 0;
    // SequenceLibFile: the library waveform file that file3_count loads.
    virtual void setSequenceLibFile(const std::string& path) = 0;

    virtual void setButtonDown(Button button, bool down) = 0;
    virtual void clickButton(Button button) = 0;
    virtual void pressRange(FrequencyRange range) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    // Writes a text on the frequency read-out Image5 at (x, y).
    virtual void writePreview(int x, int y, std::string_view text) = 0;
    // The sweep edits Edit3 (start frequency), Edit4 (stop frequency), Edit9 (sweep time).
    virtual void setSweepEdits(const std::string& start, const std::string& stop,
                               const std::string& time) = 0;

    virtual void setGenOutputOff(bool off) = 0;
    virtual void setGenWaveform(int32_t waveform) = 0;  // 1..3, 6 sweep, 7 library file
    virtual void setGenNoiseOrSweep(bool on) = 0;
    virtual void setGenFilterOn(bool on) = 0;

    struct SetFg {
        double frequency;  // in the unit of the selected range
        double offset;     // volts
        double amplitude;  // volts peak to peak
    };
    // Stores the values (the frequency held in the selected range); sends nothing.
    virtual void set_fg(const SetFg& values) = 0;
    virtual void Disable() = 0;          // output off
    virtual void StartSweepClick() = 0;  // "Start Sweep" from the sweep edits
    virtual void Timer8Timer() = 0;      // applies the present settings
    virtual bool file3_count() = 0;      // loads SequenceLibFile; false when it cannot be opened

    // The scope window's part.
    enum class MenuItem : uint8_t { BodePlot1, HideOscilloscope1 };
    virtual void startup() = 0;  // first connection, right after creation
    virtual void laske() = 0;    // synthesis and upload; GenBusy is set until it ends
    virtual bool GenBusy() const = 0;
    virtual void TrackBar2Change(int position) = 0;      // offset slider, 0..255
    virtual void TrackBar4Change(int position) = 0;      // duty-cycle slider, 0..1000
    virtual int trackBarPosition(char which) const = 0;  // '1', '2', '3' or '4'
    virtual bool buttonDown(Button button) const = 0;
    virtual void Calibrate1Click() = 0;  // "&Fine Tune..."
    virtual void setMenuItemEnabled(MenuItem item, bool enabled) = 0;
    virtual void closePanel() = 0;  // the panel's close, as its window's close box

    // The circuit analyser's part. An implementation without it fails loudly when called.
    enum class Readout : uint8_t { Large, Small };  // Image5 (with GenFreqDisplayOn), Image9
    virtual void sine_count() { missing("sine_count"); }
    virtual void dcn_count() { missing("dcn_count"); }  // "+DC" shape
    virtual void dcp_count() { missing("dcp_count"); }  // "-DC" shape
    // The frequency slider set to 0, then the range button pressed (which applies).
    virtual void pressRangeFromZero(FrequencyRange) { missing("pressRangeFromZero"); }
    virtual void setGenFrequency(double) { missing("setGenFrequency"); }  // GenFrequency[0]
    virtual double GenAmplitudeVpp() const {
        missing("GenAmplitudeVpp");
        return 0;
    }
    virtual void showReadout(Readout, bool) { missing("showReadout"); }

  private:
    [[noreturn]] static void missing(const char* name) {
        throw std::logic_error(std::string("GeneratorPanelPort::") + name + " is not connected");
    }
};

}  // namespace vaskoria
