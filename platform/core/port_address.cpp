/*
 * Turns a port address into hexadecimal text and typed text back into an address, checking length
 * and digits before any conversion.
 */
#include "platform/core/port_address.h"

#include <algorithm>
#include <cstdio>

namespace vaskoria {

namespace {
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(std::string_view digits) {
    int value = 0;
    // Setting bit 0x20 folds capitals to small letters, so 'B' and 'b' both give 11. Other
    // characters must be kept out beforehand, as isHexDigit does.
    for (char c : digits) value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return value;
}
}  // namespace

std::string portAddressText(int32_t address) {
    const unsigned port = static_cast<unsigned>(address) & 0xFFFFu;
    char text[16];
    std::snprintf(text, sizeof text, port >= 4096 ? "%04X" : "%03X", port);
    return text;
}

PortAddressLabel portAddressChange(std::string_view text, int32_t& portIndex, int32_t& address) {
    portIndex = kCustomLptPortIndex;
    if (text.size() < 3) return PortAddressLabel::Unchanged;
    if (text.size() > 4 || !std::all_of(text.begin(), text.end(), isHexDigit)) {
        address = kDefaultLptAddress;
        return PortAddressLabel::Error;
    }
    const std::size_t highDigits = text.size() - 2;
    // "3BC" has one high digit: 3 * 256 + 188 = 956.
    address = hexValue(text.substr(0, highDigits)) * 256 + hexValue(text.substr(highDigits));
    return PortAddressLabel::Cleared;
}

}  // namespace vaskoria
