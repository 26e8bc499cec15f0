// Run and Single: the buttons go into runButtonsArea(), the "Average" menu into Options, "Clear
// Display on Run/Single Click" into View. The start-up and close steps that concern acquisition
// are the core's.
#include <QToolButton>

#include "scope/core/scope_core.h"
#include "scope/ui/acquisition_host.h"
#include "scope/ui/main_window.h"

namespace vaskoria {

void TForm1::buildRunButtons() {
    acquisitionHost =
        new AcquisitionHost(engine_.acquisition(), engine_.state(), engine_.controls(), this);
    acquisitionHost->buildButtons(runButtonsArea_);
    acquisitionHost->buildMenus(Options1, View1);

    // The close's power-down releases Run and Single through the device side (buildDevice).
}

}  // namespace vaskoria
