// The circuit analyser's reach into the oscilloscope and the generator panel: one
// implementation of each of its two ports over the main window, the range and probe hooks of
// the front panel, and the Stop the transient recorder presses. Everything the analyser does to
// the instruments passes here.

#include "engine/core/model_profile.h"
#include "generator/core/bode_ports.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {
namespace {

using bode::GenRange;
using bode::TimeDiv;

// The circuit analyser's requests go out through the two port objects and a set of callbacks, and
// the main window reaches back into it through the short TForm1 methods at the end. ScopePort
// turns each request into a ScopeCore call or a direct read or write of its state. GeneratorPort
// fetches the generator panel again for each panel operation. connectBodePlot must run once the
// analyser window exists; it links both directions and hands over bare pointers, so the ports must
// live as long as the window may call them.
class ScopePort final : public bode::BodeScopePort {
  public:
    explicit ScopePort(ScopeCore& core) : core_(core) {}

    void averagingOff() override { core_.averagingOff(); }
    void clearFrozenShifts() override { core_.clearFrozenShifts(); }
    void stopContinuous() override { core_.releaseRunButton(); }
    void oscilloscopeMode() override { core_.oscilloscopeMode(); }
    void triggerOff() override { core_.triggerOff(); }
    void showCh1() override { core_.showCh1(); }
    void pressTimeDiv(TimeDiv t) override { core_.pressTimeDiv(bode::timeDivCaption(t)); }
    // The caption leads to the model's time-base row, which is compared with the panel's current
    // state. With displayStep false, equal TimeDiv10ns is enough; with true, PixelsPerSample must
    // agree as well. A caption the model has no row for counts as not selected.
    bool timeDivIs(TimeDiv t, bool displayStep) const override {
        const auto& p = core_.state().panel;
        const TimeBaseRow* row = core_.profile().timeBaseByCaption(bode::timeDivCaption(t));
        if (row == nullptr || row->timeDiv10ns != p.TimeDiv10ns) return false;
        return !displayStep || row->pixelsPerSample == p.PixelsPerSample;
    }
    uint8_t ch1VoltsDivCode() const override { return core_.state().panel.Ch1VoltsDivCode; }
    void pressCh1Range(uint8_t code) override { core_.pressRangeCode(1, code); }
    double ch1ProbeFactor() const override {
        return core_.state().channels.Ch1ProbeX10 ? 10.0 : 1.0;
    }
    // The decibel form of ch1ProbeFactor: 20 * log10(10) = 20 for a x10 probe, 0 for x1. Both read
    // the same flag, so they agree.
    double ch1ProbeDb() const override { return core_.state().channels.Ch1ProbeX10 ? 20.0 : 0.0; }
    bool noScope() const override { return core_.state().flags.NoScope != 0; }
    void setVRangeLocked(bool locked) override {
        core_.state().generator.BodeVRangeLocked = locked ? 1 : 0;
    }
    void single() override { core_.singleCapture(); }
    bool acquisitionIdle() const override { return core_.state().panel.AcquisitionIdle != 0; }
    Reading measure(bool ch1) override {
        const RmsReading r = core_.measureRms(ch1);
        // The values are passed by position, so this order must match the fields of Reading.
        return {r.rms, r.mean, r.traceLevel};
    }
    double phase() override { return core_.calculatePhase().degrees; }

  private:
    ScopeCore& core_;
};

class GeneratorPort final : public bode::BodeGeneratorPort {
  public:
    explicit GeneratorPort(TForm1& form) : form_(form) {}

