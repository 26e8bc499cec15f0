#include "remote/core/scope_remote.h"

#include <string>

#include "remote/core/remote_values.h"

namespace vaskoria {

using Block = TScopeLinkBlock;

ScopeRemote::ScopeRemote(const ModelProfile& model, LinkWords* words, ProgramPresence& presence,
                         EventPump& pump, LibraryReport report)
    : model_(model), words_(words), presence_(presence), pump_(pump), report_(std::move(report)) {}

bool ScopeRemote::Start_DQU7700() {
    if (words_ == nullptr) return false;
    std::unique_lock turn(startTurn_, std::defer_lock);
    const std::string_view title = model_.mainCaption;
    if (!turn.try_lock_for(kStartTurnLimit) ||
        !pump_.waitUntil([&] { return presence_.lockStarts(title); }, kStartTurnLimit)) {
        if (report_) report_("another start of the oscilloscope program did not end in time");
        return false;
    }
    struct Unlock {
        ProgramPresence& presence;
        ~Unlock() { presence.unlockStarts(); }
    } unlock{presence_};

    if (presence_.running(title)) {
        started_ = true;
        return true;
    }
    const StartResult result = presence_.start(model_.programs);
    if (!result.started && report_)
        report_("cannot start the oscilloscope program: " + result.error);
    // A program that did not start would leave every later command waiting for nobody.
    started_ = result.started;
    // The next starter waits until this program can be found.
    if (result.started) pump_.waitUntil([&] { return presence_.running(title); }, kStartLimit);
    return result.started;
}

bool ScopeRemote::Stop_DQU7700() {
    if (words_ == nullptr) return false;
    started_ = false;
    return presence_.running(model_.mainCaption) && presence_.askToClose(model_.mainCaption);
}

bool ScopeRemote::command(int32_t code, int32_t argument) {
    if (words_ == nullptr) return false;
    std::unique_lock turn(turn_, std::defer_lock);
    if (!turn.try_lock_for(kTurnLimit)) return false;
    if (!pump_.waitUntil([&] { return words_->tryLockClients(); }, kTurnLimit)) return false;
    struct Unlock {
        LinkWords* words;
        ~Unlock() { words->unlockClients(); }
    } unlock{words_};
    return exchange(code, argument);
}

bool ScopeRemote::exchange(int32_t code, int32_t argument) {
    // A number no command before this one carried, so that only its own echo matches.
    const auto last = static_cast<uint32_t>(words_->word(Block::kSequence));
    const auto next = static_cast<int32_t>(last + 1 == 0 ? 1 : last + 1);
    words_->setWord(Block::kArgument, argument);
    words_->setWord(Block::kReserved, 0);
    words_->setWord(Block::kSequence, next);
    words_->setWord(Block::kCommand, code);
    if (!started_) return false;

    const auto done = [&] { return words_->word(Block::kDone) == next; };
    if (pump_.waitUntil(done, kCommandLimit)) return true;
    // Withdraw it, unless the program took it at the last moment: then wait for its end.
    int32_t expected = code;
    if (words_->compareExchangeWord(Block::kCommand, expected, 0)) return false;
    return expected == 0 && pump_.waitUntil(done, kCommandLimit);
}

bool ScopeRemote::booleanCommand(int32_t code, int32_t argument) {
    return command(code, booleanArgument(argument));
}

bool ScopeRemote::GetSettings(int32_t* settings) const {
    if (words_ == nullptr || settings == nullptr || !started_) return false;
    // The words of a program that has gone are no settings.
    if (!presence_.running(model_.mainCaption)) return false;
    for (std::size_t i = 0; i < kScopeSettingsCount; ++i)
        settings[i] = words_->word(Block::kFirstStatus + i);
    return true;
}

}  // namespace vaskoria
