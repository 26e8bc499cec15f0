// The FPGA configuration files: the generator's "dgu7701.bit" check (`buildFpgaStream`) and the
// scope's "dqu7701.bit" check (`fpgaImageFromFile`), both fed the same bytes. An accepted file
// gives a payload of exactly the device's length that starts with FF FF FF and carries the
// bytes after the sync pattern, bit-reversed; a refused one gives nothing and a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/fpga_image.h"
#include "generator/core/protocol.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

uint8_t reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

// The body after a sync pattern (FF FF FF) ending at `end` (exclusive) must match the payload
// from its fourth byte on.
void checkBody(std::span<const uint8_t> file, std::size_t end, const std::vector<uint8_t>& out) {
    check(end >= 3 && end <= file.size());
    check(file[end - 1] == 0xFF && file[end - 2] == 0xFF && file[end - 3] == 0xFF);
    check(out[0] == 0xFF && out[1] == 0xFF && out[2] == 0xFF);
    check(file.size() - end >= out.size() - 3);
    for (std::size_t i = 3; i < out.size(); ++i) check(out[i] == reversed(file[end + i - 3]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::span<const uint8_t> file(data, size);

    const FpgaStream stream = buildFpgaStream(file);
    check(stream.payload.empty() != stream.error.empty());
    if (!stream.payload.empty()) {
        check(stream.payload.size() == static_cast<std::size_t>(kFpgaPayloadBytes));
        // The sync ends inside the window after the 66-byte header.
        std::size_t end = 69;
        while (end <= 92 && !(file[end - 1] == 0xFF && file[end - 2] == 0xFF &&
                              file[end - 3] == 0xFF && end - 3 >= 66))
            ++end;
        check(end <= 92);
        checkBody(file, end, stream.payload);
    }

    const auto start = fpgaBodyStart(file);
    if (start) check(*start >= kFpgaHeaderBytes + 3 && *start <= kFpgaHeaderBytes + 25);
    const auto image = fpgaImageFromFile(file);
    check(!image || start);
    if (image) {
        check(image->size() == kFpgaImageLength);
        checkBody(file, *start, *image);
    } else if (start) {
        check(size - *start < kFpgaBodyLength);
    }
    return 0;
}
