/*
 * Carries out settings that another process leaves in a shared block by working the generator
 * panel's controls. A poll reads the words once, looks the panel up, then opens it, stops it or
 * applies changed settings, and ends with the handshake word. The last control code and settings
 * are kept between polls, so a code acts on its change and unchanged settings are not applied
 * again. Applying first releases the previous function, then takes the sweep or the waveform path,
 * both of which scale the frequency to the panel's unit.
 */
#include "engine/core/gen_link_server.h"

#include "platform/core/reentry_guard.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace vaskoria {
namespace {

using Block = TGenLinkBlock;
using Button = GeneratorPanelPort::Button;
using Range = GeneratorPanelPort::FrequencyRange;
using Control = GeneratorPanelPort::Control;

constexpr double kOffsetLimit = 5.0;      // V
constexpr double kAmplitudeMin = 0.1;     // Vpp
constexpr double kAmplitudeMax = 10.0;    // Vpp
// This bound and the next have to agree with the 10000 and 0.1 floors of kRangeFloors, or the
// number given to the panel would be in another unit than the range pressed for it.
constexpr double kKiloHertzFrom = 10000;  // Hz: the ranges from "100k" up count in kHz
constexpr double kMilliHertzBelow = 0.1;  // Hz: the "0.1" range counts in mHz
constexpr int32_t kWaveformSweep = 6;
constexpr int32_t kWaveformLibraryFile = 7;
constexpr const char* kSweepPreviewText = "SWEEP            ";

// Lower bounds in Hz, fastest range first.
constexpr std::array<std::pair<double, Range>, 7> kRangeFloors = {{
    {100000, Range::R2M},
    {10000, Range::R100k},
    {1000, Range::R10k},
    {100, Range::R1k},
    {10, Range::R100},
    {1, Range::R10},
    {0.1, Range::R1},
}};

double fromMilli(int32_t word) {
    return word / 1000.0;
}

void clampOutput(double& offset, double& amplitude) {
    offset = std::clamp(offset, -kOffsetLimit, kOffsetLimit);
    amplitude = std::clamp(amplitude, kAmplitudeMin, kAmplitudeMax);
}

Button waveformButton(int32_t function) {
    return function == Block::kSine     ? Button::Sine
           : function == Block::kSquare ? Button::Square
                                        : Button::Triangle;
}

}  // namespace

// The first floor not above the value wins, which is why the table must stay in falling order:
// 10000 Hz gives R100k, 9999 Hz gives R10k, 0.1 Hz gives R1 and 0.05 Hz falls through to R0_1.
Range generatorRangeFor(double hertz) {
    for (const auto& [floor, range] : kRangeFloors)
        if (hertz >= floor) return range;
    return Range::R0_1;
}

std::string libraryFileFromBlock(const SharedBlock& block,
                                 const std::filesystem::path& libraryFolder) {
    const int32_t length = std::clamp<int32_t>(block.word(Block::kNameLength), 0,
                                               static_cast<int32_t>(Block::kNameMax));
    std::string name;
    for (int32_t i = 0; i < length; ++i)
        name.push_back(static_cast<char>(block.word(Block::kNameFirst + i) & 0xff));

    // The name comes from any process of the user: it may only pick a file of the library.
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
    return plain ? (libraryFolder / name).string() : std::string();
}

std::string sweepEditText(double value) {
    std::array<char, 64> text{};
    // Fixed form keeps 100000 from turning into an exponent. The server's values are 32-bit words
    // over 1000, at most 12 characters as in -2147483.648, so the buffer holds them.
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), result.ptr);
}

GenLinkServer::GenLinkServer(SharedBlock& block, PanelFinder panel, EventPump& pump,
                             std::function<void()> pressFunctionGenerator,
                             std::filesystem::path libraryFolder)
    : block_(block),
      findPanel_(std::move(panel)),
      pump_(pump),
      pressFunctionGenerator_(std::move(pressFunctionGenerator)),
      libraryFolder_(std::move(libraryFolder)) {}

