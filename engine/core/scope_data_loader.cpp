/*
 * Saves the capture on screen to a scope data file and replays such a file through the front
 * panel. Saving gathers texts, levels and samples from the shared state and buffers for the
 * encoder. Opening parses the whole file first and changes the instrument's state only if it is
 * valid. The loaded settings then go through the same button handlers a user presses, and the
 * samples through the acquisition's Single handler. The hooks do the window's share and must be
 * connected beforehand.
 */
#include "engine/core/scope_data_loader.h"

#include <algorithm>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/file_bytes.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_tables.h"
#include "engine/core/scope_data_file.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {}

ScopeDataLoader::ScopeDataLoader(ScopeState& state, CaptureBuffers& buffers, FrontPanel& panel,
                                 Acquisition& acquisition)
    : state_(state), buffers_(buffers), panel_(panel), acquisition_(acquisition) {}

// Demo mode with equivalent time is refused before anything is written.
ScopeDataResult ScopeDataLoader::save(const std::filesystem::path& file) {
    if (state_.flags.DemoMode && state_.panel.EquivalentTimeMode)
        return ScopeDataResult::NotSupported;
    const auto& frame = buffers_.frame();
    const auto& words = buffers_.logicWords();
    const bool logic = state_.panel.LogicAnalyzerMode != 0;
    // In logic analyser mode the samples come from the logic words, which use the same channel
    // offsets as the frame.
    const int32_t* samples = logic ? words.data() : frame.data();
    Annotation note;
    // A note without lines is treated as none, so no annotation block is appended.
    const bool withNote = hooks_->annotationToSave(note) && !note.lines.empty();
    const auto& acq = state_.acquisition;
    ScopeDataContent content{
        scopeDataTimeText(acq.FrameTimeDivText, panel_.profile()),
        acq.FrameCh1VoltsDivText,
        acq.FrameCh2VoltsDivText,
        state_.channels.Ch1GroundLevel,
        state_.channels.Ch2GroundLevel,
        std::span<const int32_t>(samples + kCh1Offset, kChannelSamples),
        std::span<const int32_t>(samples + kCh2Offset, kChannelSamples),
        withNote ? &note : nullptr,
    };
    return writeFileBytes(file, encodeScopeDataFile(content)) ? ScopeDataResult::Done
                                                              : ScopeDataResult::CannotWrite;
}

ScopeDataResult ScopeDataLoader::open(const std::filesystem::path& file, std::string& message) {
    const std::string name = file.filename().string();
    const auto text = readFileBytes(file, kScopeDataMaxBytes);
    if (!text) {
        message = name + "  could not be opened.";
        return ScopeDataResult::CannotOpen;
    }
    const ScopeDataParse parse = parseScopeDataFile(*text, panel_.profile());
    if (parse.status != ScopeDataStatus::Valid) {
        message = scopeDataNotValidText(name);
        return ScopeDataResult::NotValid;
    }
    // Reached only with a Valid parse, which `apply` needs because it dereferences the row and
    // range lookups unchecked.
    apply(parse, file);
    return ScopeDataResult::Done;
}

