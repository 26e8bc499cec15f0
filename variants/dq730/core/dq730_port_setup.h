#pragma once
// The DQ730's port at start-up and after the hardware setup: the port whose base address is
// [Hardware] LPT4 is opened and claimed, never in demo mode. A port that cannot be had sets
// PortDriverError and gives the "Load Error " message, naming the device node and the reason;
// the program then runs in demo mode.

#include <optional>
#include <string>
#include <string_view>

namespace vaskoria {

class PpdevParallelPort;
struct ScopeState;

inline constexpr std::string_view kDq730LoadErrorCaption = "Load Error ";

// Opens the port for the settings in force (closing any earlier one). Nothing in demo mode.
// Returns the message text when the port could not be opened.
std::optional<std::string> openDq730Port(PpdevParallelPort& port, ScopeState& state);

// The driver check at the end of start-up and after the hardware setup: outside demo mode a
// port that could not be opened switches the program to demo mode; returns the message to
// show (caption kDq730LoadErrorCaption), or nothing.
std::optional<std::string> dq730DriverCheck(ScopeState& state, const std::string& openError);

}  // namespace vaskoria
