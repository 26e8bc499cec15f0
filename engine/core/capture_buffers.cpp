/*
 * Puts the large frames on the heap, their samples zeroed.
 */
#include "engine/core/capture_buffers.h"

namespace vaskoria {

CaptureBuffers::CaptureBuffers() : frames_(std::make_unique<Frames>()) {}

}  // namespace vaskoria
