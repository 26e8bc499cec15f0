#pragma once
// Golden logs of the DQ730's port routines (tests/dq730/golden/<name>.log): a routine's log
// must equal its file. VASKORIA_UPDATE_GOLDEN=1 rewrites the files instead; a rewritten file
// is read and checked by hand against the protocol before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vaskoria::golden {

// Made absolute before any test runs: a test may change the current folder (the generator
// panel's creation does), and the compiler may name this file relative to the build folder.
inline const std::filesystem::path kFolder =
    std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "golden");

inline std::string path(const std::string& name) {
    return (kFolder / (name + ".log")).string();
}

}  // namespace vaskoria::golden

inline void expectGolden(const std::string& name, const std::string& log) {
    const std::string file = vaskoria::golden::path(name);
    if (const char* update = std::getenv("VASKORIA_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(file, std::ios::binary) << log;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no golden log " << file;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(log, expected.str()) << "golden log " << name;
}
