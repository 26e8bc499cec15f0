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
    bool startsHeld = false;   // another process holds the turn of starters
    std::string titleOnStart;  // a start makes this title run (empty: nothing appears)
    int startTurns = 0;

    bool running(std::string_view title) override { return runningTitles.count(title) > 0; }
    bool askToClose(std::string_view title) override {
        closeRequests.emplace_back(title);
        return runningTitles.count(title) > 0;
    }
    StartResult start(std::span<const std::string_view> names) override {
        starts.emplace_back(names.begin(), names.end());
        if (startResult.started && !titleOnStart.empty()) runningTitles.insert(titleOnStart);
        return startResult;
    }
    bool lockStarts(std::string_view) override {
        if (startsHeld) return false;
        ++startTurns;
        return true;
    }
    void unlockStarts() override {}
};

}  // namespace vaskoria::testing
