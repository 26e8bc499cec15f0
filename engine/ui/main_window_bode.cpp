// The circuit analyser's reach into the oscilloscope and the generator panel: one
// implementation of each of its two ports over the main window, the range and probe hooks of
// the front panel, and the Stop the transient recorder presses. Everything the analyser does to
// the instruments passes here.

#include "display/core/waveform_measurements.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_core.h"
#include "engine/ui/acquisition_host.h"
#include "engine/ui/front_panel_widget.h"
#include "engine/ui/main_window.h"
#include "engine/ui/scope_windows.h"
#include "engine/ui/spectrum_host.h"
#include "generator/core/bode_ports.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"

namespace vaskoria {
namespace {

using bode::GenRange;
using bode::TimeDiv;

// Turns the analyser's requests into the presses and state changes a user would cause, so the
// front panel and the scope state stay in step. It holds only a reference to the form, which must
// outlive it.
class ScopePort final : public bode::BodeScopePort {
  public:
    explicit ScopePort(TForm1& form) : form_(form) {}

    void averagingOff() override { form_.engine().averagingOff(); }
    void clearFrozenShifts() override { form_.engine().acquisition().frozenShiftReset(); }
    void stopContinuous() override { form_.engine().releaseRunButton(); }
    void oscilloscopeMode() override {
        // The button is pressed only while spectrum mode is on; in scope mode there is nothing to
        // leave.
        if (state().display.SpectrumMode != 0 && form_.spectrumHost)
            form_.spectrumHost->analyser().SpeedButton22Click();
    }
    void triggerOff() override { panel().SpeedButton8Click(); }
    void showCh1() override {
        // The off button is released before ch1_dso runs, so the handler meets the channel
        // switched on.
        panel().controls().setDown(control::kCh1Off, false);
        panel().ch1_dso();
    }
    void pressTimeDiv(TimeDiv t) override {
        const TimeBaseRow* row = panel().profile().timeBaseByCaption(bode::timeDivCaption(t));
        // A caption without a row, or a row of kind SpanOnly, is ignored without notice; read
        // timeDiv back to learn what is really set.
        if (row && row->kind != TimeBaseKind::SpanOnly) panel().timeBaseClick(row->id);
    }
    // Works backwards from the panel state: finds the row that matches it, then the enumerator
    // with that row's caption. A row whose caption has no enumerator does not end the search, and
    // Other is returned when nothing fits.
    TimeDiv timeDiv() const override {
        const auto& p = form_.engine().state().panel;
        for (const auto& row : form_.engine().profile().timeBaseRows) {
            if (row.caption.empty() || row.timeDiv10ns != p.TimeDiv10ns) continue;
            // The time per division alone does not settle the row; the pixels per sample must
            // agree too.
            if (row.pixelsPerSample != p.PixelsPerSample) continue;
            for (int t = 0; t < int(TimeDiv::Other); ++t)
                if (bode::timeDivCaption(TimeDiv(t)) == row.caption) return TimeDiv(t);
        }
        return TimeDiv::Other;
    }
    uint8_t ch1VoltsDivCode() const override {
        return form_.engine().state().panel.Ch1VoltsDivCode;
    }
    void pressCh1Range(uint8_t code) override {
        // The code is translated to a button index first; a code the model's profile does not have
        // presses nothing.
        if (const auto index = panel().profile().rangeIndex(code)) panel().rangeClick(1, *index);
    }
    double ch1ProbeFactor() const override {
        return form_.engine().state().channels.Ch1ProbeX10 ? 10.0 : 1.0;
    }
    // The same probe factor in decibels: 20 * log10(10) = 20 for the x10 probe, 20 * log10(1) = 0
    // otherwise.
    double ch1ProbeDb() const override {
        return form_.engine().state().channels.Ch1ProbeX10 ? 20.0 : 0.0;
    }
    bool noScope() const override { return form_.engine().state().flags.NoScope != 0; }
    void setVRangeLocked(bool locked) override {
        state().generator.BodeVRangeLocked = locked ? 1 : 0;
    }
    void single() override { form_.engine().acquisition().SingleClick(); }
    bool acquisitionIdle() const override {
        return form_.engine().state().panel.AcquisitionIdle != 0;
    }
    // Borrows the display's own RMS calculation: forces ShowRms on, selects the channel through
    // Ch1On, runs rms_out and puts both settings back. With ShowRms at 0 beforehand, it is 1
    // during the call and 0 again afterwards. The three result fields are not restored, so they
    // keep the values of the latest measurement.
    Reading measure(bool ch1) override {
        auto& display = state().display;
        const uint8_t showRms = display.ShowRms, ch1On = display.Ch1On;
        display.ShowRms = 1;
        display.Ch1On = ch1 ? 1 : 0;
        form_.rms_out();
        display.ShowRms = showRms;
        display.Ch1On = ch1On;
        return {display.RmsValue, display.MeanValue, display.RmsTraceLevel};
    }
    double phase() override { return form_.calculate_phase().degrees; }

