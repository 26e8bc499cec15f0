// The real DQ730 under the ppdev shim with the simulated DQ730 and the simulated DG71/M4419 on
// one port, the generator's output wired to both inputs: the last run's settings select a
// 1 kHz sine on the generator; a client of "ShareDQ730Data" sets "0.5V" on both channels, "1ms"
// and Run; "ShareDSOData" carries the sine on both channels; the close through the window
// title stops the generator, then sends the power-off pulse. In demo mode the port is never
// opened. On a private X server the demo is used as a user uses it: "Transient Recorder"
// clicked, a demo recording run and watched move, "Oscilloscope" clicked to return to the scope
// as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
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
using Link = TScopeLinkBlock;
using Capture = TSharedCapture;

constexpr const char* kTitle = "Oscilloscope";

// The generator panel's last settings: a 1 kHz sine, 2 Vpp at 0 V, in the "1k" range.
constexpr const char* kSnapshot =
    "[Device]\r\nGenerator=1\r\n[Freq]\r\n1kHz=1\r\n[Wave]\r\nSine=1\r\n"
    "[Signal]\r\nSymmetry=50\r\nFrequency=1000\r\nAmplitude=2\r\nOffset=128\r\n";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Samples per period of a captured channel, from its crossings of the mean (rising ones).
double periodOf(SharedBlock& capture, std::size_t section) {
    std::vector<int> s(Capture::kSamplesPerChannel);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = capture.word(section + Capture::kSamples + i);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    if (*hi - *lo < 16) return 0;
    const double mid = (*lo + *hi) / 2.0;
    std::vector<std::size_t> rising;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < mid && s[i] >= mid &&
            (rising.empty() || i - rising.back() > 20))  // one crossing per edge
            rising.push_back(i);
    if (rising.size() < 3) return 0;
    return double(rising.back() - rising.front()) / double(rising.size() - 1);
}

