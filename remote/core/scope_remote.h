#pragma once
// The client side of "ShareDQUData" in the scope remote-control library: it finds, starts and
// closes the oscilloscope program, writes each command (argument and word 2 first, the code
// last) and waits, within a time limit, until the program has taken it; it reads the status
// words back.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/core/model_profile.h"
#include "platform/core/event_pump.h"
#include "platform/core/link_blocks.h"
#include "remote/core/library_block.h"
#include "remote/core/link_words.h"
#include "remote/core/program_presence.h"

namespace vaskoria {

inline constexpr std::size_t kScopeSettingsCount =
    TScopeLinkBlock::kLastStatus - TScopeLinkBlock::kFirstStatus + 1;  // 11

class ScopeRemote {
  public:
    // While the program runs it takes a command within one 10 ms tick; a program that does
    // not take it within this limit is not serving the block.
    static constexpr std::chrono::milliseconds kCommandLimit{2000};

    // `words` is null when the block could not be opened: every call then answers false.
    // `model` names the program: its main window's caption and its builds.
    ScopeRemote(const ModelProfile& model, LinkWords* words, ProgramPresence& presence,
                EventPump& pump, LibraryReport report);

    // Finds the running program, or starts it (without waiting for it). True when it runs or
    // was started; only then do commands wait and GetSettings answer.
    bool Start_DQU7700();
    // Asks the running program to close; true when the request reached it. Commands no longer
    // wait afterwards.
    bool Stop_DQU7700();

    // Writes a command; true when the program took it within the limit. Without a started
    // program the command is written but not waited for, and the answer is false. A command
    // that was not taken in time is withdrawn, so that it cannot act long after its caller
    // gave up.
    bool command(int32_t code, int32_t argument);
    // A command with a boolean argument: only its low byte is sent.
    bool booleanCommand(int32_t code, int32_t argument);

    // Copies the status words (CH1 and CH2 range, time base, CH1 and CH2 position, CH1 and CH2
    // coupling, trigger on, source, edge, level) into `settings[0..10]`; false, leaving them
    // alone, before Start_DQU7700 or when `settings` is null.
    bool GetSettings(int32_t* settings) const;

    bool ScopeStarted() const { return started_.load(); }

  private:
    const ModelProfile& model_;
    LinkWords* words_;
    ProgramPresence& presence_;
    EventPump& pump_;
    LibraryReport report_;
    std::atomic<bool> started_{false};
};

}  // namespace vaskoria
