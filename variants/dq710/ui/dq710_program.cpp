/*
 * Builds and runs one of the DQ710 programs, chosen by instrument model and generator panel. The
 * objects are made in order of dependence: port, connection, engine, data loader, program and its
 * windows, then the DQ710's changes to those windows. Locals are destroyed in reverse order, so
 * each is still alive while those made after it are torn down; moving a declaration can break
 * this.
 */
#include "variants/dq710/ui/dq710_program.h"

#include <QApplication>
#include <QMessageBox>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "generator/core/dq710_bode_profile.h"
#include "generator/ui/discovered_usb_generator.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_data_loader.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_recorder_build.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria {

int runDq710Program(int& argc, char* argv[], Dq710Model model, Dq710GeneratorPanel generator) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    // The first argument is the program's own name and is skipped.
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
    const bool dq710 = model == Dq710Model::Dq710;
    const bool usbGenerator = generator == Dq710GeneratorPanel::Usb;

    // The demo trigger's random level bit.
    std::minstd_rand random(std::random_device{}());
    // The generator is captured by reference, so it is declared before the engine, whose back end
    // receives this function.
    auto randomBit = [&random] { return static_cast<int>(random() & 1); };
    // The port and its users outlive the program's windows, which hold the generator.
    PpdevParallelPort port;
    PpdevDq710Connection connection(port);
    Dq710GeneratorPort generatorPort(connection);
    QtEventPump pump;
    // With the USB panel the oscilloscope has the port to itself and its back end takes it
    // directly. With the parallel-port panel the back end takes the connection, the same one
    // generatorPort goes through, so both instruments reach one port.
    ScopeCore engine(
        usbGenerator ? dq710BackEnd(model, port, randomBit)
                     : dq710BackEnd(model, connection, randomBit),
        pump, usbGenerator ? (dq710 ? dq710Profile() : m4460Profile()) : dq710LptProfile(model));
    // The shared blocks are opened before any window exists. On failure the message box has no
    // parent and the program ends with status 1, without entering the event loop.
    try {
        engine.openSharedBlocks();
    } catch (const SharedBlockError& error) {
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    // The builds' own scope data file; made first, it outlives the windows that use it.
    Dq710DataLoader dataLoader(engine);
    ScopeProgram program(engine, StartupEnvironment::fromSystem(args), dq710RecorderBuild());
    // The analyser profile depends on both choices, which gives four combinations. The windows
    // adapter below is declared after the program because its destructor still touches the
    // program's windows.
    const bode::BodeProfile& analyser = usbGenerator
                                            ? (dq710 ? bode::kDq710DgBode : bode::kM4460DgBode)
                                            : (dq710 ? bode::kDq710Bode : bode::kM4460Bode);
    // The USB generator is found by its ids and by-id link, not by its description.
    Dq710Windows dq710Windows(program.windows(), analyser,
                              usbGenerator ? GeneratorDeviceMaker(makeDiscoveredUsbGenerator)
                                           : dq710LptGeneratorMaker(engine, generatorPort));
    // The loader is put in place before the main window is shown, so the user can't open a data
    // file without it.
    program.windows().Form1->dataFilesHost->useDataLoader(dataLoader);
    program.showMainWindow();
    return app.exec();
}

}  // namespace vaskoria
