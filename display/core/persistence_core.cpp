/*
 * Builds the colour palettes for persistence display, walks a trace pixel by pixel for the hit
 * counts, and turns typed or stored settings into usable values. A palette comes from two steps:
 * gradingRamp or variableRamp lists the colours from a base to an end colour, and fillPalette
 * picks evenly spaced entries from that list. The functions hold no state, and the setting readers
 * replace bad input with a limit or default instead of failing.
 */
#include "display/core/persistence_core.h"

#include <algorithm>
#include <cstdlib>

#include "display/core/line_walk.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDarkBackgroundLimit = 8421505;  // below: fade towards black

struct Bytes {
    int blue, green, red;
};
// Blue sits in the high byte and red in the low one, so 0x0000FF is pure red.
Bytes split(uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>(c & 0xFF)};
}
uint32_t join(const Bytes& b) {
    return (static_cast<uint32_t>(b.blue) << 16) | (static_cast<uint32_t>(b.green) << 8) |
           static_cast<uint32_t>(b.red);
}

template <typename Step>
std::vector<uint32_t> ramp(uint32_t base, uint32_t stop, Step step) {
    std::vector<uint32_t> out;
    uint32_t c = base & kWhite;
    // Steps before storing, so the base itself is left out and there is at least one entry. The
    // size limit ends the loop if a step function fails to reach the stop colour.
    do {
        c = step(c);
        out.push_back(c);
    } while (c != stop && out.size() < 4 * 256);
    return out;
}

double readNumber(std::string_view text) {
    return parseNumber(text).value_or(0.0);
}

}  // namespace

std::vector<uint32_t> gradingRamp(uint32_t base, int channel) {
    return ramp(base, kWhite, [channel](uint32_t c) {
        Bytes b = split(c);
        int* order[3];
        if (channel == 1) {
            order[0] = &b.blue, order[1] = &b.red, order[2] = &b.green;
        } else {
            order[0] = &b.red, order[1] = &b.green, order[2] = &b.blue;
        }
        // Raises one byte per step and moves on when it is full. For channel 2, base 0x0000FE
        // takes 1 step in red, then 255 in green and 255 in blue: 511 entries.
        for (int* byte : order) {
            if (*byte < 255) {
                ++*byte;
                break;
            }
        }
        return join(b);
    });
}

std::vector<uint32_t> variableRamp(uint32_t base, uint32_t background) {
    // Compares the whole number, so the blue byte weighs most: pure red 0x0000FF counts as dark,
    // pure blue 0xFF0000 does not.
    if ((background & kWhite) < kDarkBackgroundLimit) {
        return ramp(base, 0, [](uint32_t c) {
            Bytes b = split(c);
            // The bytes fall together and stop at 0 separately, so the largest sets the length:
            // 0x204060 reaches black in 96 steps.
            for (int* byte : {&b.blue, &b.green, &b.red})
                if (*byte > 0) --*byte;
            return join(b);
        });
    }
    return ramp(base, kWhite, [](uint32_t c) {
        Bytes b = split(c);
        for (int* byte : {&b.blue, &b.green, &b.red})
            if (*byte < 255) ++*byte;
        return join(b);
    });
}

void fillPalette(GradePalette& palette, const std::vector<uint32_t>& ramp, int steps,
                 uint32_t background) {
    // Entries above the last step keep the background colour, as does the whole palette when the
    // ramp has one colour or fewer.
    palette.fill(background & kWhite);
    steps = clampGradeSteps(steps);
    if (ramp.size() <= 1 || steps < 1) return;
    const int last = static_cast<int>(ramp.size()) - 1;
    // Spreads the steps over the full ramp: with 255 colours and 15 steps, entry 1 takes colour 16
    // and entry 15 takes colour 254, the last.
    for (int f = 0; f <= steps; ++f)
        palette[static_cast<size_t>(f)] = ramp[static_cast<size_t>(last * f / steps)];
}

void walkTrace(std::span<const TracePoint> points, bool dotJoin, ZeroXRule rule,
               const std::function<void(int x, int y)>& visit) {
    const int n = static_cast<int>(points.size());
    // Five points at each end are skipped, so 11 points give a single segment, from point 5 to
    // point 6.
    if (n < 11) return;
    for (int i = 5; i < n - 5; ++i) {
        const TracePoint a = points[static_cast<size_t>(i)];
        const TracePoint b = points[static_cast<size_t>(i + 1)];
        // Under these rules an x of 0 at either end drops the segment, or ends the walk with Stop;
        // with None it is an ordinary column.
        if (rule != ZeroXRule::None && (a.x == 0 || b.x == 0)) {
            if (rule == ZeroXRule::Stop) return;
            continue;
        }
        if (!dotJoin) {
            visit(a.x, a.y);
            continue;
        }
        // The end pixel is left out, and the next segment starts on it, so a joint is not visited
        // twice in a row.
        walkLine(a.x, a.y, b.x, b.y, visit);
    }
}

uint32_t readAcquisitions(std::string_view text) {
    double v = readNumber(text);
    // The cap keeps the value within 32 bits. Values below 1 become 0 before rounding, so 0.7
    // gives 0, not 1; text that is no number also gives 0.
    if (v > 4000000000.0) v = 4000000000.0;
    if (v < 1.0) v = 0.0;
    return static_cast<uint32_t>(roundHalfEven(v));
}

// Rounded before it is limited, so that a fraction can never round onto the other value.
int32_t readLowColor(std::string_view text, int32_t highColor) {
    double v = std::clamp(readNumber(text), -1e9, 1e9);
    int64_t low = roundHalfEven(v);
    // With a high colour of 5, "4.6" rounds to 5 and is lowered to 4. The floor of 1 comes last
    // and wins over this limit.
    if (low >= highColor) low = static_cast<int64_t>(highColor) - 1;
    if (low < 1) low = 1;
    return static_cast<int32_t>(low);
}

int32_t readHighColor(std::string_view text, int32_t lowColor) {
    double v = std::clamp(readNumber(text), -1e9, 1e9);
    int64_t high = roundHalfEven(v);
    // With a low colour of 5, "5.4" rounds to 5 and is raised to 6. The minimum of 2 leaves room
    // for a low colour of 1.
    if (high <= lowColor) high = static_cast<int64_t>(lowColor) + 1;
    if (high < 2) high = 2;
    return static_cast<int32_t>(high);
}

int32_t validDepthMask(int64_t stored) {
    // Compared in 64 bits before narrowing, so a huge stored number cannot wrap round to an
    // accepted mask.
    return (stored == 7 || stored == 15 || stored == 31) ? static_cast<int32_t>(stored)
                                                         : kDefaultDepthMask;
}

int32_t validDuration(int64_t stored) {
    // Accepts 0 as well as the four listed lengths; anything else, such as 100, becomes the
    // default.
    return (stored == 0 || stored == 31 || stored == 63 || stored == 127 || stored == 255)
               ? static_cast<int32_t>(stored)
               : kDefaultDuration;
}

}  // namespace vaskoria
