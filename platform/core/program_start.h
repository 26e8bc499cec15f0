#pragma once
// Starting another program of the suite: always by absolute path with an argument vector,
// never through a shell or a PATH search. The started program runs on its own (new session)
// and outlives this one.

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
