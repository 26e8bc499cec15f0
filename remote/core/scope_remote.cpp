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
    if (presence_.running(model_.mainCaption)) {
        started_ = true;
        return true;
    }
    const StartResult result = presence_.start(model_.programs);
    if (!result.started && report_)
        report_("cannot start the oscilloscope program: " + result.error);
    // A program that did not start would leave every later command waiting for nobody.
    started_ = result.started;
    return result.started;
}

bool ScopeRemote::Stop_DQU7700() {
    if (words_ == nullptr) return false;
    started_ = false;
    return presence_.running(model_.mainCaption) && presence_.askToClose(model_.mainCaption);
}

bool ScopeRemote::command(int32_t code, int32_t argument) {
    if (words_ == nullptr) return false;
    words_->setWord(Block::kArgument, argument);
    words_->setWord(Block::kReserved, 0);
    words_->setWord(Block::kCommand, code);
    if (!started_) return false;

    if (pump_.waitUntil([&] { return words_->word(Block::kCommand) == 0; }, kCommandLimit))
        return true;
    // Withdraw it, unless the program took it at the last moment.
    int32_t expected = code;
    if (words_->compareExchangeWord(Block::kCommand, expected, 0)) return false;
    return expected == 0;
}

bool ScopeRemote::booleanCommand(int32_t code, int32_t argument) {
    return command(code, booleanArgument(argument));
}

bool ScopeRemote::GetSettings(int32_t* settings) const {
    if (words_ == nullptr || settings == nullptr || !started_) return false;
    for (std::size_t i = 0; i < kScopeSettingsCount; ++i)
        settings[i] = words_->word(Block::kFirstStatus + i);
    return true;
}

}  // namespace vaskoria
