#pragma once
// A program an end-to-end test starts: spawned with the environment the test gives (PATH and
// the sanitizers' options added), looked at without blocking, waited for with a limit, and
// killed when the test ends with it still running. A program found ended is reaped once: its
// pid is never waited for or killed again, as it may belong to another process by then.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vaskoria::testing {

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `path` with `environment`, in `folder` when one is given, its output and errors
    // into `log` when one is given. False when it could not be started.
    bool start(const std::filesystem::path& path, std::vector<std::string> environment,
               const std::filesystem::path& folder = {}, const std::filesystem::path& log = {}) {
        for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(keep))
                environment.push_back(std::string(keep) + "=" + value);
        std::vector<char*> env;
        for (auto& e : environment) env.push_back(e.data());
        env.push_back(nullptr);
        std::string program = path.string();
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!log.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const bool spawned =
            ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, env.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned) pid_ = -1;
        return spawned;
    }

    bool running() {
        if (pid_ <= 0 || ended_) return false;
        const pid_t reaped = ::waitpid(pid_, &status_, WNOHANG);
        ended_ = reaped == pid_;
        return reaped == 0;
    }

    // Waits at most `limit` for the end: the exit code, or -1 when it did not end normally.
    int waitForExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    void kill() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ended_ = true;
        }
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

}  // namespace vaskoria::testing
