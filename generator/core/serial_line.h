#pragma once
// Sequence lines from a serial peer: bytes arrive in chunks of any size; a carriage return ends
// a line and line feeds are ignored. Lines shorter than 8 characters are dropped (a peer's
// empty lines and stray prompts). A line may be at most 80 characters with its carriage return;
// a longer one is dropped up to the next carriage return, so later lines still get through.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

inline constexpr std::size_t kSerialLineMax = 80;   // characters, with the carriage return
inline constexpr std::size_t kSerialLineShort = 7;  // this long or shorter is dropped

class SerialLineAssembler {
  public:
    // The lines that `bytes` completes, in order, without CR or LF.
    std::vector<std::string> receive(std::string_view bytes);

    // Forgets a partial line (the port was closed or reopened).
    void clear();

  private:
    std::string pending_;
    bool overlong_ = false;  // dropping up to the next carriage return
};

}  // namespace vaskoria
