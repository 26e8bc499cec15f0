#pragma once
// Connects the capture publication to acquisition: every capture handed to the views is
// published in "ShareDSOData" from the model state and the capture buffers, before it is drawn.

#include "engine/core/acquisition.h"

namespace vaskoria {

class CaptureBuffers;
class SharedBlock;
struct ModelProfile;
struct ScopeState;

class SharedCapturePublisher : public AcquisitionPort {
  public:
    SharedCapturePublisher(SharedBlock& block, const ModelProfile& profile, const ScopeState& state,
                           const CaptureBuffers& buffers)
        : block_(block), profile_(profile), state_(state), buffers_(buffers) {}

    void SaveShareData() override;

  private:
    SharedBlock& block_;
    const ModelProfile& profile_;
    const ScopeState& state_;
    const CaptureBuffers& buffers_;
};

}  // namespace vaskoria
