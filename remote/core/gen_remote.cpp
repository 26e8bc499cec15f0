/*
 * Turns generator calls into words of a shared block that another program polls. The setting calls
 * pass through writable(), fill the sweep or name words where needed, and finish in
 * writeSettings(), whose mark tells the partner that the set is complete. Control calls go through
 * control(), which overwrites the function and settings words with zeros. With the external
 * generator, OpenGen must come first, because opened_ gates the writes; CloseGen shuts that gate
 * again.
 */
#include "remote/core/gen_remote.h"

#include <cstring>
#include <string>

#include "remote/core/genvoi_block.h"
#include "remote/core/remote_values.h"

namespace vaskoria {

using Block = TGenvoiLinkBlock;

namespace {
// Words 20..24: sweep stop, sweep time, the two pass-through words and a cleared word; 30..84:
// the name and the cleared words after it; 5..9: the handshake group cleared with a control.
constexpr std::size_t kSweepGroup = Block::kSweepStop;
constexpr std::size_t kNameWordsEnd = 84;
constexpr std::size_t kHandshakeGroupEnd = 9;
}  // namespace

GenRemote::GenRemote(LinkWords* words, Partner partner, ProgramPresence* presence,
                     LibraryReport report)
    : words_(words), partner_(partner), presence_(presence), report_(std::move(report)) {}

// The suite panel needs only a mapped block; the external generator also needs opened_, which
// OpenGen sets and CloseGen clears.
bool GenRemote::writable() const {
    return words_ != nullptr && (!external() || opened_);
}

void GenRemote::writeGroup(std::size_t first, std::initializer_list<int32_t> values) {
    for (int32_t value : values) words_->setWord(first++, value);
}

void GenRemote::writeSettings(int32_t function, float frequency, float amplitude, float offset) {
    // The values are scaled by milliWord: 1.5 becomes 1500, and a frequency above about 2147483.6
    // is held at the largest 32-bit value.
    writeGroup(Block::kFunction,
               {function, milliWord(frequency), milliWord(amplitude), milliWord(offset)});
    words_->setWord(Block::kHandshake, Block::kHandshakeNewSettings);
}

void GenRemote::writeName(const char* name) {
    // strnlen stops at kNameMax, so a longer name, or one without a terminator, is cut there and
    // the stored length always matches the characters written.
    const std::size_t length = name == nullptr ? 0 : ::strnlen(name, Block::kNameMax);
    words_->setWord(Block::kNameLength, static_cast<int32_t>(length));
    // The loop runs past the name to the end of its area, so a short name leaves no characters of
    // a longer earlier one. The unsigned cast keeps bytes above 127 positive: 0xE9 is stored as
    // 233, not -23.
    for (std::size_t i = 0; Block::kNameFirst + i <= kNameWordsEnd; ++i)
        words_->setWord(Block::kNameFirst + i,
                        i < length ? static_cast<unsigned char>(name[i]) : 0);
}

bool GenRemote::SetGen(int32_t waveform, float frequency, float amplitude, float offset) {
    if (!writable()) return false;
    // Zeros the sweep and pass-through words left by an earlier SetSweep or SetLibWave; for the
    // suite panel they stay as they were.
    if (external()) writeGroup(kSweepGroup, {0, 0, 0, 0, 0});
    writeSettings(waveform, frequency, amplitude, offset);
    return true;
}

bool GenRemote::SetSweep(float start, float stop, float amplitude, float offset, float time,
                         int32_t passThrough) {
    if (!writable()) return false;
    // Fills words 20 to 24 before the settings: a stop of 1000 and a time of 2 give 1000000 and
    // 2000. The start value travels as the frequency in writeSettings.
    writeGroup(kSweepGroup, {milliWord(stop), milliWord(time), external() ? passThrough : 0, 0, 0});
    writeSettings(Block::kSweep, start, amplitude, offset);
    return true;
}

bool GenRemote::SetLibWave(float frequency, float amplitude, float offset, int32_t passThrough,
                           const char* name) {
    if (!writable()) return false;
    if (external()) writeGroup(kSweepGroup, {0, 0, 0, passThrough, 0});
    // The name before the settings: a poll in between must not play the previous file.
    writeName(name);
    writeSettings(Block::kLibraryFile, frequency, amplitude, offset);
    return true;
}

bool GenRemote::control(int32_t code, bool clearHandshake) {
    if (!writable()) return false;
    // The code goes first, then four zeros over the settings words behind it, so settings must be
    // sent again after a control call if the partner is to read them from the block.
    writeGroup(Block::kControl, {code, 0, 0, 0, 0});
    // Start and stop erase the old handshake, so GenStatus gives 0 until the partner reports anew.
    // The show, attenuator and sweep-scale calls leave it alone.
    if (clearHandshake)
        for (std::size_t i = Block::kHandshake; i <= kHandshakeGroupEnd; ++i) words_->setWord(i, 0);
    return true;
}

bool GenRemote::StartGen() {
    return control(Block::kControlStart, true);
}

bool GenRemote::StopGen() {
    return control(Block::kControlStop, true);
}

bool GenRemote::GenReady() const {
    return words_ != nullptr && words_->word(Block::kHandshake) == Block::kHandshakeReady;
}

// The mark written with new settings falls under the default, so the answer is 0 until the partner
// replaces it.
int32_t GenRemote::GenStatus() const {
    if (words_ == nullptr) return 0;
    switch (words_->word(Block::kHandshake)) {
        case Block::kHandshakeReady:
            return 1;
        case Block::kHandshakeState57:
            return -1;
        case Block::kHandshakeState58:
            return -2;
        default:
            return 0;
    }
}

bool GenRemote::OpenGen() {
    if (words_ == nullptr || !external() || presence_ == nullptr) return false;
    bool running = presence_->running(kGenvoWindowTitle);
    if (!running) {
        // Done only when no program was found, and before the start, so that the new program does
        // not act on words of an earlier session; a running program's words stay untouched.
        for (std::size_t i = 0; i <= Block::kClearedOnOpenLast; ++i) words_->setWord(i, 0);
        const StartResult result = presence_->start(kGenvoPrograms);
        if (!result.started && report_)
            report_("cannot start the generator program: " + result.error);
        running = result.started;
    }
    // Set even after a failed start: later setting calls then write their words and answer true,
    // so only this call's result tells whether a program is there.
    opened_ = true;
    return running;
}

bool GenRemote::CloseGen() {
    if (words_ == nullptr || !external()) return false;
    // Once this is false control() would refuse, so the close code is written directly below. True
    // means the words were written, not that the program has ended.
    opened_ = false;
    writeGroup(Block::kControl, {Block::kControlClose, 0, 0, 0, 0});
    for (std::size_t i = Block::kHandshake; i <= kHandshakeGroupEnd; ++i) words_->setWord(i, 0);
    return true;
}

// Only the low byte decides: 1 or 2 shows the window, while 0 and 0x100 hide it.
bool GenRemote::ShowGen(int32_t show) {
    return external() &&
           control(booleanArgument(show) ? Block::kControlShow : Block::kControlHide, false);
}

bool GenRemote::AttOn(int32_t on) {
    return external() &&
           control(booleanArgument(on) ? Block::kControlAttenuatorOn : Block::kControlAttenuatorOff,
                   false);
}

bool GenRemote::LogSweep(int32_t logarithmic) {
    return external() && control(booleanArgument(logarithmic) ? Block::kControlLogSweep
                                                              : Block::kControlLinearSweep,
                                 false);
}

}  // namespace vaskoria
