/*
 * Turns command words in a shared block into front-panel presses and reports the panel back
 * through the same block. A tick reads the command with its argument and sequence, writes the
 * status words if the model has them, and only then takes the command, decodes it and hands the
 * press to the panel port. The sequence goes into the done word last, so a client that finds it
 * there knows its command has been dealt with.
 */
#include "engine/core/scope_link_server.h"

#include "platform/core/reentry_guard.h"

#include <algorithm>
#include <utility>

namespace vaskoria {
namespace {

using Control = ScopePanelPress::Control;
using Block = TScopeLinkBlock;

int32_t rangeIndex(const ModelProfile& model, uint8_t code) {
    return model.rangeIndex(code).value_or(kScopeLinkNoIndex);
}

// A gigasample range is reported through its button alone, because the code search stops before
// those entries. With a first gigasample index of 15 and 19 entries, button 17 returns 17, while
// button 0 falls through to the search by code. Entries without a table row are skipped.
int32_t timeBaseIndex(const ModelProfile& model, uint8_t code, int32_t gigasampleButton) {
    const auto count = static_cast<int32_t>(model.remoteTimeBases.size());
    if (gigasampleButton >= model.remoteFirstGigasampleIndex && gigasampleButton < count)
        return gigasampleButton;
    for (int32_t i = 0; i < std::min(model.remoteFirstGigasampleIndex, count); ++i) {
        const TimeBaseRow* row = model.timeBase(model.remoteTimeBases[static_cast<std::size_t>(i)]);
        if (row && row->timeBaseCode == code) return i;
    }
    return kScopeLinkNoIndex;
}

bool inIndexSet(int32_t argument, int32_t count) {
    return argument >= 0 && argument < count;
}

}  // namespace

// Range and time-base indexes outside their set are refused, since clamping would select a setting
// the client did not ask for. Positions, levels, sources and couplings are clamped instead, so a
// coupling of 7 becomes 2.
std::optional<ScopePanelPress> decodeScopeCommand(int32_t code, int32_t argument) {
    switch (code) {
        case Block::Cmd::kCh1VoltsDiv:
        case Block::Cmd::kCh2VoltsDiv:
            if (!inIndexSet(argument, Block::kRangeIndexCount)) return std::nullopt;
            return ScopePanelPress{
                code == Block::Cmd::kCh1VoltsDiv ? Control::Ch1VoltsDiv : Control::Ch2VoltsDiv,
                argument};
        case Block::Cmd::kTimeDiv:
            if (!inIndexSet(argument, Block::kTimeBaseIndexCount)) return std::nullopt;
            return ScopePanelPress{Control::TimeDiv, argument};
        case Block::Cmd::kRun:
            // Only 1 means down here, so 2 gives 0; the trigger switch and edge take any non-zero
            // value as 1.
            return ScopePanelPress{Control::Run, argument == 1 ? 1 : 0};
        case Block::Cmd::kSingle:
            return ScopePanelPress{Control::Single, argument == 1 ? 1 : 0};
        case Block::Cmd::kCh1Position:
        case Block::Cmd::kCh2Position:
            return ScopePanelPress{
                code == Block::Cmd::kCh1Position ? Control::Ch1Position : Control::Ch2Position,
                std::clamp(argument, Block::kPositionMin, Block::kPositionMax)};
        case Block::Cmd::kTriggerOnOff:
            return ScopePanelPress{Control::Trigger, argument != 0 ? 1 : 0};
        case Block::Cmd::kTriggerLevel:
            return ScopePanelPress{Control::TriggerLevel,
                                   std::clamp(argument, 0, Block::kTriggerLevelMax)};
        case Block::Cmd::kTriggerSource:
            return ScopePanelPress{Control::TriggerSource, std::clamp(argument, 0, 2)};
        case Block::Cmd::kTriggerEdge:
            return ScopePanelPress{Control::TriggerEdge, argument != 0 ? 1 : 0};
        case Block::Cmd::kCh1Coupling:
        case Block::Cmd::kCh2Coupling:
            return ScopePanelPress{
                code == Block::Cmd::kCh1Coupling ? Control::Ch1Coupling : Control::Ch2Coupling,
                std::clamp(argument, 0, 2)};
        case Block::Cmd::kShow:
            return ScopePanelPress{Control::Show, argument == 1 ? 1 : 0};
        default:
            return std::nullopt;
    }
}

std::array<int32_t, Block::kLastStatus - Block::kFirstStatus + 1> scopeLinkStatus(
    const ScopeLinkPanelState& s, const ModelProfile& model) {
    // The order here is the block's layout: the fourth entry, the channel 1 position, lands in
    // word kFirstStatus + 3. Swapping two entries still compiles but changes what clients read.
    return {rangeIndex(model, s.ch1VoltsDivCode),
            rangeIndex(model, s.ch2VoltsDivCode),
            timeBaseIndex(model, s.timeBaseCode, s.gigasampleButton),
            s.ch1Position,
            s.ch2Position,
            s.ch1Coupling,
            s.ch2Coupling,
            s.triggerOn ? 1 : 0,
            s.triggerSource,
            s.risingEdge ? 1 : 0,
            s.triggerLevel};
}

void ScopeLinkServer::tick() {
    const ReentryGuard guard(busy_);
    if (!guard.entered()) return;
    // A block cut short by another process is grown back before any word is touched.
    if (!block_.servable()) return;

    // The client writes the argument before the code, so an argument read after seeing the code
    // belongs to it. The code is then taken with one compare-and-exchange of word 0: a code
    // written meanwhile is never wiped unseen; it is taken instead, with its own argument.
    int32_t code = block_.word(Block::kCommand);
    int32_t argument = block_.word(Block::kArgument);
    int32_t sequence = block_.word(Block::kSequence);

    if (model_.remoteStatusWords) {
        const auto status = scopeLinkStatus(panel_.state(), model_);
        for (std::size_t i = 0; i < status.size(); ++i)
            block_.setWord(Block::kFirstStatus + i, status[i]);
    }

    // Returning before the exchange leaves the command in its word for a later tick, while the
    // status words have already been refreshed.
    if (panel_.holdCommands()) return;
    while (code != Block::Cmd::kNone && !block_.compareExchangeWord(Block::kCommand, code, 0)) {
        // The sequence is read again along with the argument, so the done word acknowledges the
        // command actually taken.
        argument = block_.word(Block::kArgument);
        sequence = block_.word(Block::kSequence);
    }

    if (code != Block::Cmd::kNone) {
        if (const auto press = decodeScopeCommand(code, argument)) {
            // The flag is shared by all servers, so the earlier value is kept and put back: a
            // press nested inside another must not clear it for the outer one.
            const bool outer = std::exchange(pressing_, true);
            try {
                panel_.press(*press);
            } catch (...) {
                pressing_ = outer;
                throw;
            }
            pressing_ = outer;
        }
        // Carried out (a command outside its set does nothing): its client may go on.
        if (block_.holdsSize()) block_.setWord(Block::kDone, sequence);
    }
}

}  // namespace vaskoria