// Runs in a strict order: leave the logic analyser, fill the frame, press the file's settings,
// replay, then restore the modes. An early return added in between would leave NoMath or
// ReplayingFile set.
void ScopeDataLoader::apply(const ScopeDataParse& parse, const std::filesystem::path& file) {
    auto& panel = state_.panel;
    auto& display = state_.display;
    auto& controls = panel_.controls();

    const bool logic = panel.LogicAnalyzerMode != 0;
    if (logic) {
        // The button position is set before its handler is called, as for the other controls
        // below.
        controls.setDown("Digi", false);
        panel_.DigiClick();
    }
    state_.acquisition.LoadedFileName = file.string();

    // Probes, as the lines naming them are read (a model without them has none to press).
    if (panel_.profile().features.probes) {
        panel_.probeClick(1, parse.ch1X10);
        panel_.probeClick(2, parse.ch2X10);
    }

    // Comes before the frame is overwritten. In spectrum mode the erase is repeated once the
    // oscilloscope view is back.
    hooks_->eraseTraces();
    if (display.SpectrumMode) {
        hooks_->showOscilloscope();
        hooks_->eraseTraces();
    }
    // The parser sets both levels together, so testing one is enough. A file without a GND line
    // keeps the previous levels.
    if (parse.loadedCh1Ground) {
        panel.LoadedCh1Ground = *parse.loadedCh1Ground;
        panel.LoadedCh2Ground = *parse.loadedCh2Ground;
    }
    auto& frame = buffers_.frame();
    std::copy(parse.ch2.begin(), parse.ch2.end(), frame.begin() + kCh2Offset);
    std::copy(parse.ch1.begin(), parse.ch1.end(), frame.begin() + kCh1Offset);

    // The settings of the file.
    display.CaptureShown = 1;
    // Math is held off while the settings are pressed and the capture replayed; the user's choice
    // returns just before the final measurement.
    const uint8_t noMath = display.NoMath;
    display.NoMath = 1;
    // The parse holds only rows and ranges of this model.
    const ModelProfile& model = panel_.profile();
    const bool equivalent = parse.timeBase == kScopeDataEquivalentTimeBase;
    const TimeBaseRow& row = *model.timeBase(parse.timeBase);
    const int ch1Range = *model.rangeIndex(parse.ch1RangeCode);
    const int ch2Range = *model.rangeIndex(parse.ch2RangeCode);
    const bool ch2 = model.features.channels > 1;  // a one-channel model's file has no CH2
    // Equivalent-time mode is entered before the time/div handler runs, and only if it is not
    // already on.
    if (equivalent && !panel.EquivalentTimeMode) panel_.ms730on();
    // A row may have no button or span control of its own; an empty name is skipped.
    if (!row.control.empty()) controls.setDown(row.control);
    if (!row.spanControl.empty()) controls.setDown(row.spanControl);
    controls.setDown(model.voltsDivRanges[static_cast<size_t>(ch1Range)].ch1Control);
    if (ch2) controls.setDown(model.voltsDivRanges[static_cast<size_t>(ch2Range)].ch2Control);
    panel_.timeBaseClick(parse.timeBase);
    panel_.rangeClick(1, ch1Range);
    if (ch2) panel_.rangeClick(2, ch2Range);

    // Redraw the loaded capture as if it had just been taken.
    std::copy(frame.begin(), frame.end(), buffers_.spectrumFrame().begin());
    std::copy(frame.begin(), frame.begin() + kSampleWords, buffers_.logicWords().begin());
    // Any other outcome of the annotation read leaves the annotation on screen as it is.
    if (parse.note.found == AnnotationFound::FileEnded)
        hooks_->removeAnnotation();
    else if (parse.note.found == AnnotationFound::Block)
        hooks_->showAnnotation(parse.note);
    // ReplayingFile stays set across both Single presses and the view changes, and is cleared only
    // after the RMS output.
    panel.ReplayingFile = 1;
    state_.lifecycle.DisplayStateBits &= ~kCaptureShownBit;
    // Single is pressed once before each view is shown, spectrum first, so the replay ends in the
    // oscilloscope view.
    acquisition_.SingleClick();
    hooks_->showSpectrum();
    acquisition_.SingleClick();
    hooks_->showOscilloscope();
    // The equivalent-time row is pressed a second time, after the replay.
    if (equivalent) panel_.timeBaseClick(kScopeDataEquivalentTimeBase);
    hooks_->rms_out();
    panel.ReplayingFile = 0;
    display.NoMath = noMath;
    hooks_->measure();

    // Returns to logic analyser mode if it was on when the file was opened.
    if (logic) {
        controls.setDown("Digi", true);
        panel_.DigiClick();
    }
}

}  // namespace vaskoria