GenLinkServer::GenLinkServer(SharedBlock& block, GeneratorPanelPort& panel, EventPump& pump,
                             std::function<void()> pressFunctionGenerator,
                             std::filesystem::path libraryFolder)
    : GenLinkServer(
          block, [&panel] { return &panel; }, pump, std::move(pressFunctionGenerator),
          std::move(libraryFolder)) {}

void GenLinkServer::poll() {
    const ReentryGuard guard(busy_);
    if (!guard.entered()) return;
    // A block cut short by another process is grown back before any word is touched.
    if (!block_.servable()) return;

    const int32_t control = block_.word(Block::kControl);
    // One copy of the words serves the whole poll, so the comparison, the panel calls and the
    // remembered values agree even if the other process writes meanwhile.
    const Settings words{block_.word(Block::kFunction),  block_.word(Block::kFrequency),
                         block_.word(Block::kAmplitude), block_.word(Block::kOffset),
                         block_.word(Block::kSweepStop), block_.word(Block::kSweepTime)};

    current_ = findPanel_();
    std::string libraryFile;
    if (words.function == Block::kLibraryFile) {
        // The name is handed to the panel before anything is applied, because file3_count later
        // loads the file that was set here.
        libraryFile = libraryFileFromBlock(block_, libraryFolder_);
        if (current_ != nullptr) panel().setSequenceLibFile(libraryFile);
    }

    const bool newStart =
        control == Block::kControlStart && state_.GenLinkLastControl != Block::kControlStart;
    if (newStart) {
        // Opening the panel is all this poll does.
        pressFunctionGenerator_();
    } else {
        if (panelCreated() && control == Block::kControlStop &&
            state_.GenLinkLastControl != Block::kControlStop)
            stop();

        const bool changed =
            words.function != state_.GenLinkLastFunction ||
            words.frequency != state_.GenLinkLastFrequency ||
            words.amplitude != state_.GenLinkLastAmplitude ||
            words.offset != state_.GenLinkLastOffset ||
            // A new library file with the same values is a new waveform too.
            (words.function == Block::kLibraryFile && libraryFile != lastLibraryFile_);
        // stop() zeroes the remembered function, so nonzero settings count as changed all through
        // a stop; the control test is what keeps them from switching the output on again until the
        // code changes.
        if (words.function != 0 && control != Block::kControlStop && panelCreated() && changed) {
            apply(words);
            lastLibraryFile_ = libraryFile;
        }
    }

    // Remembered even when there was no panel to act on, so a stop code seen then is not carried
    // out later while it stays the same.
    state_.GenLinkLastControl = control;
    // The panel's work may have let a long time pass: the size is checked again.
    if (block_.servable()) block_.setWord(Block::kHandshake, Block::kHandshakeReady);
}

void GenLinkServer::stop() {
    for (Button b : {Button::Sine, Button::Square, Button::Triangle, Button::MoreFunctions})
        panel().setButtonDown(b, false);
    panel().setGenOutputOff(true);
    panel().Disable();
    // A later start then re-applies the present settings.
    state_.GenLinkLastFunction = 0;
}

void GenLinkServer::apply(const Settings& words) {
    // Has to run before the remembered function is overwritten below, since that value picks the
    // button to release.
    releaseLastFunction();

    const double frequency = fromMilli(words.frequency);
    const double sweepStop = fromMilli(words.sweepStop);
    const double sweepTime = fromMilli(words.sweepTime);
    const double amplitude = fromMilli(words.amplitude);
    const double offset = fromMilli(words.offset);
    state_.GenLinkLastFunction = words.function;
    state_.GenLinkLastFrequency = words.frequency;
    state_.GenLinkLastAmplitude = words.amplitude;
    state_.GenLinkLastOffset = words.offset;

    // A code outside 1 to 5 is applied as the nearer end, 9 as 5 for example, while the raw word
    // was remembered above, so the same odd code is not applied again at the next poll.
    const int32_t function = std::clamp(words.function, 1, 5);
    if (function == Block::kSweep)
        applySweep(frequency, sweepStop, sweepTime, offset, amplitude);
    else
        applyWaveform(function, frequency, offset, amplitude);
}

