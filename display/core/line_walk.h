#pragma once
// The one line rasteriser of the screens. Traces are drawn with not-xor pens, so a second
// drawing erases only if it sets exactly the same pixels; the canvas and the persistence walk
// both use this routine for that reason.

#include <cstdlib>

namespace vaskoria {

// Bresenham over all octants: visits the start pixel and every pixel up to the end pixel,
// which it leaves out (as the platform's lines do).
template <typename Visit>
void walkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int e = dx - dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        visit(x, y);
        const int t = 2 * e;
        if (t > -dy) {
            e -= dy;
            x += sx;
        }
        if (t < dx) {
            e += dx;
            y += sy;
        }
    }
}

}  // namespace vaskoria
