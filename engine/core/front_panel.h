#pragma once
// The oscilloscope's front panel: every panel handler of the main window, built once. The main
// window's controls, the big-screen control panel, the remote-control server, the data-file
// loader, the settings recall, calibration and autoset all press these handlers exactly as a
// click would. A handler changes the model state and the panel's control model, applies the
// settings to the device and tells the views; views never call a handler back.
//
// Every caller presses a control by its id (control_ids.h, or a button of the profile): press()
// clicks it, move() drags a slider or tab, enter() types into an edit. Each sets the control as
// the user's action would and runs the control's action (PanelAction) directly. A press by
// range code, row id or action reaches its handler without going through a name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/control_ids.h"
#include "engine/core/model_profile.h"
#include "engine/core/panel_controls.h"

namespace vaskoria {

class EventPump;
class ScopeDevice;
struct ScopeState;

// Colours of the screen texts, resolved by the display.
enum class ScreenColor : uint8_t { Background, Ch1, Ch2, Math1, Math2, TimeMarker };

// Pen of the trigger markers: the source's trace pen (CH1, CH2) or Math1XorPen (EXT).
enum class TriggerPen : uint8_t { Ch1, Ch2, Ext };
// The pen of a trigger source (AcquisitionPanelState::TriggerSource).
TriggerPen triggerPenOf(uint8_t triggerSource);

// A screen that shows the oscilloscope (the main screen and, while shown, the big screen). The
// routines keep their names; each is a drawing step the panel handlers ask for in order.
class FrontPanelScreenPort {
  public:
    virtual ~FrontPanelScreenPort() = default;
    virtual void putsataanko() {}                   // clear and redraw the screen when dirty
    virtual void poisto() {}                        // erase the traces
    virtual void piirrot() {}                       // draw the traces
    virtual void piirra(int /*channel 1 or 2*/) {}  // draw or erase one channel's trace
    virtual void TulostaTeksti(std::string_view /*text*/, int /*x*/, int /*y*/, ScreenColor) {}
    virtual void t_viiva(TriggerPen) {}  // trigger-level marker (second call erases)
    virtual void viiva(TriggerPen) {}    // trigger-point marker (second call erases)
    virtual void y1_viiva() {}           // CH1 ground marker (second call erases)
    virtual void y2_viiva() {}
    virtual void y_viivat() {}       // both ground markers
    virtual void kursorit() {}       // time/volt markers (second call erases)
    virtual void kursorivoltit() {}  // voltage-marker read-out
    virtual void kursoriaika() {}    // time-marker read-out
    virtual void kursoridb() {}      // spectrum level read-out
    virtual void fft_kursorit() {}
    virtual void fft_viiva_on() {}
    virtual void fft_viiva_off() {}
    virtual void rms_out() {}
    virtual void f_alue() {}          // spectrum frequency axis for the span
    virtual void kursoritaajuus() {}  // spectrum frequency read-out
    virtual void invalidate() {}      // show the image again
    virtual void wipeRmsReadout() {}  // asetus: the RMS read-out while hidden
    virtual void wipeDbmReadout() {}
    virtual void note() {}  // re-place an annotation text on the screen
};

// Services of the rest of the program that the panel handlers call. Every one is for the
// window to serve: a window that leaves one out does not build.
class FrontPanelServicePort {
  public:
    virtual ~FrontPanelServicePort() = default;
    virtual void tee_demo() = 0;  // demo waveforms follow the new settings
    virtual void setTimer6(bool enabled, std::chrono::milliseconds interval) = 0;
    virtual void setTriggerWaitTimer(bool enabled) = 0;  // Timer2, counter zeroed
    virtual void showProbeWarning() = 0;                 // TForm12 "Warnings", not modal
    virtual void showEquivalentTimeNotice() = 0;         // TBtnBottomDlg3, modal
    virtual void averagingOff() = 0;                     // the Average menu's "Off"
    virtual void persistOff() = 0;                       // "Persist" released and its handler run
    virtual void FFT(int channel) = 0;                   // spectrum of one channel
    virtual void circuitAnalyserRange(int index, bool redraw) = 0;
    virtual void recorderPosition(int channel, int position) = 0;
    virtual void recorderRangeCaptions(int channel, bool x10) = 0;
    virtual bool bigScreenVisible() const = 0;
    virtual bool annotationPlaced() const = 0;
    // State of the capture path and the spectrum analyser that the handlers touch.
    virtual void refreshReadoutsNextCapture() = 0;  // the read-out counter := 10
    virtual bool loadedFileShown() const = 0;
    // The capture on screen was taken at the current time base (AcquiredTimeDiv10ns).
    virtual bool spectrumOfCurrentTimeBase() const = 0;
};

// The panel on its own, with no window around it (a headless test, a server): no timers, no
// windows, no other instruments, no spectrum on screen.
class HeadlessPanelServices : public FrontPanelServicePort {
  public:
    void tee_demo() override {}
    void setTimer6(bool, std::chrono::milliseconds) override {}
    void setTriggerWaitTimer(bool) override {}
    void showProbeWarning() override {}
    void showEquivalentTimeNotice() override {}
    void averagingOff() override {}
    void persistOff() override {}
    void FFT(int) override {}
    void circuitAnalyserRange(int, bool) override {}
    void recorderPosition(int, int) override {}
    void recorderRangeCaptions(int, bool) override {}
    bool bigScreenVisible() const override { return false; }
    bool annotationPlaced() const override { return false; }
    void refreshReadoutsNextCapture() override {}
    bool loadedFileShown() const override { return false; }
    bool spectrumOfCurrentTimeBase() const override { return false; }
};

class FrontPanel {
  public:
    FrontPanel(const ModelProfile& profile, ScopeState& state, ScopeDevice& device,
               EventPump& pump);

