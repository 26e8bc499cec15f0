/*
 * Turns one device record into the frame on screen. captureRouting() reduces the panel and display
 * settings to a set of choices, and processRecord() follows them: it decodes, flattens grounded
 * channels, then filters, averages or copies. Noise reject and averaging can both apply to one
 * record, in that order.
 */
#include "engine/core/capture_pipeline.h"

#include <algorithm>

#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

CaptureRouting captureRouting(const ScopeState& state, bool calibrationRunning) {
    const AcquisitionPanelState& panel = state.panel;
    CaptureRouting routing;
    routing.spectrumMode = state.display.SpectrumMode != 0;
    // Calibration needs the measured levels, so a grounded channel is not flattened while it runs.
    routing.ch1Grounded = !calibrationRunning && panel.Ch1NotGnd == 0;
    routing.ch2Grounded = !calibrationRunning && panel.Ch2NotGnd == 0;
    const bool sourceIsChannel =
        panel.TriggerSource == kTriggerSourceCh1 || panel.TriggerSource == kTriggerSourceCh2;
    routing.noiseReject = panel.NoiseReject != 0 && panel.StopSingle != 0 &&
                          panel.TriggerOffCode == kTriggerOn && sourceIsChannel;
    // Other sources also give CH1 here; noiseReject is false for them, so processRecord() does not
    // use the value.
    routing.triggerChannel = panel.TriggerSource == kTriggerSourceCh2 ? Channel::Ch2 : Channel::Ch1;
    routing.risingEdge = panel.TriggerSlope == kTriggerSlopeRising;
    routing.averaging = panel.AveragingEnabled != 0 && panel.AutosetRunning == 0;
    routing.logicAnalyzer = panel.LogicAnalyzerMode != 0;
    routing.capturedViewStart = panel.CapturedViewStart;
    return routing;
}

void processRecord(std::span<const uint8_t, kRecordBytes> record, const CaptureRouting& routing,
                   CaptureBuffers& buffers, AcquisitionPanelState& panel, CaptureState& capture) {
    // Every record is decoded into the noise-reject frame first; only the noise-reject route
    // judges it there, the others copy the samples on.
    CaptureFrame& samples = buffers.noiseRejectFrame();
    decodeRecord(record, samples);
    flattenGroundedChannels(samples, routing.ch1Grounded, routing.ch2Grounded);

    CaptureFrame& frame = buffers.frame();
    // In spectrum mode the capture frame, the averages and the history are left untouched by the
    // record.
    if (routing.spectrumMode) {
        std::copy_n(samples.begin(), kSampleWords, buffers.spectrumFrame().begin());
    } else {
        if (routing.noiseReject) {
            const CaptureFrame& shown =
                noiseReject(samples, buffers.noiseRejectRing(), capture, panel.CapturesSinceChange,
                            routing.triggerChannel, routing.risingEdge);
            if (routing.averaging)
                storeForAveraging(panel, capture, buffers.averages(), shown, kFrameWords);
            else
                frame = shown;
        } else if (routing.averaging) {
            storeForAveraging(panel, capture, buffers.averages(), samples, kSampleWords);
        } else {
            // Word 8192 carries no sample and keeps its old value in the frame.
            std::copy_n(samples.begin(), kSampleWords, frame.begin());
        }
        // With averaging on, no branch above has written the frame. This call gets it after the
        // record is stored and before recordHistory() reads it.
        if (routing.averaging) finishAveraging(panel, capture, buffers.averages(), frame);
        recordHistory(panel, buffers.history(), frame);
    }

    // The copy comes first because the lanes then overwrite the frame.
    std::copy_n(frame.begin(), kSampleWords, buffers.logicWords().begin());
    if (routing.logicAnalyzer)
        expandLogicLanes(frame, buffers.logicWords(), routing.capturedViewStart);
}

}  // namespace vaskoria