  private:
    // Not const, so the const queries above go through form_ themselves.
    ScopeState& state() { return form_.engine().state(); }
    FrontPanel& panel() { return form_.engine().frontPanel(); }
    TForm1& form_;
};

// Drives the generator through its panel's operations. Every action goes through ops, which asks
// for the panel first, so a sweep does not depend on the user having opened it.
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
        // Indexed by the value of GenRange, so the order here must follow that enum: value 3 picks
        // R1k. A range added there needs an entry here too.
        static constexpr R ranges[] = {R::R1, R::R10, R::R100, R::R1k, R::R10k, R::R100k, R::R2M};
        ops().pressRangeFromZero(ranges[int(range)]);
    }
    void pressSine() override {
        // The button is put down before the click, so the click handler finds it already selected.
        ops().setButtonDown(GeneratorPanelPort::Button::Sine, true);
        ops().clickButton(GeneratorPanelPort::Button::Sine);
    }
    void apply() override { ops().Timer8Timer(); }
    // Reads the host directly: ops is not const, and a query need not create the panel.
    double amplitudeVpp() const override { return form_.generatorHost().GenAmplitudeVpp(); }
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
    GeneratorPanelPort& ops() {
        form_.createGeneratorPanel();
        return form_.generatorHost();
    }
    TForm1& form_;
};

}  // namespace

// Builds both ports and gives the analyser window its dialogs and callbacks. The window receives
// bare pointers and lambdas holding this form, so the form and its ports must exist for as long as
// the window may use them.
void TForm1::connectBodePlot() {
    TBode_plot* bode = windows_.Bode_plot;
    // Without the window the flag stays unset, so a later call can still connect; once connected,
    // further calls do nothing.
    if (bode == nullptr || bodeConnected_) return;
    bodeConnected_ = true;
    bodeScopePort_ = std::make_unique<ScopePort>(*this);
    bodeGeneratorPort_ = std::make_unique<GeneratorPort>(*this);
    bode->setPorts(bodeScopePort_.get(), bodeGeneratorPort_.get(), &engine_.pump());
    bode->setDialogs(windows_.BtnBottomDlg_2, windows_.BtnBottomDlg_21, windows_.OKBottomDlg_1,
                     windows_.OKRightDlg_1, windows_.OKRightDlg_2, windows_.form_9bode);
    // Same order as the port's oscilloscopeMode, triggerOff and showCh1: spectrum mode is left
    // first, then the trigger and CH1 are set, and the main window is shown last.
    bode->prepareAutoScale = [this] {
        auto& state = engine_.state();
        if (state.display.SpectrumMode != 0 && spectrumHost)
            spectrumHost->analyser().SpeedButton22Click();
        engine_.frontPanel().SpeedButton8Click();
        engine_.frontPanel().controls().setDown(control::kCh1Off, false);
        engine_.frontPanel().ch1_dso();
        show();
    };
    bode->runScope = [this] {
        // The host is looked up at the time of the call, so it may be set after this connection is
        // made.
        if (acquisitionHost) acquisitionHost->pressRun(true);
    };
    bode->pressScopeCh1Range = [this](int index) { engine_.frontPanel().rangeClick(1, index); };
    bode->spectrumMarkerLineOn = [this] { engine_.state().display.FftMarkerLineOn = 1; };
    bode->dataFolder = [this] { return lifecycle_.environment().documents; };
    bode->programDir = [this] { return lifecycle_.environment().programDir; };
    bode->stopRequested = [this] {
        // Both flags must be set: a stop flag left standing while no sweep runs does not count as
        // a request.
        return engine_.state().generator.BodeStop != 0 && engine_.state().generator.BodeRunning;
    };
}

// The circuit analyser's range buttons follow CH1's range and probe.
void TForm1::circuitAnalyserRange(int index, bool redraw) {
    if (windows_.Bode_plot) windows_.Bode_plot->circuitAnalyserRange(index, redraw);
}

void TForm1::recorderRangeCaptions(int channel, bool x10) {
    // Only CH1's probe changes the analyser's captions, as it measures its ranges on that channel;
    // the recorder's captions are updated for whichever channel is passed.
    if (channel == 1 && windows_.Bode_plot) windows_.Bode_plot->setVRangeCaptions(x10);
    recorderButtonCaptions(channel, x10);
}

void TForm1::stopAndHideBodePlot() {
    if (windows_.Bode_plot) windows_.Bode_plot->stopForRecorder();
}

}  // namespace vaskoria
