#pragma once
// The USB generator of the DQ710 builds: found by its USB ids and by-id link
// (GeneratorPortDiscovery) instead of by its description. Found nowhere, the port the settings
// name ([Hardware] COM_Port) is used; when the settings name none, no port is opened and no
// configuration goes anywhere.

#include <filesystem>
#include <memory>

#include "generator/core/generator_port_discovery.h"
#include "generator/ui/generator_panel_host.h"

namespace vaskoria {

// A maker over the given node list and by-id folder (tests give their own).
GeneratorDeviceMaker discoveredUsbGeneratorMaker(std::shared_ptr<UsbSerialNodeLister> nodes,
                                                 std::filesystem::path byIdFolder);

// The program's maker: QSerialPortInfo's nodes and /dev/serial/by-id.
std::unique_ptr<GeneratorDevice> makeDiscoveredUsbGenerator(GeneratorState& state,
                                                            const GeneratorScopePort& scope,
                                                            EventPump& pump);

}  // namespace vaskoria
