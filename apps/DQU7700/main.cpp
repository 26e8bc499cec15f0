// DQU7700: the USB oscilloscope with the panel of the parallel-port function generators (DG71,
// M4419) in place of the USB generator's. The generator hangs on the printer port at the
// settings' [Hardware] LPT4 address; demo mode opens no port.
#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"
#include "generator/ui/bode_window.h"
#include "platform/core/parallel_port.h"
#include "platform/ftdi/libftdi_link.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "platform/ui/qt_event_pump.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "variants/lptgen/core/lpt_generator_device.h"

namespace {

// The generator's port: opened at the start outside demo mode, or at the first write after the
// user left demo mode. A port that cannot be had sets PortDriverError, which closes the
// generator's gate before its next write; the access that found it is dropped.
class GeneratorPort final : public vaskoria::ParallelPort {
  public:
    explicit GeneratorPort(vaskoria::ScopeState& state) : state_(state) {}
    void open() {
        if (port_.isOpen()) return;
        if (port_.open(static_cast<uint16_t>(state_.flags.LptCustomAddress)))
            port_.writeData(0xFF);
        else
            state_.lifecycle.PortDriverError = 1;
    }
    void writeData(uint8_t value) override {
        if (ready()) port_.writeData(value);
    }
    uint8_t readStatus() override { return ready() ? port_.readStatus() : 0; }
    uint8_t readControl() override { return ready() ? port_.readControl() : 0; }
    void writeControl(uint8_t value) override {
        if (ready()) port_.writeControl(value);
    }

  private:
    bool ready() {
        if (!port_.isOpen() && !state_.lifecycle.PortDriverError) open();
        return port_.isOpen();
    }
    vaskoria::ScopeState& state_;
    vaskoria::PpdevParallelPort port_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    vaskoria::LibFtdiLink link;
    vaskoria::QtEventPump pump;
    const vaskoria::ModelProfile& profile = vaskoria::dqu7700LptProfile();
    vaskoria::ScopeCore engine(vaskoria::usbScopeBackEnd(link, profile), pump, profile);
    try {
        engine.openSharedBlocks();
    } catch (const vaskoria::SharedBlockError& error) {
        const std::string_view title = engine.profile().captions.application;
        QMessageBox::critical(nullptr,
                              QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              QString::fromLatin1(error.what()));
        return 1;
    }
    // The port outlives the program's windows, which hold the generator that writes to it.
    vaskoria::ScopeState& state = engine.state();
    GeneratorPort port(state);
    vaskoria::ScopeProgram program(engine, vaskoria::StartupEnvironment::fromSystem(args));
    // The main window's creation has read the settings: outside demo mode the port is opened
    // now, so that the start-up disables the generator buttons when it cannot be had.
    if (!state.flags.DemoMode) port.open();
    if (auto* bode = program.windows().Bode_plot) bode->setProfile(vaskoria::bode::kDqu7700Bode);
    program.windows().Form1->setGeneratorDeviceMaker(
        [&engine, &port, &state](vaskoria::GeneratorState& generator,
                                 const vaskoria::GeneratorScopePort&, vaskoria::EventPump&) {
            return std::make_unique<vaskoria::LptGeneratorDevice>(
                generator, port, state.lifecycle.PortDriverError, &engine.measurer());
        });
    program.showMainWindow();
    return app.exec();
}
