// DGU7700Link as its users drive it, against the real oscilloscope program in generator-only
// mode and the simulated USB generator on its pseudo-terminal: the C client (its header and
// library only) opens the panel and sets a sine, and the generator receives the blocks of that
// sine; StopGen switches the output off and StartGen brings it back; library waves named by files
// outside the library folder are not played, and the program goes on serving.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>

#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "remote/dgu7700link/dgu7700link.h"
#include "tests/support/generator_only_program.h"

extern char** environ;

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

std::filesystem::path binDir() {
    const char* dir = std::getenv("VASKORIA_BIN_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

// Share of the table's varying part that lies in its strongest harmonic: 1 for a pure sine,
// about 0.985 for a triangle and 0.81 for a square.
double sinePurity(const std::vector<uint8_t>& table) {
    const double n = static_cast<double>(table.size());
    double mean = 0;
    for (uint8_t x : table) mean += x;
    mean /= n;
    double total = 0;
    for (uint8_t x : table) total += (x - mean) * (x - mean);
    double strongest = 0;
    for (int k = 1; k <= 16; ++k) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < table.size(); ++i)
            sum += (table[i] - mean) * std::polar(1.0, -2 * std::numbers::pi * k * i / n);
        strongest = std::max(strongest, 2 * std::norm(sum) / n);
    }
    return total > 0 ? strongest / total : 0;
}

int peakToPeak(const std::vector<uint8_t>& table) {
    const auto [low, high] = std::minmax_element(table.begin(), table.end());
    return table.empty() ? 0 : *high - *low;
}

