// The main window's side of the USB device: its menu items, the detection hooks of the
// start-up and close, the hardware setup and the About box.
#include <QAction>
#include <QMenu>

#include "scope/core/scope_core.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/usb_device_ui.h"

namespace vaskoria {

void TForm1::buildDevice() {
    usbDevice = new UsbDeviceUi(*this, lifecyclePorts(), engine_, windows_);
    Hardware1 = Options1->addAction(QStringLiteral("Hardware &Setup..."));
    connect(Hardware1, &QAction::triggered, this, &TForm1::Hardware1Click);
    About2 = Help1->addAction(QStringLiteral("&About..."));
    connect(About2, &QAction::triggered, this, &TForm1::About2Click);
}

void TForm1::Hardware1Click() {
    usbDevice->Hardware1Click();
}
void TForm1::About2Click() {
    usbDevice->About2Click();
}

void TForm1::detectDevice(ScopeState&) {
    usbDevice->detection().test0();
}
void TForm1::detectAndCalibrate(ScopeState&) {
    usbDevice->detection().test1();
}

void TForm1::presetHardwareSetupDialog(bool, std::string_view) {
    if (windows_.BtnBottomDlg) windows_.BtnBottomDlg->preset(engine_.state());
}

void TForm1::makeDemoSignals() {
    engine_.acquisition().tee_demo_taulut();
    engine_.acquisition().tee_demo();
}

void TForm1::powerOff() {
    engine_.commands().Power_on_off();
}
void TForm1::sendPowerDownWord() {
    engine_.commands().Set730();
}
void TForm1::closeDevice() {
    engine_.usbLink().CloseFTDevice();
}

}  // namespace vaskoria
