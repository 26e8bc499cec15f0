#pragma once
// One point of a drawn trace, in pixels of the bitmap it is drawn on.

namespace vaskoria {

struct TracePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

}  // namespace vaskoria
