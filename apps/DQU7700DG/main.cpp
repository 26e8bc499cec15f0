/*
 * Runs an oscilloscope over an FTDI USB link. One model profile feeds both the back end and the
 * engine, and it also supplies the title of the error box. The shared blocks must open before the
 * program object is created; if they do not, the user sees the reason and the process returns 1.
 */
#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "platform/ftdi/libftdi_link.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/scope_program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    // The link outlives the engine and the windows because it is declared before them.
    vaskoria::LibFtdiLink link;
    vaskoria::QtEventPump pump;
    const vaskoria::ModelProfile& profile = vaskoria::dqu7700Profile();
    vaskoria::ScopeCore engine(vaskoria::usbScopeBackEnd(link, profile), pump, profile);
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        // There is no main window yet, so the box has no parent.
        QMessageBox::critical(
            nullptr,
            QString::fromUtf8(profile.captions.application.data(),
                              static_cast<qsizetype>(profile.captions.application.size())),
            QString::fromLatin1(error.what()));
        return 1;
    }
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args));
    program.showMainWindow();
    return app.exec();
}