class Dq730Build : public ::testing::Test {
  protected:
    Dq730Build() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::create_directories(config);
        std::filesystem::create_directories(dir / "data" / "Orvanta" / "VASKORIA");
    }
    ~Dq730Build() override {
        process.kill();
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    // Starts the program offscreen, or on the X `display` given.
    void start(bool demo, const std::string& display = {}) {
        std::ofstream(config / "Oskira.ini")
            << "[Hardware]\nDemoMode=" << (demo ? 1 : 0)
            << "\nLPT4=888\n[Menu_730]\nHWdialog=0\nSaveRecallLastSettings="
            << (recallGenerator ? 1 : 0) << "\nNoNote=1\n";
        if (recallGenerator)
            std::ofstream(dir / "data" / "Orvanta" / "VASKORIA" / "settings730.ini") << kSnapshot;
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        ASSERT_NE(binDir, nullptr) << "VASKORIA_BIN_DIR names the build's bin folder";
        std::vector<std::string> environment = ppdevShimEnvironment(report, 0x378);
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        for (const std::string& e : std::vector<std::string>{
                 display.empty() ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb",
                 "VASKORIA_PPDEV_SHIM_DEVICE=dq730+generator", "HOME=" + dir.path().string(),
                 "VASKORIA_CONFIG_DIR=" + config.string(),
                 "XDG_CONFIG_HOME=" + (dir / "xdg-config").string(),
                 "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_RUNTIME_DIR=" + runtime.string()})
            environment.push_back(e);
        ASSERT_TRUE(process.start(std::filesystem::path(binDir) / "DQ730", environment, dir.path(),
                                  dir / "program.log"));
        ASSERT_TRUE(waitFor([&] { return findWindow(kTitle) || !running(); }, 90s))
            << "the program never showed its window";
        ASSERT_TRUE(running());
        client = SharedBlock::openOrCreate("ShareDQ730Data", Link::kBytes);
        capture = SharedBlock::openOrCreate(Capture::kName, Capture::kBytes);
    }

    bool running() { return process.running(); }

    // The argument and its sequence number first, the code last; done once the program echoes
    // the number (a command written before the program serves is written again).
    void send(int32_t code, int32_t argument) {
        ++sequence;
        bool done = false;
        for (int attempt = 0; attempt < 20 && !done; ++attempt) {
            client->setWord(Link::kArgument, argument);
            client->setWord(Link::kSequence, sequence);
            client->setWord(Link::kCommand, code);
            done = waitFor([&] { return client->word(Link::kDone) == sequence; }, 2s);
        }
        EXPECT_TRUE(done) << "command " << code << " never carried out";
    }

    int close() {
        if (!askToClose(kTitle)) return -1;
        return process.waitForExit(60s);
    }
    std::string log() const {
        std::ifstream in(dir / "program.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The last run's settings are recalled, the generator panel with them.
    bool recallGenerator = true;
    TempDir dir;
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path config = dir / "config";
    std::filesystem::path report = dir / "shim.report";
    std::string savedRuntime;
    ChildProcess process;
    int32_t sequence = 0;
    std::unique_ptr<SharedBlock> client;
    std::unique_ptr<SharedBlock> capture;
};

TEST_F(Dq730Build, TheGeneratorsSineReachesBothChannelsAndTheCloseStopsItBeforePowerOff) {
    start(false);
    // The recalled sine is loaded into the generator.
    ASSERT_TRUE(waitFor([&] { return readPpdevShimReport(report).number("loads") >= 1; }, 60s))
        << log();
    send(Link::Cmd::kCh1VoltsDiv, 3);  // "0.5V"
    send(Link::Cmd::kCh2VoltsDiv, 3);
    send(Link::Cmd::kTimeDiv, 6);  // "1ms"
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    // Let a capture or two of the settled settings come.
    std::this_thread::sleep_for(500ms);
    capture->setWord(Capture::kNewData, 0);
    ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    EXPECT_EQ(capture->word(Capture::kCh1Section + Capture::kRate), 125000);
    // 125 kS/s: a 1 kHz period is 125 samples, on both channels.
    EXPECT_NEAR(periodOf(*capture, Capture::kCh1Section), 125.0, 6.0);
    EXPECT_NEAR(periodOf(*capture, Capture::kCh2Section), 125.0, 6.0);

    ASSERT_EQ(close(), 0) << log();
    const auto shim = readPpdevShimReport(report);
    ASSERT_TRUE(shim.present);
    EXPECT_EQ(shim.number("opens"), 1);
    EXPECT_GE(shim.number("captures"), 2);
    EXPECT_EQ(shim.number("interleaved"), 0);
    EXPECT_NE(shim.number("word0") & 0x80, 0) << "word 0 bit 7: the power-off pulse";
    EXPECT_GE(shim.number("last_stop_access"), 0);
    EXPECT_LT(shim.number("last_stop_access"), shim.number("last_power_access"))
        << "the generator is stopped before the power-off pulse";
    EXPECT_EQ(shim.number("playing"), 0);
    EXPECT_TRUE(shim.faults.empty()) << shim.faults.front();
    EXPECT_EQ(IniFile(config / "Oskira.ini").readInteger("Status", "Running", 1), 0);
}

TEST_F(Dq730Build, DemoModeServesDemoCapturesAndNeverOpensThePort) {
    start(true);
    capture->setWord(Capture::kNewData, 0);
    send(Link::Cmd::kRun, 1);
    EXPECT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 30s));
    send(Link::Cmd::kRun, 0);
    ASSERT_EQ(close(), 0) << log();
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

// What "ShareDSOData" tells of the scope's settings: each channel's sample rate, full scale and
// ground row.
struct Published {
    int32_t ch1Rate, ch1FullScale, ch1Ground, ch2Rate, ch2FullScale, ch2Ground;
    bool operator==(const Published&) const = default;
};

void PrintTo(const Published& p, std::ostream* out) {
    *out << "CH1 " << p.ch1Rate << " S/s, " << p.ch1FullScale << " mV, ground " << p.ch1Ground
         << "; CH2 " << p.ch2Rate << " S/s, " << p.ch2FullScale << " mV, ground " << p.ch2Ground;
}

// The same program on a private X server, driven with the mouse and keyboard and watched through
// pictures of its windows (waits are long: the program runs under the sanitizers on a loaded
// machine).
class Dq730BuildOnScreen : public Dq730Build {
  protected:
    // No generator panel over the scope: no window manager places the windows apart.
    Dq730BuildOnScreen() { recallGenerator = false; }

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

    // Run until two fresh captures have come (the second one of settled settings), then stop:
    // what they published.
    Published published() {
        send(Link::Cmd::kRun, 1);
        for (int i = 0; i < 2; ++i) {
            capture->setWord(Capture::kNewData, 0);
            EXPECT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 60s))
                << "no capture";
        }
        send(Link::Cmd::kRun, 0);
        const auto word = [&](std::size_t section, std::size_t w) {
            return capture->word(section + w);
        };
        return {word(Capture::kCh1Section, Capture::kRate),
                word(Capture::kCh1Section, Capture::kFullScale),
                word(Capture::kCh1Section, Capture::kGround),
                word(Capture::kCh2Section, Capture::kRate),
                word(Capture::kCh2Section, Capture::kFullScale),
                word(Capture::kCh2Section, Capture::kGround)};
    }

    XServer x;
};

