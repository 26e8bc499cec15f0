#pragma once
// A handler that lets pending events run (a timer poll that presses other handlers) must not
// run again inside itself. The guard takes the busy flag for its scope and releases it on
// every way out.

namespace vaskoria {

class ReentryGuard {
  public:
    explicit ReentryGuard(bool& busy) : busy_(busy), entered_(!busy) { busy_ = true; }
    ~ReentryGuard() {
        if (entered_) busy_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    // False when the flag was already taken: the caller is running inside itself.
    bool entered() const { return entered_; }

  private:
    bool& busy_;
    bool entered_;
};

}  // namespace vaskoria
