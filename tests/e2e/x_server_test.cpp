// The tests' private X server keeps its state when its last client leaves. A server that resets
// then drops every client still connecting: the program under test, started while the test's
// xdotool comes and goes, could not connect to the display.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/x_display.h"

namespace vaskoria::testing {
namespace {

std::string xdotoolOn(const XServer& x, const std::string& arguments) {
    std::string out;
    FILE* pipe =
        ::popen(("DISPLAY=" + x.display() + " xdotool " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

TEST(XServer, KeepsItsStateWhenTheLastClientLeaves) {
    const XServer x;
    if (!x.running()) GTEST_SKIP() << "Xvfb, xdotool and xwd are needed";
    std::string root = xdotoolOn(x, "search --maxdepth 0 --name ''");
    root = root.substr(0, root.find('\n'));
    ASSERT_FALSE(root.empty());
    // Each xdotool is the server's only client: it leaves before the next one comes.
    xdotoolOn(x, "set_window --name kept " + root);
    EXPECT_EQ(xdotoolOn(x, "getwindowname " + root), "kept\n");
}

}  // namespace
}  // namespace vaskoria::testing
