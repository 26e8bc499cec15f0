#pragma once
// How the DQ710 builds find the USB generator's serial port: by its USB ids (vendor 0x2b47,
// product 0x6e21) on the system's list of serial nodes, joined with the /dev/serial/by-id
// links that point at those nodes, which name the interface and the serial number. Only
// interface 00 is the generator's port. Of several generators the one with serial number
// "0001" is taken, else the first by its by-id name (an order that survives re-plugging).
//
// The finder is a port lister for the generator link: it lists the one port found, as its
// node's whole path, or nothing; with nothing the link keeps the port the settings name.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/serial_port.h"
#include "platform/serial/usb_serial_nodes.h"

namespace vaskoria {

inline constexpr uint16_t kGeneratorUsbVendor = 0x2b47;
inline constexpr uint16_t kGeneratorUsbProduct = 0x6e21;
inline constexpr const char* kGeneratorPreferredSerial = "0001";
inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";

// What a by-id link's name tells: "usb-<maker>_<product>_<serial>-if<NN>[-port<M>]".
struct ByIdName {
    std::string serial;
    int interfaceNumber = -1;
};
std::optional<ByIdName> parseByIdName(std::string_view name);

struct FoundGeneratorPort {
    std::string node;      // the path opened: "/dev/ttyUSB0"
    std::string byIdName;  // the link that named it
    std::string serial;
};

// The generator's port among `nodes`, or nothing. A folder that cannot be read finds nothing.
std::optional<FoundGeneratorPort> findGeneratorPort(const std::vector<UsbSerialNode>& nodes,
                                                    const std::filesystem::path& byIdFolder);

class GeneratorPortDiscovery final : public SerialPortLister {
  public:
    explicit GeneratorPortDiscovery(UsbSerialNodeLister& nodes,
                                    std::filesystem::path byIdFolder = kSerialByIdFolder)
        : nodes_(nodes), byIdFolder_(std::move(byIdFolder)) {}

    // The generator's port (described as the generator, so the link takes it), or nothing.
    std::vector<SerialPortInfo> availablePorts() override;

  private:
    UsbSerialNodeLister& nodes_;
    std::filesystem::path byIdFolder_;
};

}  // namespace vaskoria
