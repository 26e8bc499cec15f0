/*
 * Converts a terminator between its bytes and its "#13#10" text form, and cuts received bytes into
 * deliveries at that terminator. The framer keeps unfinished text between calls, so a terminator
 * split over two events is still found.
 */
#include <charconv>

#include "platform/serial/serial_port.h"

namespace vaskoria {

std::string terminatorText(std::string_view terminator) {
    std::string text;
    // The unsigned type keeps byte 200 as "#200"; a signed char would print it as a negative
    // number.
    for (unsigned char c : terminator) text += "#" + std::to_string(c);
    return text;
}

TerminatorParse parseTerminator(std::string_view text) {
    static constexpr const char* kIllegal =
        "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";
    TerminatorParse result;
    if (text.empty()) return {{}, "Terminator string cannot be empty!"};
    if (text.front() != '#') return {{}, kIllegal};
    text.remove_prefix(1);
    if (text.empty()) return {{}, "Terminator string cannot be empty!"};
    for (;;) {
        // For "13#10" the passes give 13, then 10. A trailing "#" leaves an empty part, which is
        // illegal.
        const std::size_t hash = text.find('#');
        const std::string_view part = text.substr(0, hash);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value > 255)
            return {{}, kIllegal};
        result.terminator.push_back(static_cast<char>(value));
        if (hash == std::string_view::npos) break;
        text.remove_prefix(hash + 1);
    }
    if (result.terminator.empty()) result.error = "Terminator string cannot be empty!";
    return result;
}

bool ReceiveFramer::take(std::string_view bytes, std::string& delivery) {
    if (mode_ == SerialReceiveMode::Raw) {
        if (bytes.empty()) return false;
        delivery.assign(bytes);
        return true;
    }
    buffer_.append(bytes);
    if (buffer_.size() > limit_) buffer_.erase(0, buffer_.size() - limit_);
    const std::size_t at = terminator_.empty() ? std::string::npos : buffer_.find(terminator_);
    if (at == std::string::npos) return false;
    const std::size_t end = at + terminator_.size();
    // Text behind the terminator waits for a later call: "a\r\nb" delivers "a\r\n" and keeps "b".
    delivery = buffer_.substr(0, end);
    buffer_.erase(0, end);
    return true;
}

}  // namespace vaskoria