// Releasing the function applied before switches the output off.
void GenLinkServer::releaseLastFunction() {
    switch (state_.GenLinkLastFunction) {
        case Block::kSine:
        case Block::kSquare:
        case Block::kTriangle: {
            const Button b = waveformButton(state_.GenLinkLastFunction);
            panel().setButtonDown(b, false);
            panel().clickButton(b);
            break;
        }
        case Block::kSweep:
            panel().setButtonDown(Button::Sweep, false);
            panel().clickButton(Button::Sweep);
            break;
        default:
            break;
    }
}

void GenLinkServer::applySweep(double frequency, double sweepStop, double sweepTime, double offset,
                               double amplitude) {
    panel().setButtonDown(Button::Sweep, true);
    for (Button b : {Button::Sine, Button::Square, Button::Triangle})
        panel().setButtonDown(b, false);
    panel().setVisible(Control::FilterOnButton, false);
    panel().setVisible(Control::FrequencySlider, false);
    panel().setVisible(Control::DutySlider, false);
    panel().setVisible(Control::SweepPanel, true);
    panel().writePreview(10, 5, kSweepPreviewText);
    panel().setGenOutputOff(false);
    // The edits get the start and stop in Hz, before the scaling below, and have to be filled by
    // the time StartSweepClick uses them.
    panel().setSweepEdits(sweepEditText(frequency), sweepEditText(sweepStop),
                          sweepEditText(sweepTime));
    panel().setGenWaveform(kWaveformSweep);
    panel().setGenNoiseOrSweep(true);

    // The panel's range follows the start frequency; the millihertz unit follows the stop.
    if (frequency >= kKiloHertzFrom) frequency /= 1000;
    // A start of 20000 Hz is passed as 20, in kHz; a start of 0.02 Hz with a stop of 0.05 Hz is
    // also passed as 20, in mHz.
    if (sweepStop < kMilliHertzBelow) frequency *= 1000;
    clampOutput(offset, amplitude);
    panel().set_fg({frequency, offset, amplitude});
    panel().StartSweepClick();
}

void GenLinkServer::applyWaveform(int32_t function, double frequency, double offset,
                                  double amplitude) {
    // The range goes first because set_fg stores the frequency in the range selected at that
    // moment.
    panel().pressRange(generatorRangeFor(frequency));
    // 25000 Hz becomes 25 under R100k, 0.05 Hz becomes 50 under R0_1, and 500 Hz stays 500 under
    // R1k.
    if (frequency >= kKiloHertzFrom)
        frequency /= 1000;
    else if (frequency < kMilliHertzBelow)
        frequency *= 1000;
    clampOutput(offset, amplitude);
    panel().set_fg({frequency, offset, amplitude});
    panel().setGenOutputOff(false);

    if (function != Block::kLibraryFile) {
        const Button b = waveformButton(function);
        panel().setButtonDown(b, true);
        panel().clickButton(b);
        return;
    }
    // Loads the file named at the start of the poll; the library waveform and its controls are set
    // only once that has succeeded.
    if (panel().file3_count()) {
        for (Button b : {Button::Sine, Button::Square, Button::Triangle})
            panel().setButtonDown(b, false);
        panel().setVisible(Control::FrequencySlider, true);
        panel().setVisible(Control::DutySlider, false);
        panel().setGenOutputOff(false);
        panel().setGenWaveform(kWaveformLibraryFile);
        panel().setGenFilterOn(false);
        panel().setGenNoiseOrSweep(false);
        // Events run here can start another poll, which busy_ turns away before it can touch
        // current_ or the remembered settings.
        pump_.processPending();
    }
    // A file that cannot be opened leaves the waveform alone; the settings apply all the same.
    panel().Timer8Timer();
}

}  // namespace vaskoria
