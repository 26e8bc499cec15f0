#pragma once
// The serial device nodes of USB adapters with their vendor and product ids, as the system
// lists them (QSerialPortInfo in qt_usb_serial_nodes.h; tests give their own list). A finder
// joins them with the /dev/serial/by-id links, which carry the interface and serial number.

#include <cstdint>
#include <string>
#include <vector>

namespace vaskoria {

struct UsbSerialNode {
    std::string node;  // "/dev/ttyUSB0"
    bool hasIds = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

class UsbSerialNodeLister {
  public:
    virtual ~UsbSerialNodeLister() = default;
    virtual std::vector<UsbSerialNode> nodes() = 0;
};

}  // namespace vaskoria
