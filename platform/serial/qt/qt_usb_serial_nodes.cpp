/*
 * Copies what QSerialPortInfo reports at the moment of the call into plain records; nothing is
 * kept between calls.
 */
#include "platform/serial/qt/qt_usb_serial_nodes.h"

#include <QSerialPortInfo>

namespace vaskoria {

std::vector<UsbSerialNode> QtUsbSerialNodeLister::nodes() {
    std::vector<UsbSerialNode> nodes;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        UsbSerialNode node;
        node.node = info.systemLocation().toStdString();
        // Both ids must be known, otherwise hasIds is false and the two id fields stay 0.
        node.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        if (node.hasIds) {
            node.vendorId = info.vendorIdentifier();
            node.productId = info.productIdentifier();
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace vaskoria
