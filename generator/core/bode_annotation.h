#pragma once
// The annotation ("COMMENT") block of the data files: the text's line count L, its x and y on
// the plot, "1" for transparent text or "0", the L lines and one empty line. This is the
// circuit analyser's meeting point with the shared annotation codec of the data files: both
// functions below are all the analyser's file code uses of it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vaskoria::bode {

struct Annotation {
    std::vector<std::string> lines;
    int16_t x = 0;
    int16_t y = 0;
    bool transparent = false;
};

// The block from "COMMENT" on, ending with its empty line.
std::vector<std::string> encodeAnnotationBlock(const Annotation& note);

// Reads the block whose "COMMENT" line is lines[0]. False with a message when the block is
// short or a number in it is not an integer in range; `note` is then unchanged.
bool decodeAnnotationBlock(std::span<const std::string> lines, Annotation& note,
                           std::string& error);

}  // namespace vaskoria::bode
