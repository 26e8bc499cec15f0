// The DQ730's port: opened at the settings' address outside demo mode only; a port that
// cannot be had gives the load error, naming the node and reason, and demo mode.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_port_setup.h"

namespace vaskoria {
namespace {

// A kernel list with one port at 0x278 whose device node is a plain file (no ppdev behind
// it, so claiming it fails).
struct Roots {
    testing::TempDir dir;
    PpdevRoots roots;
    Roots() {
        roots.proc = (dir.path() / "proc").string();
        roots.dev = (dir.path() / "dev").string();
        std::filesystem::create_directories(dir.path() / "proc" / "parport0");
        std::filesystem::create_directories(dir.path() / "dev");
        std::ofstream(dir.path() / "proc" / "parport0" / "base-addr") << "632\t1656\n";
        std::ofstream(dir.path() / "dev" / "parport0") << "";
    }
};

TEST(Dq730PortSetup, DemoModeOpensNoPort) {
    Roots r;
    PpdevParallelPort port(r.roots);
    ScopeState state;
    state.flags.DemoMode = 1;
    state.flags.LptCustomAddress = 0x278;
    EXPECT_FALSE(openDq730Port(port, state));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(state.lifecycle.PortDriverError, 0);
    EXPECT_FALSE(dq730DriverCheck(state, ""));
}

TEST(Dq730PortSetup, APortThatCannotBeHadIsALoadErrorAndDemoMode) {
    Roots r;
    PpdevParallelPort port(r.roots);
    ScopeState state;
    state.flags.DemoMode = 0;
    for (const int address : {0x378, 0x278}) {
        state.flags.DemoMode = 0;
        state.flags.LptCustomAddress = address;
        const auto error = openDq730Port(port, state);
        ASSERT_TRUE(error) << address;
        EXPECT_EQ(state.lifecycle.PortDriverError, 1);
        // 0x278 is listed (its node named), 0x378 is not.
        EXPECT_NE(error->find(address == 0x278 ? "parport0" : "0x378"), std::string::npos)
            << *error;
        const auto message = dq730DriverCheck(state, *error);
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, *error);
        EXPECT_EQ(state.flags.DemoMode, 1);
    }
}

}  // namespace
}  // namespace vaskoria
