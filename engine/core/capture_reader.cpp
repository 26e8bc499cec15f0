/*
 * Moves captures from the device into the frame, averaging and history buffers, and adjusts
 * trigger correction from what was captured. Real-time records go through processRecord, while
 * sweeps are averaged, flattened and recorded here. The calibration read switches the shared
 * command state to a short real-time read, re-arms, waits for the bytes and reduces them to two
 * levels. State, buffers and device are held by reference and must outlive the reader.
 */
#include "engine/core/capture_reader.h"

#include "engine/core/capture_buffers.h"
#include "engine/core/capture_pipeline.h"
#include "engine/core/command_stream.h"
#include "engine/core/equivalent_time_read.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

CaptureReader::CaptureReader(ScopeState& state, CaptureBuffers& buffers, ScopeDevice& device,
                             FrontPanel& panel, EventPump& pump)
    : state_(state), buffers_(buffers), device_(device), panel_(panel), pump_(pump) {}

bool CaptureReader::LueData_730() {
    if ((state_.flags.DemoMode && !device_.playsDemo()) || state_.panel.ReplayingFile) return false;
    // A pending refresh restarts the smoothing before the new record is processed, so this record
    // already counts towards the fresh state.
    if (state_.spectrum.FftRefresh) restartSpectrumSmoothing(state_.spectrum, state_.display);
    const auto bytes = device_.read(kRecordBytes);
    if (!bytes) return false;
    const auto record = bytes->first<kRecordBytes>();
    processRecord(record, captureRouting(state_, state_.acquisition.CalibrationRunning != 0),
                  buffers_, state_.panel, state_.capture);
    return true;
}

bool CaptureReader::readSweep(bool redrawDue) {
    CaptureFrame& frame = buffers_.frame();
    if (!LueData_730_f(state_, device_, frame, redrawDue)) return false;
    AcquisitionPanelState& panel = state_.panel;
    if (redrawDue && panel.AveragingEnabled) {
        // The sweep path averages whenever a count is selected, without the restart rule.
        buffers_.averages().store(frame, kFrameWords, panel.AverageIndex);
        panel.AverageIndex += 1;
        // With a count of 4 the index runs 0, 1, 2, 3 and returns to 0, so each new sweep replaces
        // the oldest stored one.
        if (panel.AverageIndex >= panel.AverageCount) panel.AverageIndex = 0;
        buffers_.averages().meanInto(frame, panel.AverageCount);
    }
    // Flattening follows averaging, so a grounded channel shows the mean of the averaged frame.
    if (redrawDue) flattenGroundedChannels(frame, panel.Ch1NotGnd == 0, panel.Ch2NotGnd == 0);
    // History is recorded even when no redraw is due, but not while the frame serves the spectrum
    // display.
    if (!state_.display.SpectrumMode) recordHistory(panel, buffers_.history(), frame);
    return true;
}

void CaptureReader::set_trig_correction(int32_t& count, int32_t& passes) {
    const AcquisitionPanelState& panel = state_.panel;
    TriggerCorrectionInput in;
    in.triggerOn = panel.TriggerOffCode == kTriggerOn;
    in.source = panel.TriggerSource;
    in.slope = panel.TriggerSlope;
    in.triggerLevel = panel.TriggerLevel;
    if (!correctTriggerLevel(buffers_.frame(), in, state_.capture, count, passes)) return;
    // The level is recomputed from the changed correction first, so that the settings sent next
    // carry it.
    panel_.set_trig_level();
    device_.sendSettings();
}

bool CaptureReader::LueBytes_730() {
    if (state_.flags.DemoMode) return false;
    const auto bytes = device_.read(kShortRecordBytes);
    if (!bytes) return false;
    decodeShortRecord(bytes->first<kShortRecordBytes>(), buffers_.frame());
    return true;
}

std::optional<uint16_t> CaptureReader::ReadBytes() {
    if (state_.flags.DemoMode) return std::nullopt;
    // The mode must be set before the re-arm, because composeControlWords reads it from the panel
    // when the control words are built. It is cleared again below whether or not the read
    // succeeded.
    state_.panel.CalibrationReadMode = 1;
    // A real-time read, whatever sampling-mode pair a 1 GS/s Run left behind.
    state_.commandStream.ControlBit15 = 1;
    state_.commandStream.ControlBit14 = 0;
    std::optional<uint16_t> levels;
    if (device_.rearm()) {
        // Wait for the whole short record, not merely part of it; a silent device fails the
        // read after the limit instead of holding calibration forever.
        const bool arrived = pump_.waitUntil(
            [&] {
                // A failed queue query also ends the wait, so a lost device does not use up the
                // whole limit; the checks after the wait then decide whether to read.
                const auto queued = device_.queuedBytes();
                return !queued || *queued >= static_cast<std::size_t>(kShortRecordBytes);
            },
            kShortReadLimit);
        if (arrived && !device_.faulted() && LueBytes_730())
            levels = shortReadLevels(buffers_.frame());
    }
    state_.panel.CalibrationReadMode = 0;
    return levels;
}

uint8_t CaptureReader::Read_trigg() {
    // A failed query counts as an empty queue. Ten queued bytes still give 0, eleven give 16.
    return device_.queuedBytes().value_or(0) > 10 ? 16 : 0;
}

}  // namespace vaskoria
