// The real values of settings snapshots (declared in settings_snapshot.h): a point on
// writing whatever the locale, a point or a comma on reading.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/settings_snapshot.h"

namespace vaskoria {

std::string formatSnapshotReal(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer);
    for (auto& c : text)
        if (c == ',') c = '.';  // whatever the C locale says
    return text;
}

std::optional<double> parseSnapshotReal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string copy(text);
    for (auto& c : copy)
        if (c == ',') c = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (ec != std::errc() || end != copy.data() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace vaskoria
