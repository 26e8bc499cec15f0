#pragma once
// The desktop as a remote-control library sees it, on a table: which titles run, what was
// started and asked to close.

#include <set>
#include <string>
#include <vector>

#include "remote/core/program_presence.h"

namespace vaskoria::testing {

class FakePresence final : public ProgramPresence {
  public:
    std::set<std::string, std::less<>> runningTitles;
    StartResult startResult{true, {}};
    std::vector<std::vector<std::string>> starts;  // the names asked for, per start
    std::vector<std::string> closeRequests;

    bool running(std::string_view title) override { return runningTitles.count(title) > 0; }
    bool askToClose(std::string_view title) override {
        closeRequests.emplace_back(title);
        return runningTitles.count(title) > 0;
    }
    StartResult start(std::span<const std::string_view> names) override {
        starts.emplace_back(names.begin(), names.end());
        return startResult;
    }
};

}  // namespace vaskoria::testing
