// The spectrum analyser on the main window: the mode buttons beside the instrument buttons,
// the axis and zoom buttons in the "Freq. Range" box, the "FFT &Window" and "FFT &Options"
// menus, "Save FFT &Data...", the spectrum of a channel for the panel's channel switches and
// the start-up steps that concern the spectrum.
#include <QToolButton>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/scope_state.h"
#include "scope/core/scope_core.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {

void TForm1::buildSpectrum() {
    spectrumHost = new SpectrumHost(engine_, this);
    spectrumHost->bigScreenSource = [this]() -> QWidget* { return windows_.Form10; };
    spectrumHost->controlPanelSource = [this]() -> QWidget* { return windows_.Form11; };
    spectrumHost->buildModeButtons(SpeedButton27 ? SpeedButton27->parentWidget() : nullptr,
                                   SpeedButton27);
    if (frontPanelWidget) spectrumHost->buildAxisButtons(frontPanelWidget->control("Freq_Range"));
    spectrumHost->buildMenus(FFTWindow1, FFTOptions1, SaveDataAs1);
}

void TForm1::selectHammingWindow() {
    spectrumHost->analyser().Hamming1Click();
    spectrumHost->syncMenus();
}

// The FFT's sine and cosine tables are made with the analyser.
void TForm1::prepareSpectrumTables() {}

void TForm1::disableSpectrumFunctions() {
    FFTWindow1->setEnabled(false);
    FFTOptions1->setEnabled(false);
    engine_.frontPanel().controls().setEnabled("fft1", false);
}

}  // namespace vaskoria

namespace vaskoria {

void TForm1::setAverageMenuEnabled(bool enabled) {
    spectrumHost->setAverageMenuEnabled(enabled);
}
void TForm1::setHistorySlidersEnabled(bool enabled) {
    spectrumHost->setHistorySlidersEnabled(enabled);
}
void TForm1::setSpectrumItems(bool spectrum) {
    spectrumHost->setSpectrumItems(spectrum);
}
void TForm1::setCaptions(std::string_view main, std::string_view twins) {
    spectrumHost->setCaptions(main, twins);
}
bool TForm1::densityMarkersChecked() const {
    return spectrumHost->densityMarkersChecked();
}
void TForm1::showVectorAverageNote() {
    spectrumHost->showVectorAverageNote();
}
// The scope data file shown, if any: the faces' captions name it.
std::string TForm1::loadedFileName() const {
    return engine_.state().acquisition.LoadedFileName;
}

}  // namespace vaskoria
