#pragma once
// The serial nodes QSerialPortInfo lists, with the USB ids it knows for them.

#include "platform/serial/usb_serial_nodes.h"

namespace vaskoria {

class QtUsbSerialNodeLister final : public UsbSerialNodeLister {
  public:
    std::vector<UsbSerialNode> nodes() override;
};

}  // namespace vaskoria
