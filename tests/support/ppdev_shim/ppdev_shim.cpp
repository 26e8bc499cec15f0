// A simulated parallel port for a real program, loaded with LD_PRELOAD. It answers the kernel's
// list of ports (/proc/sys/dev/parport/parport0/base-addr, with the address given in
// VASKORIA_PPDEV_SHIM_BASE, default 0x378) and the device /dev/parport0, whose register ioctls
// go to a simulated DG71/M4419 generator. Every other file and ioctl passes to the system.
//
// What the generator received is written to the file named by VASKORIA_PPDEV_SHIM_REPORT after
// each complete load, each time the port is closed and when the program ends, one "key=value" a
// line (see
// tests/support/ppdev_shim.h).
//
// With VASKORIA_PPDEV_SHIM_DEVICE=dq730 the port holds a simulated DQ730 oscilloscope instead,
// with a 1 kHz sine of 1 V amplitude on CH1; its report says what it was told. With
// VASKORIA_PPDEV_SHIM_DEVICE=dq730+generator the port holds both on one bus (each framed by
// its own control bit), the generator's output wired to both of the oscilloscope's inputs
// (full-scale samples give +-1 V; nothing while it does not play), and the report has both
// parts and the access counts of the last generator stop and the last power pulse. With
// VASKORIA_PPDEV_SHIM_DEVICE=dq710 or m4460 the port holds a simulated DQ710 or M4460 kit
// (tests/support/ppdev_shim/dq710_device.h).

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/ppdev.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/parallel_port_bus.h"
#include "tests/support/ppdev_shim/dq710_device.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/simulated_parallel_generator.h"

namespace {

using vaskoria::testing::ParallelPortBus;
using vaskoria::testing::SimulatedDq730;
using vaskoria::testing::SimulatedParallelGenerator;

constexpr const char* kBaseAddrFile = "/proc/sys/dev/parport/parport0/base-addr";
constexpr const char* kProcPrefix = "/proc/sys/dev/parport/";
constexpr const char* kDevice = "/dev/parport0";

struct Shim {
    std::mutex mutex;
    SimulatedParallelGenerator generator;
    SimulatedDq730 scope;
    ParallelPortBus bus{scope, 0x02, generator, 0x08};
    bool dq730 = false;
    bool both = false;
    std::unique_ptr<vaskoria::testing::SimulatedDq710> dq710;
    int lastStops = 0;
    int lastPulses = 0;
    long lastStopAccess = -1;
    long lastPowerAccess = -1;
    int fd = -1;
    int opens = 0;
    int claims = 0;
    int accesses = 0;
    int reportedLoads = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastAccess = start;
    std::chrono::nanoseconds pauses{0};

    Shim() {
        auto clock = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
        };
        generator.setClock(clock);
        const char* device = getenv("VASKORIA_PPDEV_SHIM_DEVICE");
        both = device && strcmp(device, "dq730+generator") == 0;
        dq730 = both || (device && strcmp(device, "dq730") == 0);
        // The oscilloscope's time is its port accesses (one microsecond each) plus the pauses
        // of the program between them longer than 5 ms (its timers): a tight loop of the
        // program (a poll, a read) sees no jump of the wall clock, whatever the load of the
        // machine, and the time the simulator itself takes is no time of the instrument.
        scope.clock = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(pauses);
        };
        scope.ch1 = [](double t) { return std::sin(2 * 3.141592653589793 * 1000 * t); };
        if (both) {
            scope.ch1 = [this](double t) { return generatorOutput(t); };
            scope.ch2 = scope.ch1;
        }
        dq710 = vaskoria::testing::makeShimDq710(device, [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(pauses);
        });
    }

    // The generator's output at `t` seconds: its table played at its sample clock.
    double generatorOutput(double t) {
        if (!generator.playing()) return 0;
        if (t < 0) t = 0;
        if (playedWords.word0 != generator.words().word0 ||
            playedWords.word1 != generator.words().word1 || played.empty()) {
            played = generator.signal();
            playedWords = generator.words();
        }
        if (played.empty()) return 0;
        const double clock = generator.words().clockHz();
        const auto index = static_cast<std::size_t>(std::fmod(t * clock, double(played.size())));
        return (played[index % played.size()] - 127.5) / 127.5;
    }
    std::vector<uint8_t> played;
    SimulatedParallelGenerator::Words playedWords;

    // After an access on the bus: the order of the close's steps.
    void noteOrder() {
        if (generator.stops() != lastStops) {
            lastStops = generator.stops();
            lastStopAccess = accesses;
        }
        if (scope.powerPulses() != lastPulses) {
            lastPulses = scope.powerPulses();
            lastPowerAccess = accesses;
        }
    }

    vaskoria::ParallelPort& device() {
        if (!dq730 && !dq710) return generator;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastAccess > std::chrono::milliseconds(5)) pauses += now - lastAccess;
        if (both) return bus;
        if (dq710) return *dq710;
        return scope;
    }
    // After each access: the program's pause starts now.
    struct AccessEnd {
        Shim& shim;
        ~AccessEnd() { shim.lastAccess = std::chrono::steady_clock::now(); }
    };

    void reportScope(const std::function<void(const std::string&, const std::string&)>& line) {
        line("device", "dq730");
        line("latches", std::to_string(scope.latches()));
        line("dac_loads", std::to_string(scope.dacLoads()));
        line("power_pulses", std::to_string(scope.powerPulses()));
        line("captures", std::to_string(scope.captures()));
        line("pairs_read", std::to_string(scope.pairsRead()));
        line("word0", std::to_string(scope.word0()));
        line("word1", std::to_string(scope.word1()));
        for (const auto& fault : scope.faults()) line("fault", fault);
    }

    void report() {
        const char* path = getenv("VASKORIA_PPDEV_SHIM_REPORT");
        if (!path) return;
        std::string text;
        auto line = [&](const std::string& key, const std::string& value) {
            text += key + "=" + value + "\n";
        };
        line("opens", std::to_string(opens));
        line("claims", std::to_string(claims));
        line("accesses", std::to_string(accesses));
        if (dq710) {
            vaskoria::testing::reportShimDq710(*dq710, line);
            write(text, path);
            return;
        }
        if (dq730 && !both) {
            reportScope(line);
            write(text, path);
            return;
        }
        if (both) {
            reportScope(line);
            line("interleaved", std::to_string(bus.interleaved()));
            line("last_stop_access", std::to_string(lastStopAccess));
            line("last_power_access", std::to_string(lastPowerAccess));
            line("generator_word0", std::to_string(generator.words().word0));
        }
        line("loads", std::to_string(generator.loads()));
        line("word_updates", std::to_string(generator.wordUpdates()));
        line("stops", std::to_string(generator.stops()));
        line("keep_alives", std::to_string(generator.keepAlives().size()));
        line("playing", generator.playing() ? "1" : "0");
        if (!both) {
            line("word0", std::to_string(generator.words().word0));
            line("word1", std::to_string(generator.words().word1));
        }
        for (const auto& fault : generator.faults()) line("fault", fault);
        std::string samples;
        for (uint8_t s : generator.signal()) samples += std::to_string(s) + ",";
        line("signal", samples);
        write(text, path);
    }

    static void write(const std::string& text, const char* path) {
        // Written whole under a new name and renamed, so a reader never sees half a report.
        const std::string partial = std::string(path) + ".partial";
        FILE* file = fopen(partial.c_str(), "w");
        if (!file) return;
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
        rename(partial.c_str(), path);
    }
};

