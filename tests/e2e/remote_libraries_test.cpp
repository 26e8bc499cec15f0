// The three remote-control libraries as their users load them: the C clients, which include
// only a library's header and link only that library, against the real oscilloscope program and
// against the generator block's server poll; the libraries loaded side by side with dlopen; and
// a server that dies while a client waits.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/gen_link_server.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_link_server.h"
#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
// The C headers, for the types of the functions looked up (the libraries are not linked here).
#include "remote/dgu7700link/dgu7700link.h"
#include "remote/dqu7700d/dqu7700d.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TempDir;

constexpr const char* kScopeTitle = "Oscilloscope DQU7700";
constexpr const char* kGenvoTitle = "Genvo_Generator";
constexpr const char* kGenvoiName = "ShareGenvoiData";

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return done();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::filesystem::path binDir() {
    const char* dir = std::getenv("VASKORIA_BIN_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// The libraries sit beside the programs they start.
std::filesystem::path libDir() {
    return binDir();
}

// A loaded library, kept to itself (RTLD_LOCAL), as a client that needs two of them loads them.
class LoadedLibrary {
  public:
    explicit LoadedLibrary(const std::string& file)
        : handle_(::dlopen((libDir() / file).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    bool loaded() const { return handle_ != nullptr; }
    template <typename F>
    F get(const char* name) const {
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }

  private:
    void* handle_;
};

// A program started by the test with the environment the test set, its output in a file.
class Child {
  public:
    Child(const std::filesystem::path& program, const std::filesystem::path& log,
          std::vector<std::string> args = {})
        : log_(log) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string path = program.string();
        std::vector<char*> argv{path.data()};
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end normally within `limit`.
    int waitForExit(std::chrono::milliseconds limit) {
        int status = 0;
        ended_ = waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() const { return testing::readFile(log_); }

  private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Every test runs with private settings, data and runtime folders, which the libraries and the
// programs they start inherit, and starts and ends without blocks of these names.
class RemoteLibraries : public ::testing::Test {
  protected:
    TempDir dir;

    void SetUp() override {
        for (const char* sub : {"config", "data", "home", "run", "install"})
            std::filesystem::create_directories(dir / sub);
        ::chmod((dir / "run").c_str(), 0700);
        setEnv("VASKORIA_CONFIG_DIR", dir / "config");
        setEnv("XDG_CONFIG_HOME", dir / "config");
        setEnv("XDG_DATA_HOME", dir / "data");
        setEnv("HOME", dir / "home");
        setEnv("XDG_RUNTIME_DIR", dir / "run");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unlinkBlocks();
    }
    void TearDown() override {
        if (findWindow(kScopeTitle)) {
            askToClose(kScopeTitle);
            waitFor([] { return !findWindow(kScopeTitle); }, 30s);
        }
        unlinkBlocks();
    }
    static void setEnv(const char* name, const std::filesystem::path& value) {
        ::setenv(name, value.c_str(), 1);
    }
    static void unlinkBlocks() {
        for (const char* name :
             {TScopeLinkBlock::kName, TGenLinkBlock::kName, TSharedCapture::kName, kGenvoiName})
            SharedBlock::unlink(name);
    }
    // The launcher's record of the folder the programs are started from.
    void recordInstallFolder(const std::filesystem::path& folder) {
        testing::writeFile(dir / "config" / "Vaskoria.ini",
                           "[Install]\r\nValue1=" + folder.string() + "\r\n");
    }
    static bool built(const std::filesystem::path& file) { return std::filesystem::exists(file); }

    // The oscilloscope programs running with this test's runtime folder (other tests run
    // theirs beside it with folders of their own).
    std::vector<pid_t> programsRunning() const {
        // The library starts the first build of the model it finds: DQU7700.
        const std::string program = (binDir() / "DQU7700").string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + (dir / "run").string();
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code ec;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
            if (ec || exe.string() != program) continue;
            const std::string environment = testing::readFile(entry.path() / "environ");
            std::string_view rest = environment;
            bool ours = false;
            while (!rest.empty() && !ours) {
                const auto end = rest.find('\0');
                ours = rest.substr(0, end) == runtime;
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            }
            // A program that has ended but is not reaped yet is no running program.
            const std::string status = testing::readFile(entry.path() / "stat");
            const auto state = status.find(") ");
            if (ours && state != std::string::npos && status[state + 2] != 'Z')
                found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
        return found;
    }
    // Ends the programs of this test that a failed assertion left running.
    void endPrograms() const {
        if (findWindow(kScopeTitle)) askToClose(kScopeTitle);
        if (waitFor([this] { return programsRunning().empty(); }, 60s)) return;
        for (pid_t pid : programsRunning()) ::kill(pid, SIGKILL);
    }
    // The client's own lines (a program it started may write to the same output).
    std::vector<std::string> outputLines(const Child& run) const {
        std::vector<std::string> lines;
        std::istringstream in(run.output());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("start ", 0) == 0 || line.rfind("ok ", 0) == 0 ||
                line.rfind("fail ", 0) == 0 || line == "no child")
                lines.push_back(line);
        return lines;
    }
};

TEST_F(RemoteLibraries, TheScopeClientStartsSetsReadsBackAndClosesTheRealProgram) {
    const auto client = binDir() / "dqu7700d_client";
    if (!built(client) || !built(binDir() / "DQU7700")) GTEST_SKIP() << "not built";
    // No install folder recorded: the library finds the program beside itself.
    testing::writeFile(dir / "config" / "Oskira.ini", "[Hardware]\r\nDemoMode=1\r\n");

    Child run(client, dir / "client.log");
    const int code = run.waitForExit(300s);
    const std::string output = run.output();
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("carried out\nCH1 range 3\n"), std::string::npos) << output;
    EXPECT_NE(output.find("no child\n"), std::string::npos) << output;

    // It closed as after a user's close: its settings are on disk and it no longer runs.
    ASSERT_TRUE(waitFor([this] { return programsRunning().empty(); }, 120s));
    IniFile ini(dir / "config" / "Oskira.ini");
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_TRUE(ini.hasKey("ScopeMainForm_7700", "Probe_CH1"));
    EXPECT_EQ(ini.readInteger("Menu_7700", "FolderCreated", 0), 1);
    EXPECT_FALSE(findWindow(kScopeTitle));
}

// Two starts 300 ms apart, from one client or from two, leave one program; neither client
// is left with a child to reap.
TEST_F(RemoteLibraries, TwoStartsCloseTogetherLeaveOneProgram) {
    const auto client = binDir() / "dqu7700d_load_client";
    if (!built(client) || !built(binDir() / "DQU7700")) GTEST_SKIP() << "not built";
    testing::writeFile(dir / "config" / "Oskira.ini", "[Hardware]\r\nDemoMode=1\r\n");
    struct Cleanup {
        std::function<void()> end;
        ~Cleanup() { end(); }
    } cleanup{[this] { endPrograms(); }};

    {
        Child twice(client, dir / "twice.log", {"start", "2"});
        ASSERT_EQ(twice.waitForExit(120s), 0) << twice.output();
        EXPECT_EQ(outputLines(twice), (std::vector<std::string>{"start 1", "start 1", "no child"}));
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(programsRunning().size(), 1u) << "one client";
    endPrograms();
    ASSERT_TRUE(programsRunning().empty());

    {
        Child first(client, dir / "first.log", {"start", "1"});
        std::this_thread::sleep_for(300ms);
        Child second(client, dir / "second.log", {"start", "1"});
        ASSERT_EQ(first.waitForExit(120s), 0) << first.output();
        ASSERT_EQ(second.waitForExit(120s), 0) << second.output();
        EXPECT_EQ(outputLines(first), (std::vector<std::string>{"start 1", "no child"}));
        EXPECT_EQ(outputLines(second), (std::vector<std::string>{"start 1", "no child"}));
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(programsRunning().size(), 1u) << "two clients";
    EXPECT_TRUE(findWindow(kScopeTitle));
}

// A stand-in for the program's front panel: it keeps what it was pressed to.
class KeptPanel : public ScopeLinkPanelPort {
  public:
    ScopeLinkPanelState state() const override { return state_; }
    void press(const ScopePanelPress& p) override {
        if (p.control == ScopePanelPress::Control::Ch1VoltsDiv)
            state_.ch1VoltsDivCode =
                dqu7700Profile().voltsDivRanges[static_cast<std::size_t>(p.value)].code;
    }

  private:
    ScopeLinkPanelState state_;
};

TEST_F(RemoteLibraries, ACommandToAKilledProgramReturnsWithinTheLimitAndReportsTheFailure) {
    // The program, reduced to what the library meets: the block served every 10 ms and the
    // window title.
    const pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        auto block = SharedBlock::openOrCreate(TScopeLinkBlock::kName, TScopeLinkBlock::kBytes);
        KeptPanel panel;
        ScopeLinkServer interpreter(*block, panel, dqu7700Profile());
        WindowRendezvous window;
        if (!window.registerTitle(kScopeTitle, [](auto) {})) ::_exit(3);
        for (;;) {
            interpreter.tick();
            window.handlePending();
            ::usleep(10000);
        }
    }
    // A failed assertion must not leave the server running (it holds the test's output).
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{server};
    ASSERT_TRUE(waitFor([] { return findWindow(kScopeTitle); }, 10s));

    LoadedLibrary scope("libDQU7700D.so");
    ASSERT_TRUE(scope.loaded()) << ::dlerror();
    auto start = scope.get<decltype(&Start_DQU7700)>("Start_DQU7700");
    auto voltage1 = scope.get<decltype(&Voltage1)>("Voltage1");
    auto getSettings = scope.get<decltype(&GetSettings)>("GetSettings");
    ASSERT_TRUE(start && voltage1 && getSettings);

    ASSERT_TRUE(start()) << "the running program is found, none started";
    EXPECT_TRUE(voltage1(3));
    int32_t settings[11] = {};
    EXPECT_TRUE(waitFor([&] { return getSettings(settings) && settings[0] == 3; }, 2s));

    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    reaper.pid = -1;
    const auto before = Clock::now();
    EXPECT_FALSE(voltage1(4));
    EXPECT_LT(Clock::now() - before, 10s) << "the wait is bounded";
    auto block = SharedBlock::openOrCreate(TScopeLinkBlock::kName, TScopeLinkBlock::kBytes);
    EXPECT_EQ(block->word(TScopeLinkBlock::kCommand), 0) << "the command was withdrawn";

    // Starting it again fails (nothing to start in an empty install folder), and says so.
    recordInstallFolder(dir / "install");
    EXPECT_FALSE(start());
    EXPECT_FALSE(getSettings(settings));
}

// The program's interpreter on its 10 ms tick with the window title registered, on a thread of
// the test; its panel logs every position it was pressed to.
class ServedBlock {
  public:
    ServedBlock()
        : block_(SharedBlock::openOrCreate(TScopeLinkBlock::kName, TScopeLinkBlock::kBytes)),
          server_(*block_, panel_, dqu7700Profile()) {
        registered_ = window_.registerTitle(kScopeTitle, [](auto) {});
        thread_ = std::thread([this] {
            auto next = Clock::now();
            while (!stop_) {
                server_.tick();
                window_.handlePending();
                next += 10ms;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~ServedBlock() {
        stop_ = true;
        thread_.join();
    }
    bool registered() const { return registered_; }
    std::vector<int32_t> positions() const { return panel_.positions(); }

  private:
    class LoggedPanel : public ScopeLinkPanelPort {
      public:
        ScopeLinkPanelState state() const override { return {}; }
        void press(const ScopePanelPress& p) override {
            std::lock_guard lock(mutex_);
            if (p.control == ScopePanelPress::Control::Ch1Position) log_.push_back(p.value);
        }
        std::vector<int32_t> positions() const {
            std::lock_guard lock(mutex_);
            return log_;
        }

      private:
        mutable std::mutex mutex_;
        std::vector<int32_t> log_;
    };
    std::unique_ptr<SharedBlock> block_;
    LoggedPanel panel_;
    ScopeLinkServer server_;
    WindowRendezvous window_;
    bool registered_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Clients at once, each with its own values, against the interpreter's tick: every command
// reported done was carried out, and none twice.
TEST_F(RemoteLibraries, ClientsAtOnceHaveEveryCommandReportedDoneCarriedOutOnce) {
    const auto client = binDir() / "dqu7700d_load_client";
    if (!built(client)) GTEST_SKIP() << "not built";
    constexpr int kPerClient = 25;
    for (int clients : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(clients) + " clients");
        unlinkBlocks();
        ServedBlock served;
        ASSERT_TRUE(served.registered());
        std::vector<std::unique_ptr<Child>> runs;
        for (int c = 0; c < clients; ++c) {
            const int first = -100 + c * kPerClient;
            runs.push_back(
                std::make_unique<Child>(client, dir / ("load" + std::to_string(c) + ".log"),
                                        std::vector<std::string>{"position", std::to_string(first),
                                                                 std::to_string(kPerClient)}));
        }
        std::vector<int32_t> done;
        int failed = 0;
        for (auto& run : runs) {
            ASSERT_EQ(run->waitForExit(120s), 0) << run->output();
            for (const auto& line : outputLines(*run)) {
                if (line.rfind("ok ", 0) == 0) done.push_back(std::stoi(line.substr(3)));
                if (line.rfind("fail ", 0) == 0 || line == "start 0") ++failed;
            }
        }
        const auto pressed = served.positions();
        for (int32_t value : done)
            EXPECT_EQ(std::count(pressed.begin(), pressed.end(), value), 1) << value;
        std::vector<int32_t> sorted = pressed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "a command carried out twice";
        // Taking turns, none is lost either.
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(done.size(), static_cast<size_t>(clients * kPerClient));
    }
}

// The generator panel as the block's server drives it, logged; safe to read from the test.
class LoggedGenerator : public GeneratorPanelPort {
  public:
    bool GeneratorCreated() const override { return created; }
    void setSequenceLibFile(const std::string& path) override { libFile = path; }
    void setButtonDown(Button b, bool down) override {
        add((down ? "down " : "up ") + std::to_string(static_cast<int>(b)));
    }
    void clickButton(Button b) override { add("click " + std::to_string(static_cast<int>(b))); }
    void pressRange(FrequencyRange r) override {
        add("range " + std::to_string(static_cast<int>(r)));
    }
    void setVisible(Control, bool) override {}
    void writePreview(int, int, std::string_view) override {}
    void setSweepEdits(const std::string&, const std::string&, const std::string&) override {}
    void setGenOutputOff(bool) override {}
    void setGenWaveform(int32_t) override {}
    void setGenNoiseOrSweep(bool) override {}
    void setGenFilterOn(bool) override {}
    void set_fg(const SetFg& values) override {
        std::ostringstream s;
        s << "set_fg " << values.frequency << " " << values.offset << " " << values.amplitude;
        add(s.str());
    }
    void Disable() override { add("Disable"); }
    void StartSweepClick() override { add("StartSweepClick"); }
    void Timer8Timer() override {}
    bool file3_count() override {
        add("file3_count " + std::filesystem::path(libFile).filename().string());
        return true;
    }
    void startup() override {}
    void laske() override {}
    bool GenBusy() const override { return false; }
    void TrackBar2Change(int) override {}
    void TrackBar4Change(int) override {}
    int trackBarPosition(char) const override { return 0; }
    bool buttonDown(Button) const override { return false; }
    void Calibrate1Click() override {}
    void setMenuItemEnabled(MenuItem, bool) override {}
    void closePanel() override {}

    std::atomic<bool> created{false};
    bool has(const std::string& line) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : log_)
            if (l == line) return true;
        return false;
    }
    std::string text() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& l : log_) all += l + "\n";
        return all;
    }

  private:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }
    std::string libFile;
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
};

class NoPump : public EventPump {
  public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        return done();
    }
    void processPending() override {}
};

// The program's generator-link poll on its 50 ms timer, on a thread of the test.
class GenLinkPoll {
  public:
    explicit GenLinkPoll(const std::filesystem::path& libraryFolder)
        : block_(SharedBlock::openOrCreate(TGenLinkBlock::kName, TGenLinkBlock::kBytes)),
          server_(
              *block_, generator, pump_, [this] { generator.created = true; }, libraryFolder),
          thread_([this] {
              while (!stop_) {
                  server_.poll();
                  std::this_thread::sleep_for(50ms);
              }
          }) {}
    ~GenLinkPoll() {
        stop_ = true;
        thread_.join();
    }
    LoggedGenerator generator;

  private:
    std::unique_ptr<SharedBlock> block_;
    NoPump pump_;
    GenLinkServer server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(RemoteLibraries, TheGeneratorClientOpensThePanelAndSetsASquareThroughTheServerPoll) {
    const auto client = binDir() / "dgu7700link_client";
    if (!built(client)) GTEST_SKIP() << "not built";
    GenLinkPoll poll(dir / "wave-library");

    Child run(client, dir / "client.log");
    ASSERT_EQ(run.waitForExit(60s), 0) << run.output();
    const auto& g = poll.generator;
    EXPECT_TRUE(g.created);
    using Ops = GeneratorPanelPort;
    EXPECT_TRUE(g.has("range " + std::to_string(static_cast<int>(Ops::FrequencyRange::R10k))))
        << g.text();
    EXPECT_TRUE(g.has("set_fg 1500 0 2")) << g.text();
    EXPECT_TRUE(g.has("click " + std::to_string(static_cast<int>(Ops::Button::Square))))
        << g.text();
}

TEST_F(RemoteLibraries, ANewLibraryFileAloneIsPlayedBeforeTheLibraryReportsReady) {
    GenLinkPoll poll(dir / "wave-library");
    poll.generator.created = true;
    LoadedLibrary link("libDGU7700Link.so");
    ASSERT_TRUE(link.loaded()) << ::dlerror();
    auto setLibWave = link.get<decltype(&SetLibWave)>("SetLibWave");
    auto genReady = link.get<decltype(&GenReady)>("GenReady");
    ASSERT_TRUE(setLibWave && genReady);

    for (const char* name : {"first.lib", "second.lib"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(setLibWave(1000.0f, 1.0f, 0.0f, name));  // the same values both times
        ASSERT_TRUE(waitFor([&] { return genReady(); }, 5s));
        EXPECT_TRUE(poll.generator.has(std::string("file3_count ") + name))
            << poll.generator.text();
    }
}

TEST_F(RemoteLibraries, TheExternalGeneratorClientTalksToTheRunningGeneratorProgram) {
    const auto client = binDir() / "genlinq_client";
    if (!built(client)) GTEST_SKIP() << "not built";
    // The generator program, reduced to its window title and its ready mark.
    WindowRendezvous window;
    ASSERT_TRUE(window.registerTitle(kGenvoTitle, [](auto) {}));
    auto block = SharedBlock::openOrCreate(kGenvoiName, TGenLinkBlock::kBytes);
    block->setWord(60, 1234);
    std::atomic<bool> stop{false};
    std::thread genvo([&] {
        while (!stop) {
            if (block->word(TGenLinkBlock::kHandshake) == TGenLinkBlock::kHandshakeNewSettings)
                block->setWord(TGenLinkBlock::kHandshake, TGenLinkBlock::kHandshakeReady);
            std::this_thread::sleep_for(5ms);
        }
    });

    Child run(client, dir / "client.log");
    const int code = run.waitForExit(60s);
    stop = true;
    genvo.join();
    ASSERT_EQ(code, 0) << run.output();
    EXPECT_EQ(block->word(1), 4);
    EXPECT_EQ(block->word(2), 100000);
    EXPECT_EQ(block->word(20), 1000000);
    EXPECT_EQ(block->word(21), 2500);
    EXPECT_EQ(block->word(22), 7);
    EXPECT_EQ(block->word(10), 229) << "logarithmic sweep";
    EXPECT_EQ(block->word(60), 1234) << "the running program's block is not cleared";
}

TEST_F(RemoteLibraries, BothGeneratorLibrariesLoadSideBySideEachWithItsOwnBlock) {
    LoadedLibrary link("libDGU7700Link.so");
    LoadedLibrary genlinq("libGenlinq.so");
    ASSERT_TRUE(link.loaded() && genlinq.loaded()) << ::dlerror();
    // SetGen has the same type in both headers.
    auto linkSetGen = link.get<decltype(&SetGen)>("SetGen");
    auto genlinqSetGen = genlinq.get<decltype(&SetGen)>("SetGen");
    auto openGen = genlinq.get<bool (*)()>("OpenGen");
    ASSERT_TRUE(linkSetGen && genlinqSetGen && openGen);
    EXPECT_NE(reinterpret_cast<void*>(linkSetGen), reinterpret_cast<void*>(genlinqSetGen));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "SetGen"), nullptr) << "the names stay in their libraries";

    WindowRendezvous window;  // the generator program runs: OpenGen starts nothing
    ASSERT_TRUE(window.registerTitle(kGenvoTitle, [](auto) {}));
    ASSERT_TRUE(openGen());
    EXPECT_TRUE(linkSetGen(1, 1000.0f, 2.5f, -0.5f));
    EXPECT_TRUE(genlinqSetGen(3, 0.0625f, 0.1875f, 0.0f));

    auto suite = SharedBlock::openOrCreate(TGenLinkBlock::kName, TGenLinkBlock::kBytes);
    auto external = SharedBlock::openOrCreate(kGenvoiName, TGenLinkBlock::kBytes);
    const std::vector<int32_t> suiteWords = {1, 1000000, 2500, -500, 67};
    const std::vector<int32_t> externalWords = {3, 62, 188, 0, 67};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(suite->word(1 + i), suiteWords[i]) << i;
        EXPECT_EQ(external->word(1 + i), externalWords[i]) << i;
    }
}

}  // namespace
}  // namespace vaskoria