// A program run to its end with the test's environment, its output in a file.
std::optional<int> runToEnd(testing::GeneratorOnlyProgram& program,
                            const std::vector<std::string>& args,
                            const std::filesystem::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return std::nullopt;
    int status = 0;
    if (!program.serveUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// DGU7700Link loaded as a client that links it at run time loads it.
class LoadedLink {
  public:
    LoadedLink()
        : handle_(::dlopen((binDir() / "libDGU7700Link.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLink() {
        if (handle_) ::dlclose(handle_);
    }
    LoadedLink(const LoadedLink&) = delete;
    LoadedLink& operator=(const LoadedLink&) = delete;
    bool loaded() const {
        return handle_ && setGen && setLibWave && genReady && startGen && stopGen;
    }

  private:
    void* handle_;
    template <typename F>
    F get(const char* name) const {
        return handle_ ? reinterpret_cast<F>(::dlsym(handle_, name)) : nullptr;
    }

  public:
    const decltype(&SetGen) setGen = get<decltype(&SetGen)>("SetGen");
    const decltype(&SetLibWave) setLibWave = get<decltype(&SetLibWave)>("SetLibWave");
    const decltype(&GenReady) genReady = get<decltype(&GenReady)>("GenReady");
    const decltype(&StartGen) startGen = get<decltype(&StartGen)>("StartGen");
    const decltype(&StopGen) stopGen = get<decltype(&StopGen)>("StopGen");
};

class GeneratorLibraryEndToEnd : public ::testing::Test {
  protected:
    testing::GeneratorOnlyProgram program;
    const testing::SimGeneratorDevice& device() const { return program.device(); }

    // The program started and its generator configured; false (with a skip) when not built.
    bool started() {
        if (!std::filesystem::exists(binDir() / "dgu7700link_client") || !program.start())
            return false;
        EXPECT_TRUE(program.serveUntilAlive(60s)) << "the generator was never configured\n"
                                                  << program.log();
        // The panel's first apply, once the generator has answered, switches the output off.
        program.serveUntil([] { return false; }, 500ms);
        return true;
    }
};

TEST_F(GeneratorLibraryEndToEnd, TheCClientSetsASineThatTheGeneratorReceives) {
    if (!started()) GTEST_SKIP() << "not built";
    ASSERT_TRUE(program.running()) << program.log();

    // 25 kHz lies in the "100k" range, which counts in kHz: the panel must send 25000 Hz.
    const auto client = program.folder() / "client.log";
    const std::optional<int> code = runToEnd(
        program, {(binDir() / "dgu7700link_client").string(), "1", "25000", "2", "-0.5"}, client);
    ASSERT_EQ(code, 0) << testing::readFile(client) << program.log();
    ASSERT_TRUE(program.serveUntil(
        [&] { return device().outputMode == 2 && device().frequencyWord == 8796093022u; }, 20s))
        << program.log();
    program.serveUntil([] { return false; }, 300ms);  // whatever the apply still sends

    // Settings: offset code 127 + round(-0.5 V x 127 / 5 V) = 114; filter code 7 of the "100k"
    // range, amplitude range 5 (1.25..2.5 Vpp), attenuator 1; gain trim 3, output on.
    EXPECT_EQ(device().settings, (std::vector<uint8_t>{0x72, 0x7D, 0x23, 0x00}));
    // Frequency word 25000 Hz x 2^44 / 50 MHz = 8796093022, time word 100000.
    EXPECT_EQ(device().frequencyWord, 8796093022u);
    EXPECT_EQ(device().timeWord, 100000u);
    EXPECT_EQ(device().sweepBlock,
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    // The table is a sine at 2 / 2.5 of the range's full scale.
    ASSERT_EQ(device().waveform.size(), 8192u);
    EXPECT_GT(sinePurity(device().waveform), 0.999);
    EXPECT_NEAR(peakToPeak(device().waveform), 0.8 * 255, 4);
    EXPECT_GT(device().runs, 0);
    EXPECT_TRUE(program.running()) << program.log();
}

// A library wave named by a client of the shared block ("ShareGenvoData", function 5) is
// read from the program's library folder and played: half the table low, half high.
TEST_F(GeneratorLibraryEndToEnd, ALibraryWaveOfTheLibraryFolderIsPlayed) {
    if (!started()) GTEST_SKIP() << "not built";
    ASSERT_TRUE(program.running()) << program.log();
    std::filesystem::create_directories(program.programFolder() / "lib");
    testing::writeFile(program.programFolder() / "lib" / "square.lib", "0\r\n0\r\n(0)\r\n255\r\n");

    LoadedLink link;
    ASSERT_TRUE(link.loaded()) << ::dlerror();
    const auto genReady = link.genReady;
    ASSERT_TRUE(link.startGen());
    ASSERT_TRUE(program.serveUntil([&] { return genReady(); }, 10s)) << program.log();
    ASSERT_TRUE(link.setGen(1, 1000.0f, 5.0f, 0.0f));
    ASSERT_TRUE(program.serveUntil(
        [&] { return genReady() && device().outputMode == 2 && device().waveforms > 0; }, 20s))
        << program.log();
    program.serveUntil([] { return false; }, 300ms);
    const std::vector<uint8_t> sine = device().waveform;

    ASSERT_TRUE(link.setLibWave(1000.0f, 5.0f, 0.0f, "square.lib"));
    ASSERT_TRUE(program.serveUntil(
        [&] { return genReady() && !device().waveform.empty() && device().waveform != sine; }, 20s))
        << program.log();
    const std::vector<uint8_t>& table = device().waveform;
    const auto [low, high] = std::minmax_element(table.begin(), table.end());
    ASSERT_GT(*high - *low, 150);
    const auto atRail = std::count_if(table.begin(), table.end(),
                                      [&](uint8_t v) { return v <= *low + 8 || v >= *high - 8; });
    EXPECT_GT(atRail, static_cast<std::ptrdiff_t>(table.size() * 9 / 10));
    EXPECT_TRUE(program.generator().violations().empty());
}

TEST_F(GeneratorLibraryEndToEnd, LibraryWavesFromOutsideTheLibraryFolderAreNotPlayed) {
    if (!started()) GTEST_SKIP() << "not built";
    ASSERT_TRUE(program.running()) << program.log();
    // A square wave where "../x.lib" from the library folder would lead, and one inside it
    // under a name that is asked for through a folder part.
    const std::string square = "0\r\n0\r\n(0)\r\n255\r\n";
    std::filesystem::create_directories(program.programFolder() / "lib" / "sub");
    testing::writeFile(program.programFolder() / "x.lib", square);
    testing::writeFile(program.programFolder() / "lib" / "sub" / "y.lib", square);

    // The library is loaded in this process, which shares the program's runtime folder.
    LoadedLink link;
    ASSERT_TRUE(link.loaded()) << ::dlerror();
    const auto setGen = link.setGen;
    const auto setLibWave = link.setLibWave;
    const auto genReady = link.genReady;
    const auto startGen = link.startGen;

    ASSERT_TRUE(startGen());
    ASSERT_TRUE(program.serveUntil([&] { return genReady(); }, 10s)) << program.log();
    ASSERT_TRUE(setGen(1, 1000.0f, 5.0f, 0.0f));
    ASSERT_TRUE(program.serveUntil(
        [&] { return genReady() && device().outputMode == 2 && device().waveforms > 0; }, 20s))
        << program.log();
    program.serveUntil([] { return false; }, 300ms);
    const std::vector<uint8_t> sine = device().waveform;
    ASSERT_GT(sinePurity(sine), 0.999);

    for (const char* name : {"missing.lib", "../x.lib", "sub/y.lib", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        // The library writes the name; the program picks only a plain name of its folder.
        EXPECT_TRUE(setLibWave(1000.0f, 5.0f, 0.0f, name));
        EXPECT_TRUE(program.serveUntil([&] { return genReady(); }, 10s)) << program.log();
        program.serveUntil([] { return false; }, 300ms);
        ASSERT_TRUE(program.running()) << program.log();
        EXPECT_TRUE(device().waveform.empty() || device().waveform == sine)
            << "a waveform other than the sine was played";
        EXPECT_TRUE(program.generator().violations().empty());
    }
    // It still takes settings afterwards.
    ASSERT_TRUE(setGen(1, 2000.0f, 5.0f, 0.0f));
    EXPECT_TRUE(
        program.serveUntil([&] { return genReady() && device().frequencyWord == 703687441u; }, 20s))
        << program.log();
}

TEST_F(GeneratorLibraryEndToEnd, StopGenSwitchesTheOutputOffAndStartGenBringsTheSineBack) {
    if (!started()) GTEST_SKIP() << "not built";
    ASSERT_TRUE(program.running()) << program.log();
    LoadedLink link;
    ASSERT_TRUE(link.loaded()) << ::dlerror();
    auto ready = [&] { return link.genReady(); };

    ASSERT_TRUE(link.startGen());
    ASSERT_TRUE(program.serveUntil(ready, 10s)) << program.log();
    ASSERT_TRUE(link.setGen(1, 1000.0f, 5.0f, 0.0f));
    ASSERT_TRUE(program.serveUntil([&] { return ready() && device().outputMode == 2; }, 20s))
        << program.log();

    ASSERT_TRUE(link.stopGen());
    EXPECT_FALSE(link.genReady()) << "not ready until the program's next poll";
    ASSERT_TRUE(program.serveUntil(ready, 10s)) << program.log();
    EXPECT_TRUE(program.serveUntil([&] { return device().outputMode != 2; }, 10s))
        << "the output stayed on\n"
        << program.log();
    const int runs = device().runs;

    // While stopped, new settings wait; a start applies the present ones again.
    ASSERT_TRUE(link.setGen(1, 2000.0f, 5.0f, 0.0f));
    program.serveUntil([] { return false; }, 300ms);
    EXPECT_NE(device().outputMode, 2);
    ASSERT_TRUE(link.startGen());
    // 2000 Hz x 2^44 / 50 MHz; opening the panel may first play what it had.
    EXPECT_TRUE(program.serveUntil(
        [&] { return device().outputMode == 2 && device().frequencyWord == 703687441u; }, 20s))
        << program.log();
    EXPECT_GT(device().runs, runs);
    EXPECT_GT(sinePurity(device().waveform), 0.999);
}

}  // namespace
}  // namespace vaskoria