// Never destroyed: the program may close files after its static objects are gone. The report
// is written at exit.
Shim& shim() {
    static Shim* instance = [] {
        auto* made = new Shim;
        atexit([] { shim().report(); });
        return made;
    }();
    return *instance;
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The base-address file's text, in a memory file.
int baseAddrFile() {
    const char* base = getenv("VASKORIA_PPDEV_SHIM_BASE");
    const long address = base ? strtol(base, nullptr, 0) : 0x378;
    const std::string text =
        std::to_string(address) + "\t" + std::to_string(address + 0x400) + "\n";
    int fd = memfd_create("base-addr", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        close(fd);
        return -1;
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// -2 when the path is not the shim's.
int openShimPath(const char* path) {
    if (!path) return -2;
    if (strcmp(path, kBaseAddrFile) == 0) return baseAddrFile();
    if (strncmp(path, kProcPrefix, strlen(kProcPrefix)) == 0) {
        errno = ENOENT;
        return -1;
    }
    if (strncmp(path, "/dev/parport", 12) != 0) return -2;
    if (strcmp(path, kDevice) != 0) {
        errno = ENOENT;
        return -1;
    }
    Shim& s = shim();
    std::lock_guard lock(s.mutex);
    if (s.fd >= 0) {
        errno = EBUSY;
        return -1;
    }
    using OpenFn = int (*)(const char*, int, ...);
    s.fd = next<OpenFn>("open")("/dev/null", O_RDWR | O_CLOEXEC);
    ++s.opens;
    return s.fd;
}

int mode(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int m = mode(flags, args);
    va_end(args);
    const int fd = openShimPath(path);
    if (fd != -2) return fd;
    return next<int (*)(const char*, int, ...)>("open")(path, flags, m);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int m = mode(flags, args);
    va_end(args);
    const int fd = openShimPath(path);
    if (fd != -2) return fd;
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, m);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int m = mode(flags, args);
    va_end(args);
    const int fd = path[0] == '/' ? openShimPath(path) : -2;
    if (fd != -2) return fd;
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, m);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int m = mode(flags, args);
    va_end(args);
    const int fd = path[0] == '/' ? openShimPath(path) : -2;
    if (fd != -2) return fd;
    return next<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, m);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    Shim& s = shim();
    {
        std::lock_guard lock(s.mutex);
        if (fd >= 0 && fd == s.fd) {
            auto* byte = static_cast<unsigned char*>(argument);
            const Shim::AccessEnd end{s};
            ++s.accesses;
            switch (request) {
                case PPEXCL:
                case PPRELEASE:
                    return 0;
                case PPCLAIM:
                    ++s.claims;
                    return 0;
                case PPWDATA:
                    s.device().writeData(*byte);
                    if (s.both) s.noteOrder();
                    return 0;
                case PPWCONTROL:
                    s.device().writeControl(*byte);
                    if (s.both) s.noteOrder();
                    if ((!s.dq730 || s.both) && !s.dq710 &&
                        s.generator.loads() != s.reportedLoads) {
                        s.reportedLoads = s.generator.loads();
                        s.report();
                    }
                    return 0;
                case PPRCONTROL:
                    *byte = s.device().readControl();
                    return 0;
                case PPRSTATUS:
                    *byte = s.device().readStatus();
                    return 0;
                default:
                    errno = EINVAL;
                    return -1;
            }
        }
    }
    return next<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, argument);
}

int close(int fd) {
    Shim& s = shim();
    {
        std::lock_guard lock(s.mutex);
        if (fd >= 0 && fd == s.fd) {
            s.fd = -1;
            s.report();
        }
    }
    return next<int (*)(int)>("close")(fd);
}

}  // extern "C"
