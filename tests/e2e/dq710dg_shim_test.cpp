// The real DQ710DG and M4460DG on the ppdev shim's simulated kit (a 20 kHz sine of 1 V on CH1,
// offset errors the calibration must find), on a private X server as a user drives them: the
// first start, out of demo mode, finds the kit and calibrates (the M4460 asks for the probe on
// its ground first; each box answered by the keyboard); "Run" clicked publishes the sine in
// "ShareDSOData" with the rate and full scale of "1V" and "1ms"; the close through the window
// title ends the program with exit code 0, the calibration's values written to the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
#include "tests/support/child_process.h"
#include "tests/support/ppdev_shim.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace vaskoria::testing {
namespace {

using namespace std::chrono_literals;
using Capture = TSharedCapture;

constexpr const char* kShimTitle = "Oscilloscope";

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct ShimBuild {
    const char* program;
    const char* device;  // the shim's kit
    const char* suffix;  // of the settings sections
    int boxes;           // the start-up's calibration boxes
};

class Dq710ShimBuild : public ::testing::TestWithParam<ShimBuild> {
  protected:
    Dq710ShimBuild() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
    }
    ~Dq710ShimBuild() override {
        process.kill();
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    void start() {
        std::ofstream(config / "Oskira.ini") << "[Hardware]\nDemoMode=0\nLPT4=888\n";
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
        std::vector<std::string> environment = ppdevShimEnvironment(report, 0x378);
        for (const std::string& e : std::vector<std::string>{
                 "QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display(),
                 std::string("VASKORIA_PPDEV_SHIM_DEVICE=") + GetParam().device,
                 "HOME=" + dir.path().string(), "VASKORIA_CONFIG_DIR=" + config.string(),
                 "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
                 "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
                 "XDG_RUNTIME_DIR=" + runtime.string()})
            environment.push_back(e);
        ASSERT_TRUE(process.start(std::filesystem::path(binDir) / GetParam().program, environment,
                                  dir.path()));
        ASSERT_TRUE(waitUntil([&] { return findWindow(kShimTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
    }

    bool running() { return process.running(); }

    int close() {
        if (!askToClose(kShimTitle)) return -1;
        return process.waitForExit(60s);
    }

    // The windows of the program's title, the largest (the oscilloscope's) first.
    std::vector<std::string> shown() {
        std::vector<std::pair<int, std::string>> sized;
        for (const std::string& w : x.windows("^Oscilloscope$"))
            if (const auto p = x.picture(w)) sized.emplace_back(p->width * p->height, w);
        std::sort(sized.rbegin(), sized.rend());
        std::vector<std::string> out;
        for (auto& [size, w] : sized) out.push_back(w);
        return out;
    }

    XServer x;
    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    ChildProcess process;
};

TEST_P(Dq710ShimBuild, CalibratesAtStartPublishesTheKitsSineAndWritesTheValues) {
    if (!x.running()) GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
    start();

    // The calibration's boxes over the window, each answered with Return (Yes to the M4460's
    // question, OK to the end). The calibration runs for a while between them.
    std::string scope;
    for (int answered = 0; answered < GetParam().boxes; ++answered) {
        std::vector<std::string> windows;
        ASSERT_TRUE(waitUntil(
            [&] {
                windows = shown();
                return windows.size() == 2;
            },
            180s))
            << "box " << answered + 1 << " never came";
        scope = windows[0];
        for (int i = 0; i < 10 && shown().size() > 1; ++i) {
            x.pressKey(windows[1], "Return");
            waitUntil([&] { return shown().size() == 1; }, 5s);
        }
        ASSERT_EQ(shown(), std::vector<std::string>{scope});
    }
    // No box after them.
    EXPECT_FALSE(waitUntil([&] { return shown().size() > 1; }, 3s));

    // "Run": of the two buttons of one row in the window's left half, the left one.
    std::optional<XPicture> picture;
    std::optional<XRect> run;
    ASSERT_TRUE(waitUntil(
        [&] {
            picture = x.picture(scope);
            if (!picture) return false;
            const auto buttons =
                findButtons(*picture, picture->at(picture->width - 3, picture->height - 3));
            for (const XRect& b : buttons) {
                std::vector<XRect> row;
                for (const XRect& c : buttons)
                    if (std::abs(c.centreY() - b.centreY()) <= 3) row.push_back(c);
                if (row.size() == 2 && row[0].right < picture->width / 2 &&
                    row[1].right < picture->width / 2) {
                    run = row[0].left < row[1].left ? row[0] : row[1];
                    return true;
                }
            }
            return false;
        },
        60s))
        << "no Run button in the window";
    auto capture = SharedBlock::openOrCreate(Capture::kName, Capture::kBytes);
    ASSERT_NE(capture, nullptr);
    capture->setWord(Capture::kNewData, 0);
    for (int i = 0; i < 5 && capture->word(Capture::kNewData) != 1; ++i) {
        x.click(scope, run->centreX(), run->centreY());
        waitUntil([&] { return capture->word(Capture::kNewData) == 1; }, 30s);
    }
    ASSERT_EQ(capture->word(Capture::kNewData), 1) << "Run published nothing";
    // A capture of the settings in force after the first.
    capture->setWord(Capture::kNewData, 0);
    ASSERT_TRUE(waitUntil([&] { return capture->word(Capture::kNewData) == 1; }, 30s));

    // "1V" and "1ms": 80 kS/s, 8000 mV full scale; the 20 kHz sine is four samples a period,
    // +-1 V about the calibrated zero, 32 counts a volt.
    const std::size_t ch1 = Capture::kCh1Section;
    EXPECT_EQ(capture->word(ch1 + Capture::kRate), 80000);
    EXPECT_EQ(capture->word(ch1 + Capture::kFullScale), 8000);
    std::vector<int> s(4000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = capture->word(ch1 + Capture::kSamples + i);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_GE(*hi - *lo, 40);
    EXPECT_LE(*hi - *lo, 72);
    double mean = 0, period = 0, half = 0;
    for (std::size_t i = 0; i + 4 < s.size(); ++i) {
        mean += s[i];
        period += std::abs(s[i + 4] - s[i]);
        half += std::abs(s[i + 2] - s[i]);
    }
    const double n = double(s.size() - 4);
    EXPECT_NEAR(mean / n, 128, 8) << "about the calibrated zero";
    EXPECT_LT(period / n, 4) << "a period of four samples";
    EXPECT_GT(half / n, 20) << "half a period apart, the sine's other side";

    ASSERT_EQ(close(), 0);
    const std::string suffix = GetParam().suffix;
    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 1), 0);
    EXPECT_EQ(ini.readInteger("Menu" + suffix, "HWdialog", 1), 0);
    // The kit's zero needs 7 offset steps more than nominal, its "1V" group 3 more.
    EXPECT_NEAR(ini.readInteger("Calibration" + suffix, "offs_1", 0), 135, 1);
    EXPECT_NEAR(ini.readInteger("Calibration" + suffix, "V1_offs1", 0), 3, 1);
    const auto shim = readPpdevShimReport(report);
    ASSERT_TRUE(shim.present);
    EXPECT_EQ(shim.number("opens"), 1);
    EXPECT_GE(shim.number("captures"), 2);
    EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();
}

INSTANTIATE_TEST_SUITE_P(Programs, Dq710ShimBuild,
                         ::testing::Values(ShimBuild{"DQ710DG", "dq710", "_710", 1},
                                           ShimBuild{"M4460DG", "m4460", "_4460", 2}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace vaskoria::testing
