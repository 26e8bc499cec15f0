#include "remote/core/remote_values.h"

#include <cmath>
#include <limits>

#include "platform/core/numeric.h"

namespace vaskoria {

int32_t milliWord(float value) {
    // The product in double is exact for every float, so only the final rounding decides.
    const double product = static_cast<double>(value) * 1000.0;
    if (std::isnan(product)) return 0;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    if (product <= kLow) return std::numeric_limits<int32_t>::min();
    if (product >= kHigh) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(roundHalfEven(product));
}

}  // namespace vaskoria
