#pragma once
// Reading captures from the instrument into the capture path: the real-time record, the
// 1 GS/s sweep, the short calibration read and the trigger test of calibration, and the
// automatic trigger-level correction after a continuous capture.

#include <chrono>
#include <cstdint>
#include <optional>

namespace vaskoria {

class CaptureBuffers;
class EventPump;
class FrontPanel;
class ScopeDevice;
struct ScopeState;

class CaptureReader {
  public:
    // How long the short calibration read waits for its 144 bytes.
    static constexpr std::chrono::milliseconds kShortReadLimit{2000};

    CaptureReader(ScopeState& state, CaptureBuffers& buffers, ScopeDevice& device,
                  FrontPanel& panel, EventPump& pump);

    // Reads and processes one real-time record (the caller has seen a full capture queued).
    // Returns false when nothing was read: demo mode, file replay, or a read that failed or
    // came short, which abandons the capture without decoding, storing or averaging anything.
    bool LueData_730();
    // Reads one 1 GS/s sweep and, when a redraw is due, refreshes the frame, averages it and
    // flattens grounded channels; records the history. False when the sweep was not read.
    bool readSweep(bool redrawDue);

    // The automatic trigger-level correction with the caller's counters; rewrites the DACs
    // after each pass.
    void set_trig_correction(int32_t& count, int32_t& passes);

    // The short calibration read: re-arm in calibration-read mode, wait for the 144 bytes,
    // and return the mean levels (CH1 input low byte, CH2 input high byte). Nothing when the
    // device stays silent past kShortReadLimit, the read fails, or in demo mode.
    std::optional<uint16_t> ReadBytes();
    // 16 when more than 10 bytes are queued (the device has triggered), else 0.
    uint8_t Read_trigg();

  private:
    bool LueBytes_730();

    ScopeState& state_;
    CaptureBuffers& buffers_;
    ScopeDevice& device_;
    FrontPanel& panel_;
    EventPump& pump_;
};

}  // namespace vaskoria
