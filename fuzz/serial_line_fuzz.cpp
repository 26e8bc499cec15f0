// libFuzzer target: bytes from a serial peer in chunks of any size. The first byte of every chunk
// gives its length. Checks that every line is whole (no CR or LF), within the line limits, and
// that each parses without harm.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "generator/core/serial_line.h"
#include "generator/core/wave_sequence.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    SerialLineAssembler assembler;
    size_t pos = 0;
    while (pos < size) {
        const size_t wanted = data[pos++];
        const size_t length = std::min(wanted, size - pos);
        const std::string_view chunk(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        for (const auto& line : assembler.receive(chunk)) {
            check(line.find_first_of("\r\n") == std::string_view::npos);
            check(line.size() > kSerialLineShort && line.size() < kSerialLineMax);
            const SequenceLine parsed = parseSequenceLine(line);
            check(parsed.kind != SequenceLineKind::EndOfTable || line.size() <= kSequenceEndLine);
        }
    }
    return 0;
}
