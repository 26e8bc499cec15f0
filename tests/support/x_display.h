#pragma once
// A private X server for tests that drive a real program as a user does: Xvfb on a display of
// its own, xdotool for keys and clicks, xwd for pictures of a window. Not running when any of
// the three is missing (scripts/install-deps installs them).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaskoria::testing {

// A window's picture, 0xRRGGBB per pixel.
struct XPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// A rectangle of a picture, edges included.
struct XRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

class XServer {
  public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    // The shown windows whose title matches `pattern` (a regular expression), in the server's
    // order.
    std::vector<std::string> windows(const std::string& pattern) const;
    // The first of them; "" when there is none.
    std::string findWindow(const std::string& pattern) const;
    // A key pressed and released in the window, which takes the focus.
    void pressKey(const std::string& window, const std::string& key) const;
    // A left click at (x, y) of the window.
    void click(const std::string& window, int x, int y) const;
    // The window's picture; nothing when it cannot be had (the window went away).
    std::optional<XPicture> picture(const std::string& window) const;

  private:
    std::string run(const std::string& command) const;

    pid_t pid_ = -1;
    std::string display_;
};

// Where a user sees them: the push buttons of a picture (a frame of one grey darker than
// `background`, between 12 and 60 pixels high), in reading order.
std::vector<XRect> findButtons(const XPicture& picture, uint32_t background);

// A graticule of `across` x `down` divisions of `dx` x `dy` pixels: lines of one colour, the
// middles of the divisions of another. Its top-left corner, or nothing.
struct XGrid {
    int x0 = 0, y0 = 0;
    uint32_t line = 0, inside = 0;
};
std::optional<XGrid> findGrid(const XPicture& picture, int across, int down, int dx, int dy);

}  // namespace vaskoria::testing
