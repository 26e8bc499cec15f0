// Run and Single: the buttons go into runButtonsArea(), the "Average" menu into Options, "Clear
// Display on Run/Single Click" into View; the front panel's services and the start-up and close
// steps that concern acquisition are served here.
#include <QToolButton>

#include "engine/core/scope_core.h"
#include "engine/ui/acquisition_host.h"
#include "engine/ui/tform1.h"

namespace vaskoria {

void TForm1::buildRunButtons() {
    acquisitionHost = new AcquisitionHost(engine_.acquisition(), engine_.state(),
                                          engine_.controls(), this);
    acquisitionHost->buildButtons(runButtonsArea_);
    acquisitionHost->buildMenus(Options1, View1);

    // The close's power-down releases Run and Single through the device side (buildDevice).
}

void TForm1::makeDemoSignals() {
    engine_.acquisition().tee_demo_taulut();
    engine_.acquisition().tee_demo();
}

void TForm1::disableFastTimer() {
    engine_.state().acquisition.FastTimer1Enabled = false;
    if (acquisitionHost) acquisitionHost->timersChanged();
}

void TForm1::releaseRunButton() {
    if (engine_.frontPanel().controls().down("SpeedButtonRun")) {
        if (acquisitionHost) acquisitionHost->pressRun(false);
        return;
    }
    // A Run whose button went up without its handler still ends, so that the close sees
    // AcquisitionIdle.
    engine_.acquisition().endRunMachine();
}

void TForm1::averagingOff() {
    engine_.acquisition().Off1Click();
    if (acquisitionHost) acquisitionHost->syncAverageMenu();
}

}  // namespace vaskoria
