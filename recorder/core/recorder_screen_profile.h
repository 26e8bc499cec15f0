#pragma once
// A recorder screen as data: the image and its graticule, how many channels it draws, how many
// samples one screen holds, where its texts stand, its default colours and pens and its font.
// Every recorder program draws through the one recorder screen (recorder/render) with its own
// profile; what a program draws differently (ground markers, value read-outs, the voltage
// read-out's text) is the screen's drawing strategy, not a field here.

#include <array>
#include <cstdint>
#include <string_view>

namespace vaskoria::recorder {

inline constexpr int kMaxScreenChannels = 4;

// Colours as the settings files store them (0x00BBGGRR).
struct ScreenColourSet {
    uint32_t background = 0;
    // Channels beyond the profile's count are carried but not drawn.
    std::array<uint32_t, kMaxScreenChannels> channel{};
    uint32_t darkGrid = 0;
    uint32_t brightGrid = 0;
    uint32_t timeMarker = 0;

    bool operator==(const ScreenColourSet&) const = default;
};

// Pens of the not-xor drawings.
struct ScreenPenSet {
    std::array<uint32_t, kMaxScreenChannels> channel{};
    uint32_t timeMarker = 0;

    bool operator==(const ScreenPenSet&) const = default;
};

// Places of the screen's texts: x counted from the graticule's left edge; the top row at
// `topY`, the bottom row at the profile's `bottomTextY`.
struct RecorderScreenTexts {
    std::array<int, kMaxScreenChannels> rangeX{};  // range captions, top row
    int timeDivX = 0;
    std::string_view timeDivSuffix;  // written after the time/div caption
    int sampleRateX = 0;
    int demoX = 0;
    int autosaveOnX = 0;  // "AUTOSAVE ON", bold, top row
    int savingToX = 0;    // "SAVING DATA TO FILE: ...", bottom row
    int timeReadoutX = 0;
    int voltReadoutX = 0;
    std::array<int, kMaxScreenChannels> valueReadoutX{};  // bottom row, where drawn
    int topY = 3;
};

struct RecorderScreenProfile {
    std::string_view name;
    // The image.
    int imageWidth = 0;
    int imageHeight = 0;
    // The graticule: its top-left corner, divisions of `divisionPixels` across and down.
    int originX = 0;
    int originY = 0;
    int divisionsAcross = 0;
    int divisionsDown = 8;
    int divisionPixels = 32;
    // The frame stands this many pixels right of and below the last grid lines.
    int frameOutset = 0;
    // Fine ticks along the middle line and both side lines.
    bool fineTicks = false;
    // Voltage markers end before `markerRight`, time markers before `markerBottom`.
    int markerRight = 0;
    int markerBottom = 0;
    int bottomTextY = 0;
    // Channels drawn (1 to kMaxScreenChannels) and samples across one screen.
    int channels = 0;
    int pageSamples = 0;
    RecorderScreenTexts texts;
    ScreenColourSet colours;
    // While the colours are the defaults: fixed pens, or none (then the pens are derived).
    bool fixedDefaultPens = false;
    ScreenPenSet defaultPens;
    // The voltage read-out also gives both markers' levels after the difference.
    bool voltReadoutLevels = true;
    // The screen font's size in points (at 96 dots per inch).
    int fontPoints = 8;

    constexpr int gridWidth() const { return divisionsAcross * divisionPixels; }
    constexpr int gridHeight() const { return divisionsDown * divisionPixels; }
    constexpr int fontPixels() const { return (fontPoints * 96 + 36) / 72; }
};

// not(colour xor background): a pen drawn in not-xor mode shows the colour itself.
constexpr uint32_t notXorPen(uint32_t colour, uint32_t background) {
    return ~(colour ^ background) & 0xFFFFFFu;
}
// The pens a colour set draws with.
ScreenPenSet derivedPens(const ScreenColourSet& colours);

// The oscilloscope's recorder: two channels, 2000 samples over twenty divisions.
const RecorderScreenProfile& scopeRecorderScreen();

}  // namespace vaskoria::recorder
