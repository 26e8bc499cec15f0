// The real DQ710DG, M4460DG, DQ710 and M4460 in demo mode, headless: each starts, shows its window,
// serves "ShareDSOData" and no remote-control block, and closes through its window title with exit
// code 0, the settings file written with `Running` 0 and the model's own sections. The port is
// never opened in demo mode. On a private X server each is also used as a user uses it: the
// first start's box answered, the scope's one-channel grid on the screen, "Transient Recorder"
// clicked, a demo recording run and watched move, "Oscilloscope" clicked to return.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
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

constexpr const char* kTitle = "Oscilloscope";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

struct Build {
    const char* program;
    const char* suffix;
};

class Dq710Builds : public ::testing::TestWithParam<Build> {
  protected:
    Dq710Builds() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
    }
    ~Dq710Builds() override {
        process.kill();
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    // Starts the program offscreen, or on the X `display` given.
    void start(const std::string& display = {}) {
        std::ofstream(config / "Oskira.ini") << "[Hardware]\nDemoMode=1\nLPT4=888\n";
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
        std::vector<std::string> environment = ppdevShimEnvironment(report, 0x378);
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        for (const std::string& e : std::vector<std::string>{
                 display.empty() ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb",
                 "VASKORIA_PPDEV_SHIM_DEVICE=dq730", "HOME=" + dir.path().string(),
                 "VASKORIA_CONFIG_DIR=" + config.string(),
                 "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
                 "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
                 "XDG_RUNTIME_DIR=" + runtime.string()})
            environment.push_back(e);
        ASSERT_TRUE(process.start(std::filesystem::path(binDir) / GetParam().program, environment,
                                  dir.path()));
        ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
    }

    bool running() { return process.running(); }

    int close() {
        if (!askToClose(kTitle)) return -1;
        return process.waitForExit(60s);
    }

    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    ChildProcess process;
};

