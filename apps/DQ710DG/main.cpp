#include <QApplication>
#include <QMessageBox>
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
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_windows.h"

// The DQ710 oscilloscope on the parallel port with the USB generator panel.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    // The demo trigger's random level bit.
    std::minstd_rand random(std::random_device{}());
    vaskoria::PpdevParallelPort port;
    vaskoria::QtEventPump pump;
    vaskoria::ScopeCore engine(
        vaskoria::dq710BackEnd(vaskoria::Dq710Model::Dq710, port,
                               [&random] { return static_cast<int>(random() & 1); }),
        pump, vaskoria::dq710Profile());
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    // The builds' own scope data file; made first, it outlives the windows that use it.
    vaskoria::Dq710DataLoader dataLoader(engine);
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args));
    // The USB generator is found by its ids and by-id link, not by its description.
    vaskoria::Dq710Windows dq710Windows(program.windows(), vaskoria::bode::kDq710DgBode,
                                        vaskoria::makeDiscoveredUsbGenerator);
    program.windows().Form1->dataFilesHost->useDataLoader(dataLoader);
    program.showMainWindow();
    return app.exec();
}
