#include "tests/support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string_view>

extern char** environ;

namespace vaskoria::testing {

namespace {

std::filesystem::path onPath(const std::string& name) {
    const char* path = ::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

uint32_t bigEndian(const std::string& data, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
    return v;
}

// The value of a colour mask's bits, scaled to eight bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

// A window dump of xwd: a big-endian header, the window name, the colour map, then the rows of
// a 24- or 32-bit Z pixmap in the server's byte order.
std::optional<XPicture> parseXwd(const std::string& data) {
    if (data.size() < 100) return std::nullopt;
    const auto field = [&data](int index) { return bigEndian(data, std::size_t(index) * 4); };
    const uint32_t headerSize = field(0), version = field(1), format = field(2);
    const uint32_t width = field(4), height = field(5), byteOrder = field(7);
    const uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
    const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
    const uint32_t colours = field(19);
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return {};
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return std::nullopt;
    const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
    if (bytesPerLine < width * (bitsPerPixel / 8) ||
        data.size() < start + std::size_t(bytesPerLine) * height)
        return std::nullopt;
    XPicture picture;
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.resize(std::size_t(width) * height);
    const std::size_t bytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t(y) * bytesPerLine + x * bytes;
            uint32_t pixel = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                const uint32_t b = static_cast<unsigned char>(data[at + i]);
                pixel |= byteOrder == 0 ? b << (8 * i) : b << (8 * (bytes - 1 - i));
            }
            picture.pixels[std::size_t(y) * width + x] = channel(pixel, redMask) << 16 |
                                                         channel(pixel, greenMask) << 8 |
                                                         channel(pixel, blueMask);
        }
    return picture;
}

bool grey(uint32_t c) {
    return (c >> 16 & 0xFF) == (c >> 8 & 0xFF) && (c >> 8 & 0xFF) == (c & 0xFF);
}

}  // namespace

XServer::XServer() {
    const auto xvfb = onPath("Xvfb");
    if (xvfb.empty() || onPath("xdotool").empty() || onPath("xwd").empty()) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string path = xvfb.string(), fd = std::to_string(fds[1]);
    // -noreset: by default the server resets each time its last client leaves, and a reset
    // drops every connection not yet through its handshake. A test polls with xdotool while
    // the program connects, so one xdotool leaving could end the program's connection ("could
    // not connect to display"), the more often the busier the machine.
    std::vector<std::string> args = {path,           "-displayfd", fd,    "-screen", "0",
                                     "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && ::poll(&wait, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string XServer::run(const std::string& command) const {
    std::string out;
    FILE* pipe = ::popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::vector<std::string> XServer::windows(const std::string& pattern) const {
    std::vector<std::string> ids;
    std::istringstream out(run("xdotool search --onlyvisible --name '" + pattern + "'"));
    for (std::string line; std::getline(out, line);)
        if (!line.empty()) ids.push_back(line);
    return ids;
}

std::string XServer::findWindow(const std::string& pattern) const {
    const auto ids = windows(pattern);
    return ids.empty() ? std::string() : ids.front();
}

// The window takes the focus and the key goes through the server's test extension, press and
// release alike. ("key --window" sends the release to the window the press was for: when the
// press closed it, the release fails, the server holds the key down, and its repeat answers
// every box that comes after.)
void XServer::pressKey(const std::string& window, const std::string& key) const {
    run("xdotool windowfocus " + window + " key " + key);
}

void XServer::click(const std::string& window, int x, int y) const {
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
        " click 1");
}

std::optional<XPicture> XServer::picture(const std::string& window) const {
    return parseXwd(run("xwd -silent -id " + window));
}

std::vector<XRect> findButtons(const XPicture& p, uint32_t background) {
    const int level = int(background & 0xFF);
    const auto outline = [&](int x, int y) {
        if (!p.inside(x, y)) return false;
        const uint32_t c = p.at(x, y);
        const int darker = level - int(c & 0xFF);
        return grey(c) && darker >= 30 && darker <= 120;
    };
    std::vector<XRect> buttons;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width;) {
            if (!outline(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (outline(end + 1, y)) ++end;
            const int left = x, right = end;
            x = end + 1;
            if (right - left + 1 < 16) continue;
            // A top edge: both sides go down, rounded corners aside, to a bottom edge as wide.
            for (int bottom = y + 11; bottom < y + 60 && bottom < p.height; ++bottom) {
                bool sides = true;
                for (int yy = y + 2; yy < bottom - 1 && sides; ++yy)
                    sides = outline(left - 1, yy) && outline(right + 1, yy);
                if (!sides) break;
                bool edge = true;
                for (int xx = left; xx <= right && edge; ++xx) edge = outline(xx, bottom);
                if (edge) {
                    buttons.push_back({left - 1, y, right + 1, bottom});
                    break;
                }
            }
        }
    }
    return buttons;
}

std::optional<XGrid> findGrid(const XPicture& p, int across, int down, int dx, int dy) {
    for (int y0 = 0; y0 + down * dy < p.height; ++y0)
        for (int x0 = 0; x0 + across * dx < p.width; ++x0) {
            const uint32_t line = p.at(x0, y0 + dy / 2);
            const uint32_t inside = p.at(x0 + dx / 2, y0 + dy / 2);
            if (line == inside) continue;
            bool ok = true;
            for (int i = 0; i <= across && ok; ++i)
                for (int j = 0; j < down && ok; ++j)
                    ok = p.at(x0 + dx * i, y0 + dy * j + dy / 2) == line;
            for (int j = 0; j <= down && ok; ++j)
                for (int i = 0; i < across && ok; ++i)
                    ok = p.at(x0 + dx * i + dx / 2, y0 + dy * j) == line;
            for (int j = 0; j < down && ok; ++j)
                for (int i = 0; i < across && ok; ++i)
                    ok = p.at(x0 + dx * i + dx / 2, y0 + dy * j + dy / 2) == inside;
            if (ok) return XGrid{x0, y0, line, inside};
        }
    return std::nullopt;
}

}  // namespace vaskoria::testing
