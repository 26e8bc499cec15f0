#pragma once
// The DQ730 window's own variants of the master's handlers, attached to the program's core:
// - a sum or difference trace cannot be drawn from the interpolated "0.2us" and "0.1us" rows:
//   their buttons are disabled while one is on, and when one of them was down the time base
//   moves to "0.5us" (its button pressed, so the time value is that of every 50 MHz row);
//   "XY Plot" and switching the trace off enable them again.
// Made after the program's windows and kept while they live.

namespace vaskoria {

class ScopeCore;

class Dq730Handlers {
  public:
    explicit Dq730Handlers(ScopeCore& core);
    Dq730Handlers(const Dq730Handlers&) = delete;
    Dq730Handlers& operator=(const Dq730Handlers&) = delete;
    ~Dq730Handlers();

  private:
    ScopeCore& core_;
};

}  // namespace vaskoria
