/*
 * Makes generator devices whose serial port is found through a list of USB serial nodes and a
 * by-id folder. A maker captures both and builds, for each call, a device that holds its own port
 * and finder and shares the node lister with the maker.
 */
#include "generator/ui/discovered_usb_generator.h"

#include "generator/core/usb_generator_device.h"
#include "platform/serial/qt/qt_serial_port.h"
#include "platform/serial/qt/qt_usb_serial_nodes.h"

namespace vaskoria {

namespace {

// The port and the finder are made before the device that uses them.
struct DiscoveryParts {
    // The finder is built over *nodeList and not over nodes, which has been moved from by then.
    // The members must therefore stay declared in this order, nodeList before discovery.
    DiscoveryParts(std::shared_ptr<UsbSerialNodeLister> nodes, std::filesystem::path byIdFolder)
        : nodeList(std::move(nodes)), discovery(*nodeList, std::move(byIdFolder)) {}
    QtSerialPort port;
    std::shared_ptr<UsbSerialNodeLister> nodeList;
    GeneratorPortDiscovery discovery;
};

// As the first base, DiscoveryParts is constructed before UsbGeneratorDevice and destroyed after
// it, so the port and finder handed to the device outlast it.
class DiscoveredUsbGenerator final : private DiscoveryParts, public UsbGeneratorDevice {
  public:
    DiscoveredUsbGenerator(GeneratorState& state, const GeneratorScopePort& scope, EventPump& pump,
                           std::shared_ptr<UsbSerialNodeLister> nodes,
                           std::filesystem::path byIdFolder)
        : DiscoveryParts(std::move(nodes), std::move(byIdFolder)),
          UsbGeneratorDevice(state, DiscoveryParts::port, DiscoveryParts::discovery, pump,
                             GeneratorLinkSetup{scope.programDir(), scope.settingsFolder()}) {}
};

}  // namespace

GeneratorDeviceMaker discoveredUsbGeneratorMaker(std::shared_ptr<UsbSerialNodeLister> nodes,
                                                 std::filesystem::path byIdFolder) {
    return [nodes = std::move(nodes), byIdFolder = std::move(byIdFolder)](
               GeneratorState& state, const GeneratorScopePort& scope,
               EventPump& pump) -> std::unique_ptr<GeneratorDevice> {
        // No port is assumed: only one the settings name or the search finds is opened.
        state.GenComPort.clear();
        return std::make_unique<DiscoveredUsbGenerator>(state, scope, pump, nodes, byIdFolder);
    };
}

std::unique_ptr<GeneratorDevice> makeDiscoveredUsbGenerator(GeneratorState& state,
                                                            const GeneratorScopePort& scope,
                                                            EventPump& pump) {
    // Made on the first call and then kept, so later calls share one node lister.
    static const GeneratorDeviceMaker maker =
        discoveredUsbGeneratorMaker(std::make_shared<QtUsbSerialNodeLister>(), kSerialByIdFolder);
    return maker(state, scope, pump);
}

}  // namespace vaskoria
