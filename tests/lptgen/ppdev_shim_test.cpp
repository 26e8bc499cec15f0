// The real ppdev port in a process of its own under the ppdev shim: this test binary runs
// itself as the program, with the probe below doing what a build does with the port.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>

#include "generator/core/synthesis.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "tests/lptgen/lpt_rig.h"
#include "tests/support/ppdev_shim.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// The probe: open the port at the settings' address and load a 1 kHz sine at 2 Vpp.
TEST(PpdevShimProbe, LoadsASine) {
    // An ordinary run skips the probe; runProbe sets the variable in the child's environment only,
    // so the port is opened nowhere else.
    if (!getenv("VASKORIA_PPDEV_PROBE")) GTEST_SKIP() << "runs only under the shim";
    PpdevParallelPort port;
    if (!port.open(kLptDefaultBase)) {
        // A refused open ends the probe without a failure, so the child still exits with 0 and the
        // parent judges the outcome from the report.
        std::printf("probe: %s\n", port.error().c_str());
        return;
    }
    GeneratorLinkState link;
    link.HW_Gen = 71;
    GeneratorState state(link);
    LptGeneratorState lpt;
    uint8_t portDriverError = 0;
    testing::CountingLptView view;
    LptGenerator generator(state, lpt, port, portDriverError, view);
    sine_count(state);
    state.GenWaveform = static_cast<int32_t>(GenWaveformCode::Sine);
    state.GenAmplitudeVpp = 2.0;
    state.GenOutputOff = 0;
    generator.applyLoad();
    generator.Timer6Timer();
    EXPECT_EQ(port.failed(), 0u);
}

// Runs this binary again with only the probe selected, under the shim set up for a port at `base`,
// and reads the report once the child has ended.
testing::PpdevShimReport runProbe(const TempDir& dir, uint16_t base) {
    const auto report = dir / "report";
    auto env = testing::environmentWithPpdevShim(report, base);
    env.push_back("VASKORIA_PPDEV_PROBE=1");
    // These pointers lead into the strings of env, so env must be complete before the loop and
    // stay unchanged until the spawn; the null entry ends the list.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PpdevShimProbe.LoadsASine";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    ::waitpid(pid, &status, 0);
    // gtest exits with a non-zero status when an expectation fails, so the probe's own checks in
    // the child count here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return testing::readPpdevShimReport(report);
}

TEST(PpdevShim, ARealPortLoadsTheGeneratorThroughTheKernelInterface) {
    TempDir dir;
    const auto report = runProbe(dir, 0x378);
    ASSERT_TRUE(report.present);
    EXPECT_EQ(report.number("opens"), 1);
    EXPECT_EQ(report.number("claims"), 1);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.number("loads"), 1);
    EXPECT_EQ(report.number("keep_alives"), 32 + 1);  // 32 during the table pass
    EXPECT_EQ(report.number("playing"), 1);
    ASSERT_EQ(report.signal.size(), 3200u);
    int peak = 0;
    for (std::size_t i = 0; i < report.signal.size(); ++i) {
        // At sample 800, a quarter period, the sine is 1 and ideal is 127.5 + 96.52 = 224.02,
        // hence the bound of 220 for the peak below.
        const double ideal = 127.5 + 127.0 * 0.8 * 0.95 * std::sin(2.0 * M_PI * i / 3200.0);
        ASSERT_NEAR(report.signal[i], ideal, 1.01) << "sample " << i;
        peak = std::max(peak, report.signal[i]);
    }
    EXPECT_GT(peak, 220);
}

TEST(PpdevShim, APortAtAnotherAddressIsNotOpened) {
    TempDir dir;
    // The shim stands at 0x278 while the probe still asks for kLptDefaultBase, so the open must
    // fail before any register access.
    const auto report = runProbe(dir, 0x278);
    ASSERT_TRUE(report.present);
    EXPECT_EQ(report.number("opens"), 0);
    EXPECT_EQ(report.number("accesses"), 0);
}

}  // namespace
}  // namespace vaskoria
