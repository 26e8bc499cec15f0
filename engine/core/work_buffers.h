#pragma once
// The eight 65536-byte work buffers of the oscilloscope (16384 single-precision values each).
// The engine allocates them once and frees them only when it ends, after every window, so that
// an operation still running when the main window closes never uses a freed buffer.

#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace vaskoria {

inline constexpr std::size_t kWorkBufferCount = 8;
inline constexpr std::size_t kWorkBufferBytes = 65536;
inline constexpr std::size_t kWorkBufferFloats = kWorkBufferBytes / sizeof(float);

// Who uses which buffer: six belong to the spectrum engine and spectrum mode, one to
// equivalent-time sampling and one to the demo signals.
enum class WorkBuffer : std::size_t {
    FftTwiddle,  // twiddle factors and the FFT work area
    FftWindowTable,
    FftPeakHold,
    FftRmsRing,
    SavedScopeTrace,
    SavedLinLevels,
    EquivalentTime,
    DemoSignals,
};

class WorkBuffers {
  public:
    // Allocates the buffers, cleared, unless they exist already.
    void allocate();
    bool allocated() const { return buffers_[0] != nullptr; }
    std::span<float> floats(WorkBuffer which);
    std::span<std::byte> bytes(WorkBuffer which);

  private:
    std::array<std::unique_ptr<float[]>, kWorkBufferCount> buffers_;
};

}  // namespace vaskoria
