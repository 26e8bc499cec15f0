/*
 * Tests how a parallel port is found by its base address and opened, using a temporary tree in
 * place of the kernel's, so the machine's own ports play no part. PpdevTree writes the entries,
 * and its roots() lead findDevice() and open() to them. The last test needs no tree: it checks the
 * log and the control lines of the recording port.
 */
#include "platform/parport/ppdev_parallel_port.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/recording_parallel_port.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::LptAccess;
using testing::LptRun;
using testing::TempDir;
using testing::writeFile;

// A kernel's port list in a temporary tree: /proc/sys/dev/parport and /dev.
class PpdevTree {
  public:
    PpdevTree() {
        std::filesystem::create_directories(dir / "proc");
        std::filesystem::create_directories(dir / "dev");
    }
    // The text goes into base-addr unchanged, so a test can also list a malformed port. With
    // device false the port is listed but has no device file. Otherwise that file is a plain empty
    // one, which can be opened but is no real port.
    void port(int n, const std::string& baseAddr, bool device = true) {
        auto folder = dir / "proc" / ("parport" + std::to_string(n));
        std::filesystem::create_directories(folder);
        writeFile(folder / "base-addr", baseAddr);
        if (device) writeFile(dir / "dev" / ("parport" + std::to_string(n)), "");
    }
    PpdevRoots roots() const { return {(dir / "proc").string(), (dir / "dev").string()}; }
    TempDir dir;
};

TEST(PpdevParallelPort, FindsThePortWhoseBaseAddressIsConfigured) {
    PpdevTree tree;
    // The numbers are decimal and the first one is the base address: 956 is 0x3BC. The second
    // plays no part in the match, as port 4 is found without one.
    tree.port(0, "956\t1980\n");  // 0x3BC
    // An entry without a number must not keep the ports after it from being found.
    tree.port(1, "garbage\n");
    tree.port(3, "888\t1912\n");  // 0x378, after a gap in the numbering
    tree.port(4, "632\n");        // 0x278
    EXPECT_EQ(PpdevParallelPort::findDevice(tree.roots(), 0x378), tree.roots().dev + "/parport3");
    EXPECT_EQ(PpdevParallelPort::findDevice(tree.roots(), 0x278), tree.roots().dev + "/parport4");
    EXPECT_EQ(PpdevParallelPort::findDevice(tree.roots(), 0x3BC), tree.roots().dev + "/parport0");
    EXPECT_EQ(PpdevParallelPort::findDevice(tree.roots(), 0x2BC), "");
}

// Each way of not getting the port leaves it closed with a reason the user can act on.
TEST(PpdevParallelPort, APortThatCannotBeHadIsADriverError) {
    struct Case {
        const char* name;
        void (*build)(PpdevTree&);
        const char* reason;
    };
    // The cases fail one step later each time: finding the address, opening the device file, then
    // claiming it.
    const Case cases[] = {
        {"no port listed", [](PpdevTree&) {}, "No parallel port at address 0x378"},
        {"other address", [](PpdevTree& t) { t.port(0, "632\t1656\n"); }, "0x378"},
        {"no device file", [](PpdevTree& t) { t.port(0, "888\t1912\n", false); }, "Could not open"},
        // A file that is no ppdev device refuses the exclusive registration.
        {"not a port", [](PpdevTree& t) { t.port(0, "888\t1912\n"); }, "exclusively"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PpdevTree tree;
        c.build(tree);
        PpdevParallelPort port(tree.roots());
        EXPECT_FALSE(port.open(0x378));
        EXPECT_FALSE(port.isOpen());
        EXPECT_NE(port.error().find(c.reason), std::string::npos) << port.error();
        // The path stays empty even in the last two cases, where the address was matched to a
        // port.
        EXPECT_EQ(port.devicePath(), "");
    }
}

TEST(PpdevParallelPortDeathTest, AnAccessWithoutAnOpenPortStopsTheProgram) {
    PpdevTree tree;
    PpdevParallelPort port(tree.roots());
    // Each death check runs its statement in a child process, so the second one still has a live
    // program to test.
    EXPECT_DEATH(port.writeData(0xFF), "not open");
    EXPECT_DEATH(port.readControl(), "not open");
}

TEST(RecordingParallelPort, LogsRunsAndModelsTheControlLines) {
    testing::RecordingParallelPort port;
    port.presetControl(0x02);
    port.writeData(0xFF);
    port.writeData(0xFF);
    EXPECT_EQ(port.readControl(), 0x02);
    for (int i = 0; i < 10000; ++i) port.writeControl(0x0A);
    // 0xF3 is logged whole, but only its low four bits are kept: 0xF3 & 0x0F = 0x03 is read back.
    port.writeControl(0xF3);  // only the four lines are outputs
    EXPECT_EQ(port.readControl(), 0x03);
    EXPECT_EQ(port.log(), (std::vector<LptRun>{{LptAccess::WriteData, 0xFF, 2},
                                               {LptAccess::ReadControl, 0x02, 1},
                                               {LptAccess::WriteControl, 0x0A, 10000},
                                               {LptAccess::WriteControl, 0xF3, 1},
                                               {LptAccess::ReadControl, 0x03, 1}}));
    // Reads do not count: 2 data writes + 10000 + 1 control writes.
    EXPECT_EQ(port.writes(), 10003u);
    // Three of the five runs are shown, and the dots stand for the rest. A run of one has no
    // count.
    EXPECT_EQ(port.describe(0, 3), "D(FF)x2 rC(02) C(0A)x10000 ...");
}

}  // namespace
}  // namespace vaskoria