    const ModelProfile& profile() const { return profile_; }
    ScopeState& state() { return state_; }
    PanelControls& controls() { return controls_; }
    const PanelControls& controls() const { return controls_; }

    void addView(FrontPanelScreenPort& view);
    void removeView(FrontPanelScreenPort& view);
    void setServices(FrontPanelServicePort& services);
    // Back to the headless services, when `services` is the one in use (its owner ends).
    void clearServices(const FrontPanelServicePort* services);

    // --- Pressing a control ---------------------------------------------------------------
    // A click: a group button goes down, a toggle flips, then the control's handler runs.
    // UnknownControl for a name that is no control of this panel and model.
    void press(std::string_view control);
    // A button set down or up (as the remote-control server sets Run and Single), then its
    // handler.
    void pressDown(std::string_view control, bool down);
    // A slider or the tab set moved to `position`, then its handler.
    void move(std::string_view control, int position);
    // `text` typed into an edit and Enter pressed.
    void enter(std::string_view control, std::string_view text);
    // The volts/div button of a range code, the time/div button of a row: their handlers.
    // UnknownControl for a code, row or channel this model does not have.
    void pressRange(int channel, uint8_t voltsDivCode);
    void pressTimeBase(TimeBaseId id);
    // The button of an action clicked; UnknownControl when this model has no such button.
    void pressAction(const PanelAction& action);
    // The button of an action set down without its handler; nothing when the model has none.
    void setDownIfAny(const PanelAction& action);
    // The handler of an action, as the press of its button runs it.
    void run(const PanelAction& action);
    // The handler of a control, its state left as it is (the settings recall sets it first).
    // UnknownControl for no control; std::logic_error for a control without a handler.
    void runHandler(std::string_view control);
    // The control is one of the panel's own, with an action (not a bound handler).
    bool hasHandler(std::string_view control) const;
    // The handler of a control that another core object owns (acquisition's Run and Single).
    void bindHandler(std::string_view control, std::function<void()> handler);
    void unbindHandler(std::string_view control);

    // --- Volts/div, probe and relays -------------------------------------------------------
    // channel 1 or 2, index into the model's volts/div ranges.
    void rangeClick(int channel, int index);
    // Applies a panel change: text = range text to show, channel 0 (none), 1 or 2.
    void asetus(std::string_view text, int channel);
    void Timer6Timer();

    void probeClick(int channel, bool x10);

    // --- Time/div ------------------------------------------------------------------------
    // The row of `id` in the model's table; nothing for a row the model does not have.
    void timeBaseClick(TimeBaseId id);
    // The time/div button of row `id` is down (false for a row the model does not have).
    bool timeBaseDown(TimeBaseId id) const;
    // The row whose time/div button is down; nullptr when none is.
    const TimeBaseRow* downTimeBaseRow() const;

    // Re-lays-out the screen for the current time base.
    void AsetaAika(uint8_t zoom, std::string_view text);
    void SpeedButton005usClick();  // "S/L"
    void SpeedButton24Click();     // back to the trigger point
    void ms730on();                // enter the 1 GS/s equivalent-time mode
    void ms730off();               // leave it

    // --- Coupling, trigger, positions, channel switches ------------------------------------
    void couplingClick(int channel, PanelCoupling coupling);
    void SpeedButton7Click();  // trigger "On"
    void SpeedButton8Click();  // trigger "Off"
    void triggerSourceClick(uint8_t source);
    void triggerEdgeClick(uint8_t slope);  // TriggerSlope
    void TrackBar3Change();                // trigger level
    void set_trig_level();
    void positionChange(int channel);
    void channelOnClick(int channel);         // its "On" switch
    void channelOffButtonClick(int channel);  // its "OFF" switch
    void channelDso(int channel);
    void channelFft(int channel);
    void ScrollBar2Change();
    void HFReject1Click();  // "Noise Reject"

    // --- Logic analyser, holdoff and delay -------------------------------------------------
    void DigiClick();
    void TabControl1Change();
    void delayEditKey(int key);  // a key in one of the Delay tab's edits
    void read_holdoff_delay();
    void invertAxisClick();  // "-X", "-Y"

    // Lets the input relays settle: Timer6 runs once and the wait pumps events until it has
    // fired. Autoset sets Timer6IntervalMs to 500 around its first settle.
    void waitRelaySettling();

    // The limit of every relay-settling wait, as a multiple of Timer6's interval: the wait
    // ends on Timer6 and, should no timer fire, after this long.
    static constexpr int kSettleLimitIntervals = 10;

  private:
    void flipTrace(int channel, uint8_t& drawn);
    void channelSwitch(int channel, bool spectrum);
    // The name of the button of `action`; "" when this model has none (never down then).
    std::string_view nameOf(const PanelAction& action) const { return controls_.nameOf(action); }

    void applyRange(int channel, int index);
    void relabelRanges(int channel);
    void triggerLabelColour();
    TriggerPen sourcePen() const;
    void updateSlButton();
    void each(void (FrontPanelScreenPort::*routine)());

    const ModelProfile& profile_;
    ScopeState& state_;
    ScopeDevice& device_;
    EventPump& pump_;
    PanelControls controls_;
    std::vector<FrontPanelScreenPort*> views_;
    HeadlessPanelServices defaultServices_;
    FrontPanelServicePort* services_ = &defaultServices_;

    std::map<std::string, std::function<void()>, std::less<>> boundHandlers_;
    int settlingDepth_ = 0;               // range handlers inside a relay-settling wait
    int pendingRange_[3] = {-1, -1, -1};  // latest range asked for during settling, by channel
};

}  // namespace vaskoria
