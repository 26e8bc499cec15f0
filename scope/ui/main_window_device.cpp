// The main window's side of the device family: its menu items, the detection hooks of the
// start-up and close, the hardware setup and the About box.
#include <QAction>
#include <QMenu>

#include "scope/core/scope_core.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_device_ui.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

void TForm1::buildDevice() {
    deviceUi = new ScopeDeviceUi(*this, lifecyclePorts(), engine_, windows_);
    Hardware1 = Options1->addAction(QStringLiteral("Hardware &Setup..."));
    connect(Hardware1, &QAction::triggered, this, &TForm1::Hardware1Click);
    About2 = Help1->addAction(QStringLiteral("&About..."));
    connect(About2, &QAction::triggered, this, &TForm1::About2Click);
}

void TForm1::Hardware1Click() {
    deviceUi->Hardware1Click();
}
void TForm1::About2Click() {
    deviceUi->About2Click();
}

void TForm1::detectDevice(ScopeState&) {
    deviceUi->startInstrument();
}
void TForm1::detectAndCalibrate(ScopeState&) {
    deviceUi->detectAndCalibrate();
}

void TForm1::presetHardwareSetupDialog(bool, std::string_view) {
    if (windows_.BtnBottomDlg) windows_.BtnBottomDlg->preset(engine_.state());
}

void TForm1::makeDemoSignals() {
    engine_.acquisition().tee_demo_taulut();
    engine_.acquisition().tee_demo();
}

void TForm1::powerOff() {
    engine_.backEnd().powerOff();
}
void TForm1::sendPowerDownWord() {
    engine_.backEnd().sendPowerDownWord();
}
void TForm1::closeDevice() {
    engine_.backEnd().closeLink();
}

}  // namespace vaskoria
