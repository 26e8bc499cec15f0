/*
 * Shows stored traces again by copying one history record into the live frame buffers and having
 * the registered views redraw and measure it. The slider position and the history count together
 * pick the slot. Moving the slider, clearing and loading all go through ScrollBar1Change, so
 * buffers, caption and views change together; it does nothing unless HistoryReplayAllowed is set.
 */
#include "engine/core/history_replay.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/file_bytes.h"
#include "engine/core/history_file.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

namespace {
constexpr const char* kStatusLabel = "Label3";
constexpr int kNewest = HistoryRing::kSlots - 1;
}  // namespace

HistoryReplay::HistoryReplay(ScopeState& state, CaptureBuffers& buffers, PanelControls& controls)
    : state_(state), buffers_(buffers), controls_(controls) {
    // An existing slider with the right maximum keeps its position; otherwise it is defined
    // afresh, hidden and at the newest record.
    if (!controls_.contains(kHistorySliderName) ||
        controls_.get(kHistorySliderName).maximum != kNewest) {
        PanelControl slider;
        slider.minimum = 0;
        slider.maximum = kNewest;
        slider.position = kNewest;
        slider.visible = false;
        controls_.define(kHistorySliderName, slider);
    }
    if (!controls_.contains(kHistoryPanelName)) {
        PanelControl panel;
        panel.caption = "History";
        controls_.define(kHistoryPanelName, panel);
    }
}

void HistoryReplay::addView(AcquisitionPort& view) {
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void HistoryReplay::removeView(AcquisitionPort& view) {
    views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
}

void HistoryReplay::each(void (AcquisitionPort::*routine)()) {
    // Loops over a copy, so a routine that adds or removes a view does not invalidate the
    // iteration.
    for (auto* view : std::vector(views_)) (view->*routine)();
}

void HistoryReplay::ScrollBar1Change() {
    auto& panel = state_.panel;
    if (!panel.HistoryReplayAllowed) return;
    // Runs while the buffers still hold the trace shown before; piirrot follows once the new
    // record is in them.
    each(&AcquisitionPort::poisto);

    const int position = std::clamp(controls_.position(kHistorySliderName), 0, kNewest);
    panel.HistoryIndex = historySlotForPosition(panel.HistoryCount, position);

    std::array<uint8_t, kFrameWords> record{};
    buffers_.history().readRecord(panel.HistoryIndex, record);
    auto& frame = buffers_.frame();
    auto& spectrum = buffers_.spectrumFrame();
    for (size_t k = 0; k < record.size(); ++k) {
        frame[k] = record[k];
        spectrum[k] = record[k];
    }
    if (panel.LogicAnalyzerMode) {
        auto& words = buffers_.logicWords();
        std::copy(frame.begin(), frame.begin() + kSampleWords, words.begin());
    }

    // The newest record reads 0 and older ones count downwards: position 990 gives "Trace: -10".
    controls_.setCaption(kStatusLabel, "Trace: " + std::to_string(position - kNewest));
    each(&AcquisitionPort::piirrot);
    each(&AcquisitionPort::rms_out);
    each(&AcquisitionPort::measure);
}

void HistoryReplay::HistoryClick() {
    controls_.setVisible(kHistoryPanelName, false);
    controls_.setVisible(kHistorySliderName, true);
}

void HistoryReplay::slidersToNewest() {
    controls_.setPosition(kHistorySliderName, kNewest);
    ScrollBar1Change();
}

void HistoryReplay::ClearHistory1Click() {
    state_.panel.HistoryCount = 0;
    state_.panel.HistoryIndex = 0;
    for (int k = 0; k < kFrameWords; ++k)
        std::fill_n(buffers_.history().wordRow(k), HistoryRing::kSlots, uint8_t{0});
    // With the count at 0 the newest position maps to slot 1000, which has just been zeroed like
    // the rest, so the views are given an empty record.
    slidersToNewest();
}

bool HistoryReplay::saveHistory(const std::filesystem::path& file) const {
    const auto bytes = encodeHistoryFile(buffers_.history(), state_.panel.HistoryCount);
    return writeFileBytes(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool HistoryReplay::openHistory(const std::filesystem::path& file) {
    // One byte past the size, so that a longer file is seen as such and refused.
    const auto bytes = readFileBytes(file, kHistoryFileBytes + 1);
    if (!bytes) return false;
    const auto data =
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (!decodeHistoryFile(data, buffers_.history())) return false;
    // The file's last record now sits in slot 1000, and a count of 0 makes that slot the newest,
    // since 0 - 0 - 1 wraps to 1000. A refused file has already returned, with the old count still
    // matching the old ring.
    state_.panel.HistoryCount = 0;
    state_.panel.HistoryIndex = 0;
    slidersToNewest();
    return true;
}

bool HistoryReplay::ShowHint1Click() {
    auto& hint = state_.display.ShowHistoryHint;
    // Any nonzero value counts as on and becomes 0; the caller gets the new setting back.
    hint = hint ? 0 : 1;
    return hint != 0;
}

}  // namespace vaskoria
