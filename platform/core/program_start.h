#pragma once
// Starting another program of the suite: always by absolute path with an argument vector,
// never through a shell or a PATH search. The started program runs on its own (new session),
// outlives this one and is not its child (nothing of it is left to reap here).

#include <filesystem>
#include <string>
#include <vector>

namespace vaskoria {

struct StartResult {
    bool started = false;
    std::string error;  // why not, when not started
};

StartResult startProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

}  // namespace vaskoria
