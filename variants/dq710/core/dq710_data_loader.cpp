/*
 * Moves the capture between the shared frame buffer and the DQ710 text format. Saving takes the
 * samples and captions from the current frame; opening checks size, syntax, time base and range in
 * turn, then builds a full ScopeDataParse and hands it to the inherited apply. Nothing is changed
 * before apply except the caller's message, which is set on failure.
 */
#include "variants/dq710/core/dq710_data_loader.h"

#include <algorithm>

#include "engine/core/capture_buffers.h"
#include "engine/core/file_bytes.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_data_file.h"
#include "engine/core/scope_state.h"
#include "scope/core/scope_core.h"
#include "variants/dq710/core/dq710_data_file.h"

namespace vaskoria {

namespace {

// The profile's row of a time/div the file names (the two tables share the captions).
std::optional<TimeBaseId> rowOf(Dq710TimeBaseId id, const ModelProfile& model) {
    // The caption is the link between the two tables. A profile without that caption yields no
    // row, and open then refuses the file.
    const TimeBaseRow* row = model.timeBaseByCaption(dq710TimeBase(id).caption);
    if (!row) return std::nullopt;
    return row->id;
}

}  // namespace

Dq710DataLoader::Dq710DataLoader(ScopeCore& core)
    : ScopeDataLoader(core.state(), core.captureBuffers(), core.frontPanel(), core.acquisition()),
      core_(core) {}

ScopeDataResult Dq710DataLoader::save(const std::filesystem::path& file) {
    const ScopeState& s = core_.state();
    const auto& frame = core_.captureBuffers().frame();
    Annotation note;
    // A note without lines is treated as no note.
    const bool withNote = hooks().annotationToSave(note) && !note.lines.empty();
    // The captions are the ones stored with the frame, so they describe these samples even if the
    // panel has since changed. The span covers the whole channel, of which the encoder writes the
    // first 4079 samples.
    const std::string text =
        encodeDq710DataFile(s.acquisition.FrameTimeDivText, s.acquisition.FrameCh1VoltsDivText,
                            std::span<const int32_t>(frame.data() + kCh1Offset, kChannelSamples),
                            withNote ? &note : nullptr);
    return writeFileBytes(file, text) ? ScopeDataResult::Done : ScopeDataResult::CannotWrite;
}

ScopeDataResult Dq710DataLoader::open(const std::filesystem::path& file, std::string& message) {
    const std::string name = file.filename().string();
    const auto text = readFileBytes(file, kDq710DataMaxBytes);
    if (!text) {
        message = name + "  could not be opened.";
        return ScopeDataResult::CannotOpen;
    }
    const Dq710DataParse dq710 = parseDq710DataFile(*text);
    const ModelProfile& model = core_.profile();
    // The parsed time base is looked up only after a valid parse, since a failed one still holds
    // its default T1ms.
    const auto row = dq710.valid ? rowOf(dq710.timeBase, model) : std::nullopt;
    if (!row || !model.range(dq710.rangeCode)) {
        message = scopeDataNotValidText(name);
        return ScopeDataResult::NotValid;
    }
    // The file's CH1 rows over the capture on screen: the samples after them and the unused
    // CH2 half keep their values.
    ScopeDataParse parse;
    parse.status = ScopeDataStatus::Valid;
    parse.timeBase = *row;
    // The file names one range, so both channels get it.
    parse.ch1RangeCode = parse.ch2RangeCode = dq710.rangeCode;
    const auto& frame = core_.captureBuffers().frame();
    std::copy_n(frame.begin() + kCh1Offset, kChannelSamples, parse.ch1.begin());
    std::copy_n(frame.begin() + kCh2Offset, kChannelSamples, parse.ch2.begin());
    // Must follow the full-channel copy above: the 4079 rows replace the start of CH1, and samples
    // 4079 to 4095 remain from the frame.
    std::copy(dq710.ch1.begin(), dq710.ch1.end(), parse.ch1.begin());
    parse.note = dq710.note;
    apply(parse, file);
    return ScopeDataResult::Done;
}

}  // namespace vaskoria
