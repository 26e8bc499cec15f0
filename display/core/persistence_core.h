#pragma once
// Persistence arithmetic: the colour ramps and palettes of the intensity-graded and variable
// modes, the walk over a trace's pixels, and the limits of the "Persistence Options" values.
// Values read from the settings file or typed by the user are brought inside the bounds of
// the rings and palettes before anything indexes with them.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/core/trace_builder.h"

namespace vaskoria {

inline constexpr int kGradePaletteSize = 768;
inline constexpr int kTraceRingSize = 256;
using GradePalette = std::array<uint32_t, kGradePaletteSize>;

enum class PersistenceKind : int32_t { Infinite = 1, IntensityGrading = 2, Variable = 3 };

// Intensity grading: CH1 raises blue, then red, then green; CH2 red, then green, then blue;
// both until white. Each entry is one step further from `base`.
std::vector<uint32_t> gradingRamp(uint32_t base, int channel);
// Variable persistence fades towards the background: every byte one step towards black on a
// dark background, towards white otherwise.
std::vector<uint32_t> variableRamp(uint32_t base, uint32_t background);

// palette[f] := ramp[(L - 1) x f div steps] for f = 0..steps; the rest stays `background`.
// A one-entry ramp (the base is already the stop colour) leaves the palette background.
void fillPalette(GradePalette& palette, const std::vector<uint32_t>& ramp, int steps,
                 uint32_t background);

// The palette index in use: at most the palette's last entry.
constexpr int clampGradeSteps(int steps) {
    return steps < 0 ? 0 : (steps > kGradePaletteSize - 1 ? kGradePaletteSize - 1 : steps);
}

// Walks a trace of `points`: the chain of segments from point 5 to point n - 5, each from its
// first point up to but not including its last (Bresenham), or with `dotJoin` off only the
// points 5 .. n - 6. Fewer than 11 points: nothing. `skipZeroX` skips a segment whose first or
// last x is 0; `stopAtZeroX` ends the walk there instead.
enum class ZeroXRule : uint8_t { None, Skip, Stop };
void walkTrace(std::span<const TracePoint> points, bool dotJoin, ZeroXRule rule,
               const std::function<void(int x, int y)>& visit);

// Options as typed (a "," counts as "."; invalid text counts as 0), each limited and rounded
// to a whole number, halves to even.
uint32_t readAcquisitions(std::string_view text);
int32_t readLowColor(std::string_view text, int32_t highColor);
int32_t readHighColor(std::string_view text, int32_t lowColor);

// Stored depth and duration: only the values the dialog offers are taken (they are ring
// masks); anything else becomes the default.
inline constexpr int32_t kDefaultDepthMask = 15;
inline constexpr int32_t kDefaultDuration = 31;
int32_t validDepthMask(int64_t stored);
int32_t validDuration(int64_t stored);

}  // namespace vaskoria
