// The serial receive framing: a terminator typed as text ("#13#10"), then bytes in chunks of any
// size. The input is: a mode byte, the terminator text up to the first NUL, then chunks (the
// first byte of each gives its length). A parsed terminator is never empty, comes from a text in
// the "#<code>" form and reads back from its own text form; every delivery ends at the first
// terminator in it and stays within the limit; raw mode hands each chunk on as it came.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/serial/serial_port.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool raw = data[0] & 1;
    const std::size_t limit = 1 + (data[0] >> 1);  // 1 .. 128
    const std::size_t nul = input.find('\0', 1);
    const std::string_view text = input.substr(1, nul == std::string_view::npos ? nul : nul - 1);

    const TerminatorParse parsed = parseTerminator(text);
    check(parsed.terminator.empty() != parsed.error.empty());
    if (parsed.terminator.empty()) return 0;
    check(text.front() == '#');
    const TerminatorParse again = parseTerminator(terminatorText(parsed.terminator));
    check(again.error.empty() && again.terminator == parsed.terminator);

    const std::string& terminator = parsed.terminator;
    ReceiveFramer framer(raw ? SerialReceiveMode::Raw : SerialReceiveMode::Terminator, terminator,
                         limit);
    std::size_t pos = nul == std::string_view::npos ? size : nul + 1;
    std::string delivery;
    while (pos < size) {
        const std::size_t wanted = data[pos++];
        const std::size_t length = std::min(wanted, size - pos);
        const std::string_view chunk = input.substr(pos, length);
        pos += length;
        if (!framer.take(chunk, delivery)) {
            check(!raw || chunk.empty());
            continue;
        }
        if (raw) {
            check(delivery == chunk);
        } else {
            check(delivery.size() >= terminator.size() && delivery.size() <= limit);
            check(delivery.find(terminator) == delivery.size() - terminator.size());
        }
    }
    return 0;
}
