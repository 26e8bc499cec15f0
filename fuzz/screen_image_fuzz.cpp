// Screen picture files as "Open Image..." reads them: any bytes under a PNG or a bitmap name.
// A picture that is accepted is within the size limit; anything else is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "platform/ui/screen_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    if (size == 0) return 0;
    // The first byte picks the name, and with it the format the file is read in.
    const char* name = (data[0] & 1) ? "input.bmp" : "input.png";
    const auto& file = fuzz::writeInput(name, data + 1, size - 1);
    const ImageRead read = readImageFile(file);
    if (read.image) {
        if (read.image->width() > kMaxImageSide || read.image->height() > kMaxImageSide ||
            read.image->format() != QImage::Format_RGB32)
            std::abort();
    } else if (read.error.isEmpty()) {
        std::abort();
    }
    return 0;
}
