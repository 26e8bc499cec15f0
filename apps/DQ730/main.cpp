// DQ730: the DQ730 oscilloscope on the parallel port with the panel of the parallel-port
// function generators (DG71, M4419) on the same port. The oscilloscope side opens the port at
// the settings' [Hardware] LPT4 address when it first looks for the instrument; demo mode
// opens no port, and the generator then writes nothing.
#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "generator/core/bode_tables.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/scope_program.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/dq730/core/dq730_lpt_profile.h"
#include "variants/dq730/ui/dq730_lpt_generator.h"
#include "variants/dq730/ui/dq730_recorder_build.h"
#include "variants/dq730/ui/dq730_windows.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    // The port and its users outlive the program's windows, which hold the generator.
    vaskoria::PpdevParallelPort port;
    vaskoria::PpdevDq730Connection connection(port);
    vaskoria::Dq730GeneratorPort generatorPort(port, connection);
    vaskoria::QtEventPump pump;
    vaskoria::ScopeCore engine(vaskoria::dq730ScopeBackEnd(port, connection), pump,
                               vaskoria::dq730LptProfile());
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args),
                                   vaskoria::dq730RecorderBuild(port));
    vaskoria::Dq730Windows dq730Windows(engine, program.windows(), vaskoria::bode::kDq730Bode);
    vaskoria::useDq730LptGenerator(engine, program.windows(), generatorPort);
    program.showMainWindow();
    return app.exec();
}
