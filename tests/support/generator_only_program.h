#pragma once
// The real oscilloscope program in generator-only mode against the simulated USB generator, for
// end-to-end tests: the built "DQU7700DG" is linked into a temporary program folder beside a
// synthetic "dgu7701.bit", with private settings, data, home and runtime folders; its generator
// settings name the simulator's pseudo-terminal as the port. This process joins the program's
// runtime folder (XDG_RUNTIME_DIR, restored at the end), so its shared blocks, the rendezvous of
// the window title and the programs it starts meet the program's.
//
// The simulator's time is the test's: it moves bytes only inside `serveUntil`.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/simulated_generator.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {

class GeneratorOnlyProgram {
  public:
    GeneratorOnlyProgram();
    ~GeneratorOnlyProgram();  // kills the program if it still runs
    GeneratorOnlyProgram(const GeneratorOnlyProgram&) = delete;
    GeneratorOnlyProgram& operator=(const GeneratorOnlyProgram&) = delete;

    // Starts the program from its temporary folder; false when it is not built.
    bool start();
    // The program was started and has not ended.
    bool running() const;
    // Serves the generator while waiting for `done`, with a time limit.
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Serves the generator until the program ends; its wait status, or nothing at the limit.
    std::optional<int> serveUntilExit(std::chrono::milliseconds limit);
    // Serves the generator until it has been configured and has answered; false when the
    // program ended or the limit passed first.
    bool serveUntilAlive(std::chrono::milliseconds limit);

    // The program's standard output and error so far.
    std::string log() const;

    const std::filesystem::path& folder() const { return dir_.path(); }
    std::filesystem::path programFolder() const { return dir_ / "program"; }
    std::filesystem::path settingsFolder() const { return dir_ / "config"; }
    std::filesystem::path runtimeFolder() const { return dir_ / "run"; }

    SimulatedGenerator& generator() { return sim_; }
    const SimGeneratorDevice& device() const { return sim_.device(); }

  private:
    TempDir dir_;
    std::vector<uint8_t> body_;
    SimulatedGenerator sim_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    pid_t pid_ = -1;
    std::optional<std::string> savedRuntime_;
};

}  // namespace vaskoria::testing
