#pragma once
// The client side of "ShareDQUData" in the scope remote-control library: it finds, starts and
// closes the oscilloscope program, writes each command (argument, word 2 and a fresh sequence
// number first, the code last) and waits, within a time limit, until the program echoes the
// sequence number, which it does once it has carried the command out; it reads the status
// words back. One client at a time: the block's client lock (other processes) and a mutex
// (other threads of this process) are held from the first write to the end of the wait.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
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
    // How long a command waits for the other clients' commands before its own is written.
    static constexpr std::chrono::milliseconds kTurnLimit{10000};
    static constexpr std::chrono::milliseconds kStartLimit{10000};
    static constexpr std::chrono::milliseconds kStartTurnLimit{15000};

    // `words` is null when the block could not be opened: every call then answers false.
    // `model` names the program: its main window's caption and its builds.
    ScopeRemote(const ModelProfile& model, LinkWords* words, ProgramPresence& presence,
                EventPump& pump, LibraryReport report);

    // Finds the running program, or starts it. True when it runs or was started; only then do
    // commands wait and GetSettings answer. Starts take turns among threads and programs: a
    // start waits up to kStartTurnLimit for another one, and one that started the program
    // keeps the others waiting until the program is found by its title or kStartLimit passed,
    // so two starts close together start one program.
    bool Start_DQU7700();
    // Asks the running program to close; true when the request reached it. Commands no longer
    // wait afterwards.
    bool Stop_DQU7700();

    // Writes a command; true when the program carried it out within the limit. Without a
    // started program the command is written but not waited for, and the answer is false. A
    // command that was not taken in time is withdrawn, so that it cannot act long after its
    // caller gave up; one taken but not reported done within a second limit answers false.
    bool command(int32_t code, int32_t argument);
    // A command with a boolean argument: only its low byte is sent.
    bool booleanCommand(int32_t code, int32_t argument);

    // Copies the status words (CH1 and CH2 range, time base, CH1 and CH2 position, CH1 and CH2
    // coupling, trigger on, source, edge, level) into `settings[0..10]`; false, leaving them
    // alone, before Start_DQU7700, once the program is gone, or when `settings` is null.
    bool GetSettings(int32_t* settings) const;

    bool ScopeStarted() const { return started_.load(); }

  private:
    bool exchange(int32_t code, int32_t argument);

    const ModelProfile& model_;
    LinkWords* words_;
    ProgramPresence& presence_;
    EventPump& pump_;
    LibraryReport report_;
    std::atomic<bool> started_{false};
    std::timed_mutex turn_;       // the threads of this process, one command at a time
    std::timed_mutex startTurn_;  // and one start at a time
};

}  // namespace vaskoria
