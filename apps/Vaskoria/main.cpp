/*
 * Shows a launcher window that is given a view of the connected USB devices, drawn from an FTDI
 * link, the /sys tree and the HID bus, together with the settings and program folders.
 */
#include <QApplication>

#include "launcher/ui/launcher_window.h"
#include "platform/core/folders.h"
#include "platform/core/usb_presence.h"
#include "platform/ftdi/libftdi_link.h"
#include "platform/hid/hidapi_bus.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vaskoria::LibFtdiLink ftdi;
    vaskoria::HidapiBus hid;
    vaskoria::SystemUsbPresence presence(ftdi, "/sys", hid);
    vaskoria::launcher::TForm1 window(presence, {vaskoria::settingsDir(), vaskoria::programDir()},
                                      vaskoria::launcher::messageBoxes(),
                                      vaskoria::desktopOpener());
    window.show();
    return app.exec();
}
