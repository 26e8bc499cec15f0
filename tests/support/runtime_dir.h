#pragma once
// A runtime folder of one test: $XDG_RUNTIME_DIR points at a fresh private folder for the
// test's life, so the shared blocks and window titles it makes meet no other test's, nor a
// program the user runs.

#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace vaskoria::testing {

class RuntimeDir {
  public:
    RuntimeDir() {
        if (const char* old = ::getenv("XDG_RUNTIME_DIR")) old_ = old;
        ::setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);  // mkdtemp made it 0700
    }
    ~RuntimeDir() {
        if (old_)
            ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  private:
    TempDir dir_;
    std::optional<std::string> old_;
};

}  // namespace vaskoria::testing
