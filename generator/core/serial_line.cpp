/*
 * Collects characters in pending_ across calls until a carriage return, so a line may be split
 * over several chunks.
 */
#include "generator/core/serial_line.h"

namespace vaskoria {

std::vector<std::string> SerialLineAssembler::receive(std::string_view bytes) {
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c == '\r') {
            if (!overlong_ && pending_.size() > kSerialLineShort) lines.push_back(pending_);
            pending_.clear();
            overlong_ = false;
            continue;
        }
        if (overlong_) continue;
        // 79 characters followed by a carriage return still pass; an 80th character discards the
        // line, and overlong_ then swallows its remainder, even across calls.
        if (pending_.size() + 1 >= kSerialLineMax) {
            // No room left for the carriage return.
            pending_.clear();
            overlong_ = true;
            continue;
        }
        pending_ += c;
    }
    return lines;
}

void SerialLineAssembler::clear() {
    pending_.clear();
    overlong_ = false;
}

}  // namespace vaskoria
