#include "engine/core/capture_reader.h"

#include "engine/core/capture_buffers.h"
#include "engine/core/capture_pipeline.h"
#include "engine/core/command_stream.h"
#include "engine/core/equivalent_time_read.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

CaptureReader::CaptureReader(ScopeState& state, CaptureBuffers& buffers, UsbLink& link,
                             CommandStream& commands, FrontPanel& panel, EventPump& pump)
    : state_(state),
      buffers_(buffers),
      link_(link),
      commands_(commands),
      panel_(panel),
      pump_(pump) {}

bool CaptureReader::LueData_730() {
    if (state_.flags.DemoMode || state_.panel.ReplayingFile) return false;
    if (state_.spectrum.FftRefresh) restartSpectrumSmoothing(state_.spectrum, state_.display);
    if (link_.ReadFTBuffer(kRecordBytes) != static_cast<std::size_t>(kRecordBytes) ||
        link_.FtStatus != FtStatusCode::Ok)
        return false;
    const auto record = link_.FtReadBuffer().first<kRecordBytes>();
    processRecord(record, captureRouting(state_, state_.acquisition.CalibrationRunning != 0),
                  buffers_, state_.panel, state_.capture);
    return true;
}

bool CaptureReader::readSweep(bool redrawDue) {
    CaptureFrame& frame = buffers_.frame();
    if (!LueData_730_f(state_, link_, frame, redrawDue)) return false;
    AcquisitionPanelState& panel = state_.panel;
    if (redrawDue && panel.AveragingEnabled) {
        // The sweep path averages whenever a count is selected, without the restart rule.
        buffers_.averages().store(frame, kFrameWords, panel.AverageIndex);
        panel.AverageIndex += 1;
        if (panel.AverageIndex >= panel.AverageCount) panel.AverageIndex = 0;
        buffers_.averages().meanInto(frame, panel.AverageCount);
    }
    if (redrawDue) flattenGroundedChannels(frame, panel.Ch1NotGnd == 0, panel.Ch2NotGnd == 0);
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
    panel_.set_trig_level();
    commands_.Set_DACs();
}

bool CaptureReader::LueBytes_730() {
    if (state_.flags.DemoMode) return false;
    if (link_.ReadFTBuffer(kShortRecordBytes) != static_cast<std::size_t>(kShortRecordBytes) ||
        link_.FtStatus != FtStatusCode::Ok)
        return false;
    decodeShortRecord(link_.FtReadBuffer().first<kShortRecordBytes>(), buffers_.frame());
    return true;
}

std::optional<uint16_t> CaptureReader::ReadBytes() {
    if (state_.flags.DemoMode) return std::nullopt;
    state_.panel.CalibrationReadMode = 1;
    // A real-time read, whatever sampling-mode pair a 1 GS/s Run left behind.
    state_.commandStream.ControlBit15 = 1;
    state_.commandStream.ControlBit14 = 0;
    std::optional<uint16_t> levels;
    if (commands_.rearm()) {
        // Wait for the whole short record, not merely part of it; a silent device fails the
        // read after the limit instead of holding calibration forever.
        const bool arrived = pump_.waitUntil(
            [&] {
                link_.GetFTQueueStatus();
                return link_.faulted() ||
                       link_.FtQueueBytes >= static_cast<uint32_t>(kShortRecordBytes);
            },
            kShortReadLimit);
        if (arrived && !link_.faulted() && LueBytes_730())
            levels = shortReadLevels(buffers_.frame());
    }
    state_.panel.CalibrationReadMode = 0;
    return levels;
}

uint8_t CaptureReader::Read_trigg() {
    link_.GetFTQueueStatus();
    return link_.FtQueueBytes > 10 ? 16 : 0;
}

}  // namespace vaskoria
