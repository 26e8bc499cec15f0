/*
 * Builds the environment that loads the shim into a child program, and parses the report the shim
 * leaves behind. Both ends share plain "key=value" text: the entries go out before the program
 * starts, and the report can be read again whenever the shim has replaced it.
 */
#include "tests/support/ppdev_shim.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vaskoria::testing {

// The address is written in decimal, so 0x378 goes out as "888"; the shim's strtol with base 0
// reads it back.
std::vector<std::string> ppdevShimEnvironment(const std::filesystem::path& report, uint16_t base) {
    std::string preload = VASKORIA_SANITIZER_RUNTIME;
    if (!preload.empty()) preload += ":";
    preload += VASKORIA_PPDEV_SHIM;
    return {"LD_PRELOAD=" + preload, "VASKORIA_PPDEV_SHIM_REPORT=" + report.string(),
            "VASKORIA_PPDEV_SHIM_BASE=" + std::to_string(base)};
}

std::vector<std::string> environmentWithPpdevShim(const std::filesystem::path& report,
                                                  uint16_t base) {
    std::vector<std::string> shim = ppdevShimEnvironment(report, base);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The '=' is part of the comparison, so "LD_PRELOAD_X=1" is kept while an inherited
        // "LD_PRELOAD=..." is dropped, not merged.
        for (const std::string& s : shim)
            replaced |= entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), shim.begin(), shim.end());
    return env;
}

// A missing key gives -1, the same as a stored "-1"; text that is no number gives 0.
long PpdevShimReport::number(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? -1 : std::strtol(it->second.c_str(), nullptr, 10);
}

PpdevShimReport readPpdevShimReport(const std::filesystem::path& report) {
    PpdevShimReport result;
    std::ifstream in(report);
    if (!in) return result;
    result.present = true;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "fault") {
            result.faults.push_back(value);
        } else if (key == "signal") {
            // "128,130," gives 128 and 130. A sample that is no number makes stoi throw.
            std::istringstream samples(value);
            std::string sample;
            while (std::getline(samples, sample, ','))
                if (!sample.empty()) result.signal.push_back(std::stoi(sample));
        } else {
            result.values[key] = value;
        }
    }
    return result;
}

}  // namespace vaskoria::testing
