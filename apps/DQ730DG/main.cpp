/*
 * Builds an oscilloscope program from the parallel port upward: port, back end, engine, windows,
 * event loop. The engine's shared blocks are opened before any window is made, and a failure there
 * ends the program with a message box and exit code 1. The generator panel is attached last, just
 * before the main window is shown.
 */
#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "generator/core/generator_profile.h"
#include "generator/ui/generator_panel_host.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_profile.h"
#include "variants/dq730/ui/dq730_recorder_build.h"
#include "variants/dq730/ui/dq730_windows.h"

// The DQ730 oscilloscope on the parallel port with the USB generator panel.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    // The arguments come from Qt, after it has taken out the options it handles itself; mid(1)
    // drops the program name.
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    // Declared ahead of the engine and the program, which are built on it, so that it is destroyed
    // after them.
    vaskoria::PpdevParallelPort port;
    vaskoria::QtEventPump pump;
    vaskoria::ScopeCore engine(vaskoria::dq730ScopeBackEnd(port), pump, vaskoria::dq730Profile());
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        // A string_view need not end in a zero byte, so its size is passed along with its data.
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args),
                                   vaskoria::dq730RecorderBuild(port));
    vaskoria::Dq730Windows dq730Windows(engine, program.windows(), vaskoria::bode::kDq730DgBode);
    program.windows().Form1->setGeneratorDeviceMaker(
        vaskoria::usbGeneratorMaker(vaskoria::usbGeneratorProfileOfParallelPortScopes()));
    program.showMainWindow();
    return app.exec();
}