TEST_F(Dq730BuildOnScreen, TheRecorderRecordsDemoTracesAndGivesTheScopeBackAsItWas) {
    if (!x.running()) GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
    start(true, x.display());

    // The start tells that it runs in demo mode: a second window of the program's title.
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
    scope = onlyWindow("Oscilloscope", 60s);
    ASSERT_FALSE(scope.empty()) << "the scope window is not shown alone";

    // The graticule of 13 x 8 divisions of 50 x 32 pixels, found before a trace crosses it.
    std::optional<XGrid> grid;
    const auto scopeShot = pictureWhere(
        scope,
        [&](const XPicture& p) {
            grid = findGrid(p, 13, 8, 50, 32);
            return grid.has_value();
        },
        60s);
    ASSERT_TRUE(scopeShot) << "the scope shows no graticule";

    // The scope's own settings, none of them the recorder's demo ranges ("1.5V" on both
    // channels): "0.5V", "50mV", "1ms".
    send(Link::Cmd::kCh1VoltsDiv, 3);
    send(Link::Cmd::kCh2VoltsDiv, 5);
    send(Link::Cmd::kTimeDiv, 6);
    const Published before = published();
    ASSERT_EQ(before.ch1FullScale, 4000);
    ASSERT_EQ(before.ch2FullScale, 400);
    ASSERT_EQ(before.ch1Rate, 125000);

    // "Transient Recorder": the last of the buttons along the window's foot.
    const auto buttons = findButtons(*scopeShot, corner(*scopeShot));
    ASSERT_FALSE(buttons.empty());
    int foot = 0;
    for (const XRect& b : buttons) foot = std::max(foot, b.centreY());
    std::optional<XRect> recorderButton;
    for (const XRect& b : buttons)
        if (std::abs(b.centreY() - foot) <= 3 && (!recorderButton || b.left > recorderButton->left))
            recorderButton = b;
    // Clicked again, as a user would, should the busy program miss the click.
    std::string recorder;
    for (int i = 0; i < 6 && recorder.empty(); ++i) {
        x.click(scope, recorderButton->centreX(), recorderButton->centreY());
        recorder = onlyWindow("Transient Recorder", 15s);
    }
    ASSERT_FALSE(recorder.empty()) << "no \"Transient Recorder\" window";
    EXPECT_TRUE(x.windows("^Oscilloscope$").empty()) << "the scope window stays hidden";

    // Its 17 x 8 grid of 32-pixel divisions; CH1's "15V", then "Run", the upper of the two tall
    // buttons.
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
    // The recorder's own range for CH1, "15V": the first of the volts/div buttons, which stand
    // in rows under the screen, CH1's on top.
    std::optional<XRect> range15V;
    for (const XRect& b : recButtons) {
        if (b.top < recGrid->y0 + 300) continue;
        if (!range15V || b.top < range15V->top - 3 ||
            (std::abs(b.top - range15V->top) <= 3 && b.left < range15V->left))
            range15V = b;
    }
    ASSERT_TRUE(range15V) << "no volts/div buttons under the recorder's screen";
    x.click(recorder, range15V->centreX(), range15V->centreY());
    x.click(recorder, runButton->centreX(), runButton->centreY());

    // The demo traces move: the recording changes the picture inside the grid, and a later
    // picture differs from that one again, with trace pixels there (neither grid nor
    // background).
    const auto traceArea = [&](const XPicture& p) {
        std::vector<uint32_t> area;
        for (int y = recGrid->y0 + 1; y < recGrid->y0 + 256; ++y)
            for (int x0 = recGrid->x0 + 1; x0 < recGrid->x0 + 17 * 32; ++x0)
                area.push_back(p.at(x0, y));
        return area;
    };
    const auto traced = [&](const XPicture& p) {
        int n = 0;
        for (uint32_t c : traceArea(p)) n += c != recGrid->line && c != recGrid->inside;
        return n;
    };
    const auto differs = [&](const XPicture& a, const XPicture& b) {
        const auto earlier = traceArea(a), later = traceArea(b);
        int changed = 0;
        for (std::size_t i = 0; i < earlier.size(); ++i) changed += earlier[i] != later[i];
        return changed > 20;
    };
    const auto first = pictureWhere(
        recorder, [&](const XPicture& p) { return differs(*still, p); }, 60s);
    ASSERT_TRUE(first) << "Run changed nothing on the screen";
    const auto later = pictureWhere(
        recorder, [&](const XPicture& p) { return differs(*first, p); }, 60s);
    ASSERT_TRUE(later) << "the traces do not move";
    EXPECT_GT(traced(*later), 20);

    // "Oscilloscope" hands back (it stops the recording): the scope window with its graticule in
    // the same place (the last capture's traces may cross a few of its points).
    std::string back;
    for (int i = 0; i < 6 && back.empty(); ++i) {
        x.click(recorder, scopeButton->centreX(), scopeButton->centreY());
        back = onlyWindow("Oscilloscope", 15s);
    }
    ASSERT_FALSE(back.empty()) << "the scope window did not return";
    EXPECT_TRUE(x.windows("^Transient Recorder$").empty());
    const auto gridInPlace = [&](const XPicture& p) {
        int points = 0, same = 0;
        for (int i = 0; i <= 13; ++i)
            for (int j = 0; j < 8; ++j) {
                const int px = grid->x0 + 50 * i, py = grid->y0 + 32 * j + 16;
                ++points;
                same += p.inside(px, py) && p.at(px, py) == grid->line;
                if (i == 13) continue;
                ++points;
                same += p.inside(px + 25, py) && p.at(px + 25, py) == grid->inside;
            }
        return same * 10 >= points * 9;
    };
    EXPECT_TRUE(pictureWhere(back, gridInPlace, 60s)) << "the graticule moved";
    // The scope's settings as they were: its captures publish the same rates, full scales and
    // ground rows.
    EXPECT_EQ(published(), before);

    ASSERT_EQ(close(), 0) << log();
    EXPECT_EQ(IniFile(config / "Oskira.ini").readInteger("Status", "Running", 1), 0);
    const auto shim = readPpdevShimReport(report);
    EXPECT_TRUE(!shim.present || shim.number("opens") == 0) << shim.number("opens");
}

}  // namespace
}  // namespace vaskoria::testing
