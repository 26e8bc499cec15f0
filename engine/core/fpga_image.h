#pragma once
// The oscilloscope's FPGA configuration file ("dqu7701.bit") and the image made from it: a
// 66-byte header, a sync pattern of three 0xFF bytes, then the configuration body, which is
// sent bit-reversed behind three 0xFF bytes. Also the bus encoding that clocks one image byte
// into the FPGA's serial configuration pins.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vaskoria {

// FPGA configuration layout.
inline constexpr std::size_t kFpgaHeaderBytes = 66;
inline constexpr std::size_t kFpgaSyncSearchReads = 26;  // the pattern may end in the first 25
inline constexpr std::size_t kFpgaBodyLength = 54907;
inline constexpr std::size_t kFpgaImageLength = 3 + kFpgaBodyLength;
inline constexpr std::size_t kBusBytesPerImageByte = 16;
inline constexpr std::size_t kImageBytesPerWrite = 2048;  // 32768 bus bytes per write

// Largest configuration file read (the real one is about 55 KB).
inline constexpr std::uintmax_t kFpgaFileMaxBytes = 4 * 1024 * 1024;

// Reads the whole configuration file, or nothing when it is missing, unreadable or implausibly
// large.
std::optional<std::vector<uint8_t>> readFpgaFile(const std::filesystem::path& path);

// Offset of the first body byte: after the first 0xFF 0xFF 0xFF among the bytes that follow
// the header, ending no later than the 25th of them. Nothing when not found.
std::optional<std::size_t> fpgaBodyStart(std::span<const uint8_t> file);
// The image sent to the FPGA: three 0xFF, then the body bytes with their bit order reversed.
// Nothing when the sync pattern is missing or the body is short.
std::optional<std::vector<uint8_t>> fpgaImageFromFile(std::span<const uint8_t> file);
uint8_t reverseBits(uint8_t byte);

// One image byte as 16 bus bytes: two per bit, least significant bit first; DATA0 set with
// DCLK low, then DCLK raised (nCONFIG held high).
void ByteToBit(uint8_t byte, std::span<uint8_t, kBusBytesPerImageByte> out);

}  // namespace vaskoria
