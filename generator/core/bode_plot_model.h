#pragma once
// The circuit analyser's plot without its window: the geometry, the frequency range and start
// rules, the graticule, the axis texts and the traces drawn from the result table (with the
// current range, scale and CH1 range, not those of the sweep that made the data).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generator/core/bode_settings.h"
#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

struct PlotGeometry {
    int width = 530, height = 300;
    int M = 15, W = 500, H = 270;
    static PlotGeometry of(int width, int height);
};

enum class StartButton : uint8_t { S9, S10, S11, S12 };  // RadioButton9 .. RadioButton12

struct RangeChoice {
    RangeButton range = RangeButton::R10kHz;
    StartButton start = StartButton::S10;
};

std::string rangeCaption(RangeButton range, bool audio);  // "10kHz", "30kHz" under audio
// The four start captions, nothing for a hidden button.
std::array<std::optional<std::string>, 4> startCaptions(RangeButton range, bool audio,
                                                        const BodeProfile& profile = {});
int32_t ratioFor(StartButton start, RangeButton range, bool audio);

// A range button: BodeEndFreq, the ratio carried over, the start moved off a hidden button.
void selectRange(BodeSettings& s, RangeChoice& choice, RangeButton range,
                 const BodeProfile& profile = {});
void selectStart(BodeSettings& s, RangeChoice& choice, StartButton start);
// "Audio Range 30kHz": toggles, checks the "100kHz" button and runs the start's handler.
void toggleAudioRange(BodeSettings& s, RangeChoice& choice, const BodeProfile& profile = {});

struct CurrentRange {
    double fullScale = 2.0;  // x probe factor
    bool millivolts = false;
    double dbvTop = 6.0;  // dBV offset + probe dB
};
// The profile's range of a CH1 code (a code outside its table gives its second row), with the
// probe when the profile has one.
CurrentRange currentRange(uint8_t ch1Code, double probeFactor, double probeDb,
                          const BodeProfile& profile = {});

struct Graticule {
    std::vector<int> rows;     // y of the 11 horizontal lines
    std::vector<int> columns;  // x of the vertical lines
};
Graticule graticule(const BodeSettings& s, const PlotGeometry& g);

struct AxisText {
    int x, y;
    bool rightAligned;  // x is the right end
    std::string text;
};
std::vector<AxisText> axisTexts(const BodeSettings& s, const PlotGeometry& g,
                                const RangeChoice& choice, const CurrentRange& range);

// y of a level in the plot area (0 top), for the current vertical scale.
int levelY(int vScale, double value, double fullScale, int H);

struct TracePoint {
    int x, y, phaseY;  // image pixels
};
struct TracePlan {
    uint32_t colour = 0;
    std::vector<TracePoint> points;
};
// The traces of the table; sets BodeTraceIndex unless a sweep runs.
std::vector<TracePlan> planTraces(const std::vector<std::string>& table, BodeSettings& s,
                                  const PlotGeometry& g, const CurrentRange& range);

// Clear Last: lines removed from the end up to and including the last header line.
void clearLast(std::vector<std::string>& table);

}  // namespace vaskoria::bode
