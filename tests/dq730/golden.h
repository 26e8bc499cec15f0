#pragma once
// Golden logs of the DQ730's port routines (tests/dq730/golden/<name>.log): a routine's log
// must equal its file. VASKORIA_UPDATE_GOLDEN=1 rewrites the files instead; a rewritten file
// is read and checked by hand against the protocol before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vaskoria::golden {

inline std::string path(const std::string& name) {
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/golden/" + name + ".log";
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
