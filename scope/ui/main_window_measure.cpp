// The waveform measurements on the main window: View "&Waveform Parameters..." shows and hides
// the parameters window, every capture (and every change of its boxes) measures the capture on
// screen into its grid, "Options..." opens "Threshold Options"; View "&Sample Rate" shows the
// sample-rate text. "Add Text" can copy the parameters while the window shows.
#include <QAction>
#include <QPushButton>

#include "display/core/waveform_measurements.h"
#include "display/render/scope_screen.h"
#include "display/render/screen_markers.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/threshold_options_dialog.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {

namespace {

// The acquisition asks for the parameters after each capture that refreshes the read-outs.
class MeasureView final : public AcquisitionPort {
  public:
    explicit MeasureView(TForm1& form) : form_(form) {}
    void measure() override { form_.measure(); }

  private:
    TForm1& form_;
};

}  // namespace

void TForm1::buildMeasurements() {
    measureView_ = std::make_unique<MeasureView>(*this);
    engine_.acquisition().addView(*measureView_);
    connect(MoreData1, &QAction::triggered, this, &TForm1::MoreData1Click);
    connect(SampleRate1, &QAction::triggered, this, &TForm1::SampleRate1Click);
}

void TForm1::wireParametersWindow() {
    if (parametersWired_ || windows_.Form_99 == nullptr) return;
    parametersWired_ = true;
    TForm_99* form = windows_.Form_99;
    form->measureHook = [this] { measure(); };
    form->closedHook = [this] {
        MoreData1->setChecked(false);
        enableGetParameters(false);  // still visible while it closes
    };
    // "Help" opens the oscilloscope's help file, as Help "&Contents" does.
    form->setHelpHook([this] { Help2Click(); });
    if (TOKBottomDlg* dialog = windows_.OKBottomDlg) {
        dialog->attach(engine_.state().display);
        form->optionsHook = [dialog] {
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
        };
    } else {
        // A build without the thresholds dialog offers no button for it.
        form->GrSpeedButton3->hide();
    }
}

void TForm1::unwireParametersWindow() {
    if (measureView_) engine_.acquisition().removeView(*measureView_);
    if (!parametersWired_) return;
    if (TForm_99* form = windows_.Form_99) {
        form->measureHook = nullptr;
        form->closedHook = nullptr;
        form->optionsHook = nullptr;
        form->setHelpHook(nullptr);
    }
    parametersWired_ = false;
}

void TForm1::MoreData1Click() {
    wireParametersWindow();
    TForm_99* form = windows_.Form_99;
    if (form == nullptr) return;
    if (form->isVisible())
        form->hide();
    else
        form->show();
    MoreData1->setChecked(form->isVisible());
    enableGetParameters(form->isVisible());
}

void TForm1::enableGetParameters(bool enabled) {
    if (windows_.Form_9) windows_.Form_9->Parameters->setEnabled(enabled);
}

void TForm1::SampleRate1Click() {
    engine_.SampleRate1Click();
    SampleRate1->setChecked(engine_.state().display.ShowSampleRate != 0);
}

void TForm1::rms_out() {
    screenHost->screen().rms_out();
}

PhaseResult TForm1::calculate_phase() {
    return engine_.calculatePhase();
}

void TForm1::measure() {
    TForm_99* form = windows_.Form_99;
    const ScopeState& state = engine_.state();
    if (form == nullptr || !form->isVisible() || state.panel.LogicAnalyzerMode) return;
    wireParametersWindow();
    form->showColumns(
        engine_.measureWaveform(form->selectedRows(), form->ch1Selected(), form->ch2Selected()));
}

}  // namespace vaskoria
