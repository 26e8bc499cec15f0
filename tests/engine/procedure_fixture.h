#pragma once
// The capture path (front panel, command stream, Run/Single acquisition) in front of the
// simulated instrument with its analog model, on simulated time: the rig for procedures
// that close a loop through the instrument (autoset, calibration).

#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "tests/support/scope_rig.h"

namespace vaskoria::testing {

// A sine of `vpp` volts peak to peak at `hz`.
inline std::function<double(double)> sine(double hz, double vpp) {
    return [hz, vpp](double t) { return vpp / 2 * std::sin(2 * std::numbers::pi * hz * t); };
}

class ProcedureFixture : public ::testing::Test {
  protected:
    explicit ProcedureFixture(const ModelProfile& profile = dqu7700Profile())
        : buffers(std::make_unique<CaptureBuffers>()),
          panel(profile, rig.state, rig.device, rig.pump),
          acquisition(rig.state, *buffers, rig.device, panel, rig.pump) {}
    void SetUp() override {
        ASSERT_TRUE(rig.connect());
        rig.scope.useAnalogModel(model);
    }
    ScopeState& state() { return rig.state; }
    SimAnalogModel& analog() { return rig.scope.analogModel(); }

    SimAnalogModel model;
    ScopeRig rig;
    std::unique_ptr<CaptureBuffers> buffers;
    FrontPanel panel;
    Acquisition acquisition;
};

}  // namespace vaskoria::testing
