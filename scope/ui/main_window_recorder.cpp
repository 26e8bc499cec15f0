// The transient recorder's reach into the oscilloscope window and back: the recorder's scope
// port over the main window, the life cycle's recorder steps, and the front panel's services
// that keep the recorder's buttons, sliders and colours in step. Everything the two windows
// do to each other passes here.

#include <QTimer>
#include <QToolButton>

#include "display/core/spectrum_analyser.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/control_ids.h"
#include "engine/core/model_profile.h"
#include "recorder/scope/usb_packet_source.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_print_preview.h"
#include "recorder/ui/recorder_scope_port.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {
namespace {

// Carries control between the oscilloscope window and the recorder window. connectRecorder() makes
// the port and the sample source, passes them with pointers to the engine's state, device and
// panel, and attaches the recorder. Until then recorderWindow() returns null and the steps built
// on it do nothing. On the way back the recorder calls RecorderScope, which replays the front
// panel's pressed buttons so the oscilloscope's own settings apply again.
class RecorderScope final : public recorder::RecorderScopePort {
  public:
    explicit RecorderScope(TForm1& form) : form_(form) {}

    // Needs windows().Form1_rec to be set, since the recorder's model supplies the rules on what
    // is handed back. The spectrum argument picks the mode to return to and also suppresses the
    // time/div step.
    void returnToScope(bool spectrum) override {
        auto& s = form_.engine().state();
        FrontPanel& panel = form_.engine().frontPanel();
        auto& controls = panel.controls();
        // What the build's recorder hands back.
        const auto& rules = form_.windows().Form1_rec->model().recording;
        // The checked menu item records that the user had the parameters window open, so it
        // returns only in that case, and its "Add Text" option is enabled with it.
        if (rules.handBackParameters && form_.MoreData1->isChecked() && form_.windows().Form_99) {
            form_.windows().Form_99->show();
            form_.enableGetParameters(true);
        }
        // The oscilloscope's own volts/div, coupling and time/div go back to the device.
        for (int channel = 1; channel <= panel.profile().features.channels; ++channel)
            for (const auto& range : panel.profile().voltsDivRanges) {
                // Each channel has its own button for the same range. The first one found down is
                // pressed again with that range's code, and the search for that channel ends.
                const auto control = channel == 1 ? range.ch1Control : range.ch2Control;
                if (controls.down(control)) {
                    panel.pressRange(channel, range.code);
                    break;
                }
            }
        // The down coupling buttons, AC first, then DC, then GND.
        for (const PanelCoupling coupling :
             {PanelCoupling::Ac, PanelCoupling::Dc, PanelCoupling::Gnd})
            for (int channel = 1; channel <= 2; ++channel) {
                // An empty name means the panel has no such button, so it is skipped. With channel
                // 1 on DC and channel 2 on AC, channel 2 is clicked first, because the outer loop
                // runs over couplings and not over channels.
                const auto control = controls.nameOf(panel_action::coupling(channel, coupling));
                if (!control.empty() && controls.down(control))
                    panel.couplingClick(channel, coupling);
            }
        if (!spectrum && rules.handBackTimeDiv)
            for (const auto& row : panel.profile().timeBaseRows)
                if (!row.control.empty() && controls.down(row.control)) {
                    panel.timeBaseClick(row.id);
                    break;
                }
        // Restored after the replayed presses, so the saved codes replace whatever those presses
        // left in these two fields.
        s.panel.TimeBaseCode = s.panel.SavedTimeBaseCode;
        s.panel.TriggerOffCode = s.panel.SavedTriggerOffCode;
        if (form_.spectrumHost == nullptr) return;
        SpectrumAnalyser& analyser = form_.spectrumHost->analyser();
        const auto mode = spectrum ? control::kSpectrumAnalyzer : control::kOscilloscope;
        // If the wanted mode button is already down, nothing is run. Otherwise the button is set
        // first and the matching analyser click follows, so the handler sees the new button state.
        if (!controls.down(mode)) {
            controls.setDown(mode, true);
            if (spectrum)
                analyser.fft1Click();
            else
                analyser.SpeedButton22Click();
        }
    }

    // The main window takes over the recorder's geometry before it is shown, so it appears in the
    // same place. When switching is false the user is leaving rather than changing windows, and
    // the main window is closed too.
    void recorderClosed(const QRect& geometry, bool switching) override {
        form_.setGeometry(geometry);
        form_.show();
        form_.setGeneratorMenuItemsEnabled(true);
        if (!switching) form_.close();
    }

    // The big screen comes back 100 ms after the main window when it was on.
    void resumeBigScreen() override {
        if (!form_.engine().state().display.BigScreenOn) return;
        if (BigScreenHost* host = form_.ensureBigScreen()) host->Timer7->start();
    }

    void functionGenerator() override {
        form_.SpeedButton25Click();
        // Tested after the click, so a generator created by that very click counts. If none
        // exists, the menu items stay as they are.
        if (form_.engine().state().lifecycle.GeneratorCreated) form_.disableGeneratorMenuItems();
    }

