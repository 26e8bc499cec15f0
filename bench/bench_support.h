#pragma once
// What the benchmarks of one program share. They run in one process, in an order Google
// Benchmark chooses: the one application object must serve each of them, so it is always a
// QApplication (the redraw benchmarks draw text, the circuit analyser's is a window), made by
// whichever runs first.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <cstring>
#include <filesystem>

namespace vaskoria::benchmarks {

inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "benchmarks";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// A large generated file and its folder are removed even when the run stops on a signal
// (a crash, an abort, Ctrl+C), not only at a normal exit.
class ScratchFileGuard {
  public:
    static void watch(const std::filesystem::path& file) {
        copy(file.c_str(), file_);
        copy(file.parent_path().c_str(), folder_);
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGINT, SIGTERM})
            ::signal(signal, &ScratchFileGuard::remove);
    }

  private:
    static void copy(const char* from, char (&to)[4096]) {
        std::strncpy(to, from, sizeof to - 1);
        to[sizeof to - 1] = '\0';
    }
    // Only async-signal-safe calls, then the signal's own action.
    static void remove(int signal) {
        if (file_[0]) ::unlink(file_);
        if (folder_[0]) ::rmdir(folder_);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    static inline char file_[4096] = {};
    static inline char folder_[4096] = {};
};

}  // namespace vaskoria::benchmarks
