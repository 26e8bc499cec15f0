// Names in /dev/serial/by-id as the generator's port search reads them: any text parses or is
// refused, and a parsed name's interface is a two-digit hex number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "generator/core/generator_port_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = vaskoria::parseByIdName(name)) {
        if (parsed->interfaceNumber < 0 || parsed->interfaceNumber > 0xFF) std::abort();
        if (parsed->serial.size() > size) std::abort();
    }
    return 0;
}
