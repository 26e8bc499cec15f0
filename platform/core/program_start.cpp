#include "platform/core/program_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vaskoria {

StartResult startProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
    if (!program.is_absolute()) return {false, "not an absolute path: " + program.string()};
    if (::access(program.c_str(), X_OK) != 0)
        return {false, program.string() + ": " + std::strerror(errno)};

    std::vector<std::string> argvText;
    argvText.push_back(program.filename().string());
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own session, default signal handling: the started program does not end with us.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // Started from a short-lived intermediate process, so the program is never our child: it
    // is adopted at once and never lingers as a zombie here when it ends. The intermediate
    // only spawns and reports the spawn's result as its exit code.
    int rc = 0;
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        pid_t pid = 0;
        ::_exit(::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ));
    }
    if (intermediate < 0) {
        rc = errno;
    } else {
        int status = 0;
        while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
        }
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD;
    }
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return {false, program.string() + ": " + std::strerror(rc)};
    return {true, {}};
}

}  // namespace vaskoria