    void colours() override {
        if (form_.screenHost) form_.screenHost->Colors1Click();
    }
    void saveSettings() override {
        if (form_.dataFilesHost) form_.dataFilesHost->SaveSettings1Click();
    }
    void recallSettings() override {
        if (form_.dataFilesHost) form_.dataFilesHost->RecallSettings1Click();
    }
    void pressProbe(int channel, bool x10) override {
        // Channel numbers other than 1 and 2 are ignored.
        if (channel == 1 || channel == 2) form_.engine().frontPanel().probeClick(channel, x10);
    }

  private:
    TForm1& form_;
};

}  // namespace

void TForm1::connectRecorder() {
    TForm1_rec* recorder = windows_.Form1_rec;
    // Once attached, the recorder holds raw pointers to the port and the sample source. Returning
    // here keeps a repeated call from replacing those objects under it.
    if (recorder == nullptr || recorder->attached()) return;
    recorderScope_ = std::make_unique<RecorderScope>(*this);
    // The build's source, or the USB oscilloscope's packets.
    if (recorderBuild_.samples) recorderSamples_ = recorderBuild_.samples(engine_);
    // Also reached when the build has a samples maker but it returned null.
    if (!recorderSamples_)
        recorderSamples_ =
            std::make_unique<recorder::UsbPacketSource>(engine_.device(), engine_.pump());
    TForm1_rec::Connection c;
    c.scope = &engine_.state();
    c.device = &engine_.device();
    c.panel = &engine_.frontPanel();
    // The main window keeps ownership of the samples and the port; both must live as long as the
    // recorder may use them.
    c.samples = recorderSamples_.get();
    c.pump = &engine_.pump();
    c.scopePort = recorderScope_.get();
    // The dialog pointers are taken as they are now, so windows created after this call would not
    // reach the recorder.
    c.fileError = windows_.Form5_rec;
    c.addText = windows_.form_9rec;
    c.about = windows_.AboutBox_rec;
    c.helpFile = std::string(engine_.profile().files.recorderHelp);
    c.model = recorderBuild_.model;
    c.clocks = recorderBuild_.clocks;
    recorder->attach(std::move(c));
    // "&Print..." opens the recorder's print preview on the screen it hands over, on the
    // program's printer; "P&rint Setup..." is the program's printer setup over the recorder.
    recorder->printRecorderScreen = [this](const QImage& screen) {
        // Looked up at print time, unlike the dialogs above, so a preview or image host made after
        // the connection still works.
        TPreviewForm_rec* preview = windows_.PreviewForm_rec;
        if (preview == nullptr || imagesHost == nullptr) return;
        imagesHost->connectPreviews();
        // The inner lambda holds its own copy of the image, because the preview may ask for it
        // after the reference passed in has ended.
        preview->setRecorderImage([screen] { return screen; });
        preview->preview();
    };
    recorder->printSetup = [this, recorder] {
        if (imagesHost != nullptr && imagesHost->setupPrinter) imagesHost->setupPrinter(recorder);
    };
}

// The common guard for the steps below: a recorder that exists but is not attached counts as
// absent, since its engine has not been given its connection.
TForm1_rec* TForm1::recorderWindow() {
    TForm1_rec* recorder = windows_.Form1_rec;
    return recorder != nullptr && recorder->attached() ? recorder : nullptr;
}

void TForm1::showRecorder() {
    TForm1_rec* recorder = recorderWindow();
    if (recorder == nullptr) return;
    recorder->SpeedButton6->setChecked(true);
    // The generator button follows the NoGenerator flag at each showing: 0 enables it, any other
    // value disables it.
    recorder->SpeedButton3->setEnabled(engine_.state().flags.NoGenerator == 0);
    recorder->show();
}

void TForm1::redrawRecorderScreen() {
    if (TForm1_rec* recorder = recorderWindow()) recorder->redrawScreen();
}

void TForm1::applyRecorderPositions() {
    if (TForm1_rec* recorder = recorderWindow()) {
        recorder->engine().applyRecorderPositions();
        // Comes after the engine call, so the window is notified once the new positions are in
        // place. The settings and demo steps keep the same order.
        recorder->stateChanged();
    }
}

void TForm1::pressRecorderSettings() {
    if (TForm1_rec* recorder = recorderWindow()) {
        recorder->engine().pressRecorderSettings();
        recorder->stateChanged();
    }
}

void TForm1::setRecorderLabelColours() {
    if (TForm1_rec* recorder = recorderWindow()) recorder->setLabelColours();
}

void TForm1::refreshRecorderBrightGrid() {
    if (TForm1_rec* recorder = recorderWindow()) recorder->refreshBrightGrid();
}

void TForm1::makeRecorderDemo() {
    if (TForm1_rec* recorder = recorderWindow()) {
        recorder->engine().tee_demo_taulut();
        recorder->stateChanged();
    }
}

void TForm1::recorderPosition(int channel, int position) {
    if (TForm1_rec* recorder = recorderWindow()) recorder->scopePositionMoved(channel, position);
}

void TForm1::recorderColours() {
    if (TForm1_rec* recorder = recorderWindow()) recorder->Colors2Click();
}

// The opposite direction to pressProbe(): there the recorder sets the front panel's probe, here
// the recorder's range captions are set for the given channel and probe choice.
void TForm1::recorderButtonCaptions(int channel, bool x10) {
    if (TForm1_rec* recorder = recorderWindow()) recorder->setRangeCaptions(channel, x10);
}

}  // namespace vaskoria
