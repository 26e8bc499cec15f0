// M4460: the M4460 oscilloscope kit on the parallel port with the panel of the parallel-port
// function generators (DG71, M4419) on the same port. The oscilloscope side opens the port at
// the settings' [Hardware] LPT4 address when it first looks for the instrument; demo mode opens
// no port, and the generator then writes nothing.
#include <QApplication>
#include <QMessageBox>
#include <random>
#include <string>
#include <vector>

#include "generator/core/dq710_bode_profile.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/scope_program.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_windows.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    // The demo trigger's random level bit.
    std::minstd_rand random(std::random_device{}());
    // The port and its users outlive the program's windows, which hold the generator.
    vaskoria::PpdevParallelPort port;
    vaskoria::PpdevDq710Connection connection(port);
    vaskoria::Dq710GeneratorPort generatorPort(connection);
    vaskoria::QtEventPump pump;
    vaskoria::ScopeCore engine(
        vaskoria::dq710BackEnd(vaskoria::Dq710Model::M4460, connection,
                               [&random] { return static_cast<int>(random() & 1); }),
        pump, vaskoria::dq710LptProfile(vaskoria::Dq710Model::M4460));
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args));
    vaskoria::Dq710Windows dq710Windows(program.windows(), vaskoria::bode::kM4460Bode,
                                        vaskoria::dq710LptGeneratorMaker(engine, generatorPort));
    program.showMainWindow();
    return app.exec();
}