    void sineShape() override { ops().sine_count(); }
    void dcPlusShape() override { ops().dcn_count(); }
    void dcMinusShape() override { ops().dcp_count(); }
    void setFrequency(double value) override { ops().setGenFrequency(value); }
    void setWaveform(int32_t code) override { ops().setGenWaveform(code); }
    void pressRange(GenRange range) override {
        using R = GeneratorPanelPort::FrequencyRange;
        // "1M" of the parallel-port generators is the button of the USB generator's "2M".
        static constexpr R ranges[] = {R::R1,   R::R10,   R::R100, R::R1k,
                                       R::R10k, R::R100k, R::R2M,  R::R2M};
        // The enum value is the index, so the table must follow GenRange's order and the value
        // must lie within 0 to 7; 6 and 7 both press R2M.
        ops().pressRangeFromZero(ranges[int(range)]);
    }
    void pressSine() override {
        // The button is put down first, so the click is handled with Sine already selected.
        ops().setButtonDown(GeneratorPanelPort::Button::Sine, true);
        ops().clickButton(GeneratorPanelPort::Button::Sine);
    }
    void apply() override { ops().Timer8Timer(); }
    // Read from the host's state and not through ops(), so asking for the amplitude does not call
    // for the panel's creation.
    double amplitudeVpp() const override { return form_.generatorHost().state().GenAmplitudeVpp; }
    void showLargeReadout(bool shown) override {
        ops().showReadout(GeneratorPanelPort::Readout::Large, shown);
    }
    void showSmallReadout() override {
        ops().showReadout(GeneratorPanelPort::Readout::Small, true);
    }
    void writeLargeReadout(std::string_view text) override { ops().writePreview(10, 5, text); }
    void setBodeRunning(bool running) override {
        form_.engine().state().generator.BodeRunning = running ? 1 : 0;
    }

  private:
    // Runs before each panel operation, so createGeneratorPanel must tolerate repeated calls and
    // leave a window behind, since the pointer is dereferenced at once.
    GeneratorPanelPort& ops() {
        form_.createGeneratorPanel();
        return *form_.generatorHost().window();
    }
    TForm1& form_;
};

}  // namespace

void TForm1::connectBodePlot() {
    TBode_plot* bode = windows_.Bode_plot;
    // A call made before the window exists leaves the flag unset, so a later call can still
    // connect it; after that, further calls change nothing.
    if (bode == nullptr || bodeConnected_) return;
    bodeConnected_ = true;
    bodeScopePort_ = std::make_unique<ScopePort>(engine_);
    bodeGeneratorPort_ = std::make_unique<GeneratorPort>(*this);
    bode->setPorts(bodeScopePort_.get(), bodeGeneratorPort_.get(), &engine_.pump());
    bode->setDialogs(windows_.BtnBottomDlg_2, windows_.BtnBottomDlg_21, windows_.OKBottomDlg_1,
                     windows_.OKRightDlg_1, windows_.OKRightDlg_2, windows_.form_9bode);
    bode->prepareAutoScale = [this] {
        engine_.oscilloscopeMode();
        engine_.triggerOff();
        engine_.showCh1();
        // This is the main window's own show(), called once CH1 is set up for the automatic
        // scaling.
        show();
    };
    bode->runScope = [this] { engine_.SpeedButtonRunClick(true); };
    // Takes a range index for rangeClick, whereas ScopePort::pressCh1Range takes a volts/div code.
    bode->pressScopeCh1Range = [this](int index) { engine_.frontPanel().rangeClick(1, index); };
    bode->spectrumMarkerLineOn = [this] { engine_.state().display.FftMarkerLineOn = 1; };
    bode->dataFolder = [this] { return engine_.state().folders.UserDataFolder; };
    bode->programDir = [this] { return lifecycle_.environment().programDir; };
    bode->stopRequested = [this] {
        // Both flags are needed: with BodeStop = 1 but BodeRunning = 0 the answer is false, so a
        // stop left over outside a run is not reported. BodeRunning is set by
        // GeneratorPort::setBodeRunning.
        return engine_.state().generator.BodeStop != 0 && engine_.state().generator.BodeRunning;
    };
}

// The circuit analyser's range buttons follow CH1's range and probe.
void TForm1::circuitAnalyserRange(int index, bool redraw) {
    if (windows_.Bode_plot) windows_.Bode_plot->circuitAnalyserRange(index, redraw);
}

// Only CH1 has captions in the analyser; the recorder's buttons are updated for whichever channel
// is given, even when there is no analyser window.
void TForm1::recorderRangeCaptions(int channel, bool x10) {
    if (channel == 1 && windows_.Bode_plot) windows_.Bode_plot->setVRangeCaptions(x10);
    recorderButtonCaptions(channel, x10);
}

void TForm1::stopAndHideBodePlot() {
    if (windows_.Bode_plot) windows_.Bode_plot->stopForRecorder();
}

}  // namespace vaskoria
