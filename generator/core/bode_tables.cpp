/*
 * Turns a time/div value into its scope button caption by direct array lookup.
 */
#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

std::string_view timeDivCaption(TimeDiv t) {
    // Must keep TimeDiv's declaration order: ms40 is 20 and finds "40ms"; Other, the last, gives
    // an empty caption.
    static constexpr std::string_view kCaptions[] = {
        "1s",  "500ms", "200ms", "100ms", "50ms",  "20ms", "10ms", "5ms", "2ms",
        "1ms", "0.5ms", "0.2ms", "0.1ms", "50us",  "20us", "10us", "5us", "2us",
        "1us", "0.5us", "40ms",  "4ms",   "0.4ms", "40us", "4us",  ""};
    return kCaptions[static_cast<std::size_t>(t)];
}

}  // namespace vaskoria::bode
