/*
 * Gathers panel codes, ground levels and both sample frames into one source record, then hands it
 * to the free function that publishes it.
 */
#include "engine/core/shared_capture_publisher.h"

#include "engine/core/capture_buffers.h"
#include "engine/core/capture_publication.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

void SharedCapturePublisher::SaveShareData() {
    SharedCaptureSource source;
    source.ch1VoltsDivCode = state_.panel.Ch1VoltsDivCode;
    source.ch2VoltsDivCode = state_.panel.Ch2VoltsDivCode;
    source.timeBaseCode = state_.panel.TimeBaseCode;
    source.equivalentTimeMode = state_.panel.EquivalentTimeMode != 0;
    source.spectrumMode = state_.display.SpectrumMode != 0;
    source.ch1GroundLevel = state_.channels.Ch1GroundLevel;
    source.ch2GroundLevel = state_.channels.Ch2GroundLevel;
    source.frame = buffers_.frame();
    source.spectrumSamples = buffers_.spectrumFrame();
    // The qualifier is needed: a plain SaveShareData would find this member, which takes no
    // arguments, and hide the free function.
    vaskoria::SaveShareData(block_, profile_, source);
}

}  // namespace vaskoria
