#pragma once
// Running a real program on the simulated parallel port: the ppdev shim (built with the tests,
// tests/support/ppdev_shim/) is preloaded into the program, behind the sanitizer runtime where
// the tests are built with sanitizers (that runtime must come first). The shim answers the
// kernel's port list and /dev/parport0 with a simulated DG71/M4419 and reports what the
// generator received into a file, read back here.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vaskoria::testing {

// Environment entries for the program: LD_PRELOAD, the report file and the port's address.
std::vector<std::string> ppdevShimEnvironment(const std::filesystem::path& report,
                                              uint16_t base = 0x378);

// The environment of this process with the shim's entries in place of any of the same keys.
std::vector<std::string> environmentWithPpdevShim(const std::filesystem::path& report,
                                                  uint16_t base = 0x378);

struct PpdevShimReport {
    bool present = false;
    std::map<std::string, std::string> values;
    std::vector<std::string> faults;
    std::vector<int> signal;  // the samples the generator plays
    long number(const std::string& key) const;
};
PpdevShimReport readPpdevShimReport(const std::filesystem::path& report);

}  // namespace vaskoria::testing
