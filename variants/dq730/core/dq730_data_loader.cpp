/*
 * Writes the capture on screen to a scope data file and brings such a file back onto the screen.
 * Saving gathers texts, ground levels and samples from the core's state and capture buffer into
 * one string before the file is written; opening reads, then parses, and only then applies, so
 * each failure returns before the oscilloscope is changed.
 */
#include "variants/dq730/core/dq730_data_loader.h"

#include "engine/core/capture_buffers.h"
#include "engine/core/file_bytes.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "scope/core/scope_core.h"

namespace vaskoria {

Dq730DataLoader::Dq730DataLoader(ScopeCore& core)
    : ScopeDataLoader(core.state(), core.captureBuffers(), core.frontPanel(), core.acquisition()),
      core_(core) {}

ScopeDataResult Dq730DataLoader::save(const std::filesystem::path& file) {
    const ScopeState& s = core_.state();
    // An equivalent-time capture in demo mode is refused before the file is touched, so an
    // existing file of that name stays as it was.
    if (s.flags.DemoMode && s.panel.EquivalentTimeMode) return ScopeDataResult::NotSupported;
    const auto& frame = core_.captureBuffers().frame();
    Annotation note;
    // A note without lines counts as no note: the encoder then gets a null pointer.
    const bool withNote = hooks().annotationToSave(note) && !note.lines.empty();
    const auto& acq = s.acquisition;
    const std::string text = encodeDq730DataFile(
        scopeDataTimeText(acq.FrameTimeDivText, core_.profile()), acq.FrameCh1VoltsDivText,
        acq.FrameCh2VoltsDivText, s.channels.Ch1GroundLevel, s.channels.Ch2GroundLevel,
        std::span<const int32_t>(frame.data() + kCh1Offset, kChannelSamples),
        std::span<const int32_t>(frame.data() + kCh2Offset, kChannelSamples),
        withNote ? &note : nullptr);
    return writeFileBytes(file, text) ? ScopeDataResult::Done : ScopeDataResult::CannotWrite;
}

ScopeDataResult Dq730DataLoader::open(const std::filesystem::path& file, std::string& message) {
    const std::string name = file.filename().string();
    const auto text = readFileBytes(file, kScopeDataMaxBytes);
    if (!text) {
        message = name + "  could not be opened.";
        return ScopeDataResult::CannotOpen;
    }
    const ScopeDataParse parse = parseDq730DataFile(*text, core_.profile());
    if (parse.status != ScopeDataStatus::Valid) {
        message = scopeDataNotValidText(name);
        return ScopeDataResult::NotValid;
    }
    apply(parse, file);
    return ScopeDataResult::Done;
}

}  // namespace vaskoria
