/*
 * Connects to the instrument through the device and then brings the panel to its defaults. The
 * three test entry points share one routine, which skips the connection while UsbConfigured is set
 * and returns before calibration and defaults when connecting fails. Its outcome is left in
 * DeviceMissing, which the link recovery reads afterwards.
 */
#include "engine/core/scope_detection.h"

#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

ScopeDetection::ScopeDetection(ScopeState& state, ScopeDevice& device, DetectionPort& host)
    : state_(state), device_(device), host_(host) {}

void ScopeDetection::test0() {
    detect(false);
}
void ScopeDetection::test1() {
    detect(true);
}
void ScopeDetection::test2() {
    detect(false);
}

void ScopeDetection::detect(bool withCalibration) {
    auto& lifecycle = state_.lifecycle;
    if (!lifecycle.UsbConfigured) {
        if (!device_.findInstrument()) {
            lifecycle.DeviceMissing = 1;
            return;
        }
        lifecycle.DeviceMissing = 0;
        loading_ = true;
        host_.showLoadingPanel(true);
        const int result = device_.configure();
        if (result != -1) lifecycle.UsbConfigured = 1;  // the device stays open from now on
        host_.showLoadingPanel(false);
        loading_ = false;
        if (result == -1) {
            lifecycle.DeviceMissing = 1;
            return;
        }
    }
    // HWdialog is cleared once calibration has run, so one request calibrates once; a failed
    // connection returns earlier and keeps the request.
    if (withCalibration && state_.flags.HWdialog) {
        host_.calibrateInstrument();
        lifecycle.RecPositionsStale = 1;
        state_.flags.HWdialog = 0;
    }
    host_.applyDefaults();
}

void ScopeDetection::recoverLink() {
    auto& lifecycle = state_.lifecycle;
    if (lifecycle.ShutdownStage != 0) return;
    if (device_.anyDeviceAttached()) {
        // Without clearing this, test1 would skip finding and configuring the device.
        lifecycle.UsbConfigured = 0;
        test1();
        if (lifecycle.DeviceMissing != 1) return;
    }
    lifecycle.ShutdownStage = 3;
    host_.closeMainWindow();
}

}  // namespace vaskoria