TEST_P(Dq710Builds, StartsInDemoModeAndClosesCleanly) {
    start();
    const std::string suffix = GetParam().suffix;
    // The capture block is served; the model serves no remote-control block.
    EXPECT_TRUE(std::filesystem::exists(SharedBlock::location(TSharedCapture::kName)));
    EXPECT_FALSE(std::filesystem::exists(SharedBlock::location("ShareDQUData")));
    ASSERT_EQ(close(), 0);

    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(ini.readInteger("ScopeMainForm" + suffix, "Status", 0), 1);
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

const auto kBuilds = ::testing::Values(Build{"DQ710DG", "_710"}, Build{"M4460DG", "_4460"},
                                       Build{"DQ710", "_710"}, Build{"M4460", "_4460"});
const auto kBuildName = [](const auto& info) { return std::string(info.param.program); };
INSTANTIATE_TEST_SUITE_P(Programs, Dq710Builds, kBuilds, kBuildName);

// The same programs on a private X server, driven with the mouse and keyboard and watched
// through pictures of their windows (waits are long: the programs run under the sanitizers on
// a loaded machine).
class Dq710BuildsOnScreen : public Dq710Builds {
  protected:
    // A picture of `window` for which `wanted` holds, within `limit`.
    std::optional<XPicture> pictureWhere(const std::string& window,
                                         const std::function<bool(const XPicture&)>& wanted,
                                         std::chrono::milliseconds limit) {
        std::optional<XPicture> shot;
        waitFor(
            [&] {
                shot = x.picture(window);
                return shot && wanted(*shot);
            },
            limit);
        if (shot && !wanted(*shot)) shot.reset();
        return shot;
    }
    // The only shown window titled exactly `title`, within `limit`; "" when there is none.
    std::string onlyWindow(const std::string& title, std::chrono::milliseconds limit) {
        std::vector<std::string> found;
        waitFor(
            [&] {
                found = x.windows("^" + title + "$");
                return found.size() == 1;
            },
            limit);
        return found.size() == 1 ? found.front() : std::string();
    }
    static uint32_t corner(const XPicture& p) { return p.at(p.width - 3, p.height - 3); }

    XServer x;
};

TEST_P(Dq710BuildsOnScreen, DrawsTheGridRecordsDemoTracesAndReturns) {
    if (!x.running()) GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
    start(x.display());

    // The first start tells that it runs in demo mode: a second window of the program's title.
    std::vector<std::string> shown;
    ASSERT_TRUE(waitFor(
        [&] {
            shown = x.windows("^Oscilloscope$");
            return shown.size() == 2;
        },
        90s))
        << "no demo-mode box over the window";
    std::string scope, box;
    {
        const auto a = x.picture(shown[0]), b = x.picture(shown[1]);
        ASSERT_TRUE(a && b);
        const bool firstIsBox = a->width * a->height < b->width * b->height;
        box = firstIsBox ? shown[0] : shown[1];
        scope = firstIsBox ? shown[1] : shown[0];
    }
    // OK by the keyboard, again should a busy program lose the key.
    for (int i = 0; i < 10 && x.windows("^Oscilloscope$").size() > 1; ++i) {
        x.pressKey(box, "Return");
        waitFor([&] { return x.windows("^Oscilloscope$").size() == 1; }, 5s);
    }
    ASSERT_EQ(x.windows("^Oscilloscope$"), std::vector<std::string>{scope});

    // The one-channel grid, ten 48-pixel and eight 32-pixel divisions in a frame one pixel out,
    // its left line 19 pixels from the left edge of the 520-pixel picture.
    std::optional<XGrid> grid;
    const auto withGrid = [&](const XPicture& p) {
        grid = findGrid(p, 10, 8, 48, 32);
        return grid.has_value();
    };
    const auto scopeShot = pictureWhere(scope, withGrid, 60s);
    ASSERT_TRUE(scopeShot) << "the scope shows no one-channel grid";
    const auto run = [&](int x0, int y, int step) {
        int n = 0;
        while (scopeShot->inside(x0 + step * (n + 1), y) &&
               scopeShot->at(x0 + step * (n + 1), y) == grid->inside)
            ++n;
        return n;
    };
    const int middle = grid->y0 + 16;
    EXPECT_EQ(run(grid->x0 - 1, middle, -1), 18);
    EXPECT_EQ(run(grid->x0 + 481, middle, 1), 19);
    EXPECT_LT(grid->x0, scopeShot->width / 2);

    // "Transient Recorder": the last of the buttons along the window's foot.
    const auto buttons = findButtons(*scopeShot, corner(*scopeShot));
    ASSERT_FALSE(buttons.empty());
    int foot = 0;
    for (const XRect& b : buttons) foot = std::max(foot, b.centreY());
    std::optional<XRect> recorderButton;
    for (const XRect& b : buttons)
        if (std::abs(b.centreY() - foot) <= 3 && (!recorderButton || b.left > recorderButton->left))
            recorderButton = b;
    // Clicked again, as a user would, should the start-up still hold the button.
    std::string recorder;
    for (int i = 0; i < 6 && recorder.empty(); ++i) {
        x.click(scope, recorderButton->centreX(), recorderButton->centreY());
        recorder = onlyWindow("Transient Recorder", 15s);
    }
    ASSERT_FALSE(recorder.empty()) << "no \"Transient Recorder\" window";
    EXPECT_TRUE(x.windows("^Oscilloscope$").empty()) << "the scope window stays hidden";

    // Its 17 x 8 grid of 32-pixel divisions, then "Run", the upper of the two tall buttons.
    std::optional<XGrid> recGrid;
    const auto still = pictureWhere(
        recorder,
        [&](const XPicture& p) {
            recGrid = findGrid(p, 17, 8, 32, 32);
            return recGrid.has_value();
        },
        60s);
    ASSERT_TRUE(still) << "the recorder shows no 17 x 8 grid";
    const auto recButtons = findButtons(*still, corner(*still));
    std::optional<XRect> runButton, scopeButton;
    for (const XRect& b : recButtons) {
        if (b.height() >= 30 && (!runButton || b.top < runButton->top)) runButton = b;
        if (!scopeButton || b.top < scopeButton->top - 3 ||
            (std::abs(b.top - scopeButton->top) <= 3 && b.left < scopeButton->left))
            scopeButton = b;
    }
    ASSERT_TRUE(runButton && scopeButton);
    x.click(recorder, runButton->centreX(), runButton->centreY());

    // The demo traces move: the recording changes the picture inside the grid, and a later
    // picture differs from that one again, with trace pixels there (neither grid nor
    // background).
    const auto traceArea = [&](const XPicture& p) {
        std::vector<uint32_t> area;
        for (int y = recGrid->y0 + 1; y < recGrid->y0 + 256; ++y)
            for (int x0 = recGrid->x0 + 1; x0 < recGrid->x0 + 544; ++x0)
                area.push_back(p.at(x0, y));
        return area;
    };
    const auto traced = [&](const XPicture& p) {
        int n = 0;
        for (uint32_t c : traceArea(p)) n += c != recGrid->line && c != recGrid->inside;
        return n;
    };
    const auto differs = [&](const XPicture& a, const XPicture& b) {
        const auto before = traceArea(a), after = traceArea(b);
        int changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
        return changed > 20;
    };
    const auto first = pictureWhere(
        recorder, [&](const XPicture& p) { return differs(*still, p); }, 60s);
    ASSERT_TRUE(first) << "Run changed nothing on the screen";
    const auto later = pictureWhere(
        recorder, [&](const XPicture& p) { return differs(*first, p); }, 60s);
    ASSERT_TRUE(later) << "the traces do not move";
    EXPECT_GT(traced(*later), 20);

    // "Oscilloscope" hands back: the scope window with its grid in the same place.
    x.click(recorder, scopeButton->centreX(), scopeButton->centreY());
    const std::string back = onlyWindow("Oscilloscope", 60s);
    ASSERT_FALSE(back.empty()) << "the scope window did not return";
    EXPECT_TRUE(x.windows("^Transient Recorder$").empty());
    std::optional<XGrid> again;
    ASSERT_TRUE(pictureWhere(
        back,
        [&](const XPicture& p) {
            again = findGrid(p, 10, 8, 48, 32);
            return again.has_value();
        },
        60s));
    EXPECT_EQ(again->x0, grid->x0);
    EXPECT_EQ(again->y0, grid->y0);

    ASSERT_EQ(close(), 0);
    IniFile ini(config / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("ScopeMainForm" + std::string(GetParam().suffix), "Status", 0), 1);
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

INSTANTIATE_TEST_SUITE_P(Programs, Dq710BuildsOnScreen, kBuilds, kBuildName);

}  // namespace
}  // namespace vaskoria::testing
