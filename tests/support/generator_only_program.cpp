/*
 * Runs the built DQU7700DG as a child process in a private folder tree, with its COM port set to a
 * simulated device that lives in the test process. One synthetic body feeds both sides: the
 * simulator gets the stream derived from it, and start() writes the file built from it next to the
 * program. The device is serviced only inside serveUntil, on the caller's thread, so a test must
 * wait through the serve methods for the program to get answers. start() also points this
 * process's XDG_RUNTIME_DIR at the private tree, and the destructor restores it.
 */
#include "tests/support/generator_only_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "tests/support/simulated_scope.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace vaskoria::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The configuration stream the program sends for a file with this body: FF FF FF, then the
// body's bytes bit-reversed, without its last three.
std::vector<uint8_t> streamFor(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    // Adding 3 to i instead of subtracting it from the unsigned size avoids a wrap: a body of
    // three bytes or fewer gives just the FF FF FF header.
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        // Bit b moves to bit 7 - b: 0x06 has bits 1 and 2 set, which become 0x40 and 0x20, so 0x60
        // is sent.
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

}  // namespace

GeneratorOnlyProgram::GeneratorOnlyProgram()
    : body_(syntheticFpgaBody(71)), sim_(streamFor(body_)) {
    if (const char* runtime = ::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = runtime;
}

GeneratorOnlyProgram::~GeneratorOnlyProgram() {
    // The guard matters beyond tidiness: kill with a pid of -1 would signal every process the user
    // may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (savedRuntime_)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

bool GeneratorOnlyProgram::start() {
    const char* binDir = ::getenv("VASKORIA_BIN_DIR");
    const auto built = std::filesystem::path(binDir ? binDir : ".") / "DQU7700DG";
    if (!std::filesystem::exists(built)) return false;
    for (const char* sub : {"program", "config", "data", "home", "run"})
        std::filesystem::create_directories(dir_ / sub);
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
    const auto program = dir_ / "program" / "DQU7700DG";
    std::error_code ec;
    // A hard link puts the program into the test's own folder without copying it; it fails across
    // file systems, and then a copy is made.
    std::filesystem::create_hard_link(built, program, ec);
    if (ec) std::filesystem::copy_file(built, program);
    const auto file = buildConfigurationFile(body_, 3);
    writeFile(dir_ / "program" / "dgu7701.bit", std::string(file.begin(), file.end()));
    writeFile(dir_ / "config" / "Oskira.ini", "[Menu_7700]\r\nHide_scope=1\r\n");
    writeFile(dir_ / "config" / "FGen7700.ini",
              "[Hardware]\r\nCOM_Port=" + sim_.portPath() + "\r\n");

    std::vector<std::string> env;
    const std::vector<std::pair<std::string, std::filesystem::path>> overrides = {
        {"VASKORIA_CONFIG_DIR", dir_ / "config"}, {"XDG_CONFIG_HOME", dir_ / "config"},
        {"XDG_DATA_HOME", dir_ / "data"},         {"HOME", dir_ / "home"},
        {"XDG_RUNTIME_DIR", dir_ / "run"},        {"QT_QPA_PLATFORM", "offscreen"},
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool overridden = false;
        // The "=" is part of the match, so overriding HOME does not drop a variable whose name
        // merely begins with HOME.
        for (const auto& o : overrides) overridden |= entry.rfind(o.first + "=", 0) == 0;
        if (!overridden) env.push_back(entry);
    }
    for (const auto& [key, value] : overrides) env.push_back(key + "=" + value.string());
    // Holds pointers into the strings of env, so env must be complete first: a later push_back
    // could move them.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // This process speaks to the program's rendezvous and blocks in the same runtime folder.
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logPath = (dir_ / "program.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Errors follow output into the log, so this has to come after descriptor 1 is opened on it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, (dir_ / "home").c_str());
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    // posix_spawn returns an error number and may leave the pid unspecified, hence the reset to
    // -1, which the other methods take as no child.
    if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    return true;
}

bool GeneratorOnlyProgram::running() const {
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool GeneratorOnlyProgram::serveUntil(const std::function<bool()>& done,
                                      std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        sim_.service(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_));
        // Checked after servicing and before the limit, so even a limit of zero gives one full
        // round.
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Gives the raw wait status, to be read with WIFEXITED and its kin, or nothing when no child is
// held or the limit passes.
std::optional<int> GeneratorOnlyProgram::serveUntilExit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return std::nullopt;
    int status = -1;
    if (!serveUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit))
        return std::nullopt;
    // The child is reaped and its pid may be reused, so the destructor must not kill it.
    pid_ = -1;
    return status;
}

bool GeneratorOnlyProgram::serveUntilAlive(std::chrono::milliseconds limit) {
    // An early end of the program also stops the wait; the second running() then turns that case
    // into false.
    return serveUntil([&] { return sim_.device().answeredAlive > 0 || !running(); }, limit) &&
           running();
}

std::string GeneratorOnlyProgram::log() const {
    return readFile(dir_ / "program.log");
}

}  // namespace vaskoria::testing
