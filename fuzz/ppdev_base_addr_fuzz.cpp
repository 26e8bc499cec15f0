// The kernel's base-addr file of a parallel port, as the port search reads it: whatever the
// file holds, the port at 0x378 is found exactly when the file's first number (after blanks)
// is 888, and the search ends.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz/fuzz_file.h"
#include "platform/parport/ppdev_parallel_port.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The first number of what a read of the file gives (at most 63 bytes), or -1.
long firstNumber(std::string_view text) {
    text = text.substr(0, 63);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0xFFFF) return -1;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    static const std::filesystem::path root = [] {
        const auto& path = fuzz::inputFile("kernel");
        std::filesystem::create_directories(path / "proc" / "parport0");
        return path;
    }();
    {
        std::ofstream out(root / "proc" / "parport0" / "base-addr",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const PpdevRoots roots{(root / "proc").string(), (root / "dev").string()};
    const std::string found = PpdevParallelPort::findDevice(roots, 0x378);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(found.empty() == (firstNumber(text) != 888));
    if (!found.empty()) check(found == roots.dev + "/parport0");
    return 0;
}
