/*
 * Reads an FPGA configuration file and makes from it the image that goes to the device.
 * readFpgaFile loads the bytes, fpgaBodyStart finds the end of the sync pattern, and
 * fpgaImageFromFile cuts out and bit-reverses the body behind it. ByteToBit then turns one image
 * byte at a time into bus states. The functions share no state, and the first three report failure
 * as an empty optional.
 */
#include "engine/core/fpga_image.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vaskoria {

std::optional<std::vector<uint8_t>> readFpgaFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kFpgaFileMaxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that got shorter after the size query is refused, not padded with zeros.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

uint8_t reverseBits(uint8_t byte) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (byte & (1 << i)) r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

std::optional<std::size_t> fpgaBodyStart(std::span<const uint8_t> file) {
    // The check follows each of the first 25 reads of the search; the 26th read is never
    // checked, so the pattern ends at offset 68..90.
    for (std::size_t read = 1; read < kFpgaSyncSearchReads; ++read) {
        const std::size_t offset = kFpgaHeaderBytes + read - 1;
        if (offset >= file.size()) return std::nullopt;
        // Tested from the third read on, so header bytes cannot be part of the pattern.
        if (read >= 3 && file[offset] == 0xFF && file[offset - 1] == 0xFF &&
            file[offset - 2] == 0xFF)
            return offset + 1;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> fpgaImageFromFile(std::span<const uint8_t> file) {
    const auto start = fpgaBodyStart(file);
    // The start is never beyond the file's end, so the subtraction cannot wrap.
    if (!start || file.size() - *start < kFpgaBodyLength) return std::nullopt;
    std::vector<uint8_t> image(kFpgaImageLength);
    image[0] = image[1] = image[2] = 0xFF;
    std::transform(file.begin() + static_cast<std::ptrdiff_t>(*start),
                   file.begin() + static_cast<std::ptrdiff_t>(*start + kFpgaBodyLength),
                   image.begin() + 3, reverseBits);
    return image;
}

void ByteToBit(uint8_t byte, std::span<uint8_t, kBusBytesPerImageByte> out) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool one = byte & (1 << bit);
        // 0x01 gives FE FF, then FA FB seven times.
        out[static_cast<std::size_t>(2 * bit)] = one ? 0xFE : 0xFA;
        out[static_cast<std::size_t>(2 * bit + 1)] = one ? 0xFF : 0xFB;
    }
}

}  // namespace vaskoria
