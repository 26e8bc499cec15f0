// The circuit analyser in the builds that start at 1 Hz: the USB oscilloscope with a
// parallel-port generator, and the DQ730 with either generator. Each build's sweep runs on its
// own profile against a scope that reports the time/div and display step of that build's
// scope.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/model_profile.h"
#include "generator/core/bode_format.h"
#include "generator/core/bode_plot_model.h"
#include "generator/core/bode_sweep.h"
#include "tests/generator/bode_rig.h"
#include "variants/dq730/core/dq730_tables.h"

namespace vaskoria::bode {
namespace {

using testing::Rig;
using Reading = BodeScopePort::Reading;

std::string field(const std::string& line, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

std::vector<std::string> entries(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

// The time/div rows as each scope has them: TimeDiv10ns and PixelsPerSample by caption.
std::map<TimeDiv, std::pair<int32_t, int>> dqu7700Rows() {
    std::map<TimeDiv, std::pair<int32_t, int>> rows;
    for (int t = 0; t < int(TimeDiv::Other); ++t)
        if (const auto* row = dqu7700Profile().timeBaseByCaption(timeDivCaption(TimeDiv(t))))
            rows[TimeDiv(t)] = {row->timeDiv10ns, row->pixelsPerSample};
    return rows;
}

std::map<TimeDiv, std::pair<int32_t, int>> dq730Rows() {
    std::map<TimeDiv, std::pair<int32_t, int>> rows;
    for (int t = 0; t < int(TimeDiv::Other); ++t)
        for (const auto& row : kDq730TimeBases)
            if (row.caption == timeDivCaption(TimeDiv(t)) && !rows.contains(TimeDiv(t)))
                rows[TimeDiv(t)] = {row.timeDiv10ns, row.displayStep};
    return rows;
}

struct Build {
    const char* name;
    const BodeProfile& profile;
    std::map<TimeDiv, std::pair<int32_t, int>> rows;
    const char* topRange;  // the generator's range from 100 kHz
};

std::vector<Build> builds() {
    return {{"DQU7700", kDqu7700Bode, dqu7700Rows(), "1M"},
            {"DQ730DG", kDq730DgBode, dq730Rows(), "2M"},
            {"DQ730", kDq730Bode, dq730Rows(), "1M"}};
}

// The time/div each frequency is measured at in these builds.
std::string expectedTimeDiv(double f) {
    const std::pair<double, const char*> rows[] = {
        {20, "100ms"}, {50, "50ms"},   {100, "20ms"},  {200, "5ms"},   {500, "2ms"},
        {1e3, "1ms"},  {2e3, "0.5ms"}, {5e3, "0.2ms"}, {1e4, "0.1ms"}, {2e4, "50us"},
        {5e4, "20us"}, {1e5, "10us"},  {2e5, "5us"},   {5e5, "2us"}};
    for (const auto& [limit, caption] : rows)
        if (f < limit) return caption;
    return "1us";
}

struct Run {
    std::vector<std::pair<double, std::string>> seen;  // frequency, time/div at the capture
};

Rig& prepare(Rig& rig, const Build& build, int32_t end, int32_t ratio) {
    rig.scope.rows = build.rows;
    rig.scope.current = TimeDiv::ms1;
    rig.settings.BodeEndFreq = end;
    rig.settings.BodeRatio = ratio;
    return rig;
}

TEST(BodeBuilds, TimeDivAndGeneratorRangePerFrequency) {
    struct Span {
        int32_t end, ratio;
    };
    // 1 Hz .. 10 kHz and 100 Hz .. 1 MHz at 100 % log steps.
    for (const auto& build : builds()) {
        for (const Span span : {Span{100000, 10000}, Span{10000000, 10000}}) {
            Rig rig(build.profile);
            prepare(rig, build, span.end, span.ratio);
            std::vector<std::string> seen;
            rig.scope.reading = [&](bool) {
                seen.emplace_back(timeDivCaption(rig.scope.current));
                return Reading{0.5, 0, 128};
            };
            rig.run();
            ASSERT_EQ(seen.size() + 1, rig.table.size()) << build.name;
            for (std::size_t i = 0; i < seen.size(); ++i) {
                const double f = *parseNumber(field(rig.table[i + 1], 0));
                EXPECT_EQ(seen[i], expectedTimeDiv(f)) << build.name << " " << f << " Hz";
            }
            // Once on the fastest row no later point presses its way back and forth.
            const auto times = entries(rig.scope.log, "time ");
            EXPECT_LE(std::count(times.begin(), times.end(), "2us"), 1) << build.name;
            EXPECT_LE(std::count(times.begin(), times.end(), "1us"), 1) << build.name;
            const auto ranges = entries(rig.generator.log, "range ");
            if (span.ratio == 10000 && span.end == 100000)
                EXPECT_EQ(ranges, (std::vector<std::string>{"10", "100", "1k", "10k", "100k"}))
                    << build.name;
            else
                EXPECT_EQ(ranges, (std::vector<std::string>{"1k", "10k", "100k", build.topRange}))
                    << build.name;
        }
    }
}

// The cases of each build, one table per build.
TEST(BodeBuilds, Dqu7700) {
    const Build build = builds()[0];
    // 150 kHz: "1M" and "5us"; 250 kHz "2us"; 600 kHz "1us" (100 kHz .. 1 MHz).
    Rig rig(build.profile);
    prepare(rig, build, 10000000, 10);
    std::map<std::string, std::string> at;
    rig.scope.reading = [&](bool) {
        at[rig.view.status] = timeDivCaption(rig.scope.current);
        return Reading{0.5, 0, 128};
    };
    rig.settings.BodeLogSteps = false;
    rig.settings.BodeFreqStep = 0.5;
    rig.settings.stepRow = 1;
    rig.run();
    EXPECT_EQ(entries(rig.generator.log, "range ").front(), "1M");
    EXPECT_EQ(at["Running 150000Hz"], "5us");
    EXPECT_EQ(at["Running 250000Hz"], "2us");
    EXPECT_EQ(at["Running 600000Hz"], "1us");

    // Averaging is switched off and the trigger "Off" pressed even when a settings file ticked
    // the averaging the build has no item for; the help file is the parallel-port generator's.
    Rig averaging(build.profile);
    averaging.settings.allowAveraging = true;
    averaging.sweep.start(530, 300, {});
    EXPECT_NE(std::find(averaging.scope.log.begin(), averaging.scope.log.end(), "averaging off"),
              averaging.scope.log.end());
    EXPECT_NE(std::find(averaging.scope.log.begin(), averaging.scope.log.end(), "trigger off"),
              averaging.scope.log.end());
    EXPECT_EQ(build.profile.helpFile, "DG71.chm");

    // The division by 5 of the "5MHz" column is not applied: no such range in this build.
    BodeSettings s;
    RangeChoice choice;
    s.BodeRatio = 50;
    selectRange(s, choice, RangeButton::R1kHz, build.profile);
    EXPECT_EQ(s.BodeRatio, 50);
}

TEST(BodeBuilds, Dq730Dg) {
    const Build build = builds()[1];
    // "1kHz": the start buttons read "1Hz", "10Hz", "100Hz", the first is hidden, and a check
    // on it moves to "1Hz" (ratio 1000).
    BodeSettings s;
    RangeChoice choice{RangeButton::R10kHz, StartButton::S9};
    s.BodeRatio = 10000;
    selectRange(s, choice, RangeButton::R1kHz, build.profile);
    EXPECT_EQ(choice.start, StartButton::S10);
    EXPECT_EQ(s.BodeRatio, 1000);
    EXPECT_EQ(s.BodeEndFreq, 10000);
    const auto captions = startCaptions(RangeButton::R1kHz, false, build.profile);
    EXPECT_FALSE(captions[0].has_value());
    EXPECT_EQ(captions[1], "1Hz");
    EXPECT_EQ(captions[2], "10Hz");
    EXPECT_EQ(captions[3], "100Hz");
    // The "5MHz" column's ratio is divided by 5 here.
    s.BodeRatio = 5000;
    selectRange(s, choice, RangeButton::R10kHz, build.profile);
    EXPECT_EQ(s.BodeRatio, 1000);

    // "100kHz" from "10Hz": 10 Hz on generator "100" and "100ms", 20 Hz "50ms", 50 Hz "20ms",
    // 100 Hz generator "1k" and "5ms".
    Rig rig(build.profile);
    prepare(rig, build, 1000000, 10000);
    std::vector<std::string> steps;
    rig.scope.reading = [&](bool) {
        steps.push_back(rig.view.status + " " + std::string(timeDivCaption(rig.scope.current)));
        return Reading{0.5, 0, 128};
    };
    rig.run();
    ASSERT_GE(steps.size(), 10u);
    EXPECT_EQ(steps[0], "Running 10.0Hz 100ms");
    EXPECT_EQ(steps[1], "Running 20.0Hz 50ms");
    EXPECT_EQ(steps[4], "Running 50.0Hz 20ms");
    EXPECT_EQ(steps[9], "Running 100Hz 5ms");
    const auto ranges = entries(rig.generator.log, "range ");
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "100");
    EXPECT_EQ(ranges[1], "1k");

    // Averaging is left as it is; the trigger "Off" is pressed.
    EXPECT_EQ(std::find(rig.scope.log.begin(), rig.scope.log.end(), "averaging off"),
              rig.scope.log.end());
    EXPECT_NE(std::find(rig.scope.log.begin(), rig.scope.log.end(), "trigger off"),
              rig.scope.log.end());
    EXPECT_EQ(build.profile.helpFile, "DGU7700.chm");
}

TEST(BodeBuilds, Dq730) {
    const Build build = builds()[2];
    // Automatic scale on "15V" with 35 V: no range change and no second measurement.
    {
        Rig rig(build.profile);
        prepare(rig, build, 10000, 10);
        rig.settings.BodeAutoScale = true;
        rig.scope.code = 27;
        rig.scope.probe = 10;  // the DQ730 has no probe: a factor is never applied
        rig.scope.reading = [](bool) { return Reading{35.0, 0, 128}; };
        rig.run();
        EXPECT_EQ(entries(rig.scope.log, "ch1 "), std::vector<std::string>{"27"});  // the restore
        EXPECT_EQ(rig.scope.singles, int(rig.table.size()) - 1);
        EXPECT_EQ(field(rig.table[1], 2), "30.881");  // 20 log10(35 / 40) + 32.0412
    }
    // The ladder: each press is the next more sensitive range, down to "5mV", in the table's
    // order; a millivolt reading in a sweep begun on a volt range is divided by 1000.
    {
        Rig rig(build.profile);
        prepare(rig, build, 10000, 10);
        rig.settings.BodeAutoScale = true;
        rig.scope.code = 27;
        rig.scope.reading = [&](bool) {
            const auto& r = kDq730VoltsRanges[*voltsRangeIndex(kDq730VoltsRanges, rig.scope.code)];
            return Reading{r.millivolts ? 1.0 : 0.001, 0, 128};  // 1 mV everywhere
        };
        rig.run();
        const auto presses = entries(rig.scope.log, "ch1 ");
        EXPECT_EQ(presses,
                  (std::vector<std::string>{"11", "29", "13", "30", "14", "22", "6", "27"}));
        EXPECT_EQ(field(rig.table[1], 1), "0.0010");  // the sweep's unit is " Vrms": 1 mV
    }
    // "15mV", 10 dB/div: the plot's top reads -28 dBV, while a 40 mVrms point on that range is
    // stored as -27.959 dBV.
    {
        Rig rig(build.profile);
        prepare(rig, build, 10000, 10);
        rig.scope.code = 22;
        rig.scope.reading = [](bool) { return Reading{40.0, 0, 128}; };
        rig.run();
        EXPECT_EQ(rig.table[0], "  Hz\t mVrms\tdBV\tdeg");
        EXPECT_EQ(field(rig.table[1], 2), "-27.959");
        BodeSettings s;
        s.BodeVScale = 10;
        const auto texts = axisTexts(s, PlotGeometry::of(530, 300), RangeChoice{},
                                     currentRange(22, 10.0, 20.0, build.profile));
        EXPECT_EQ(texts.back().text, "10dB/div     Top: -28dBV      ");
    }
    EXPECT_EQ(build.profile.helpFile, "DG71.chm");
    EXPECT_EQ(build.profile.normalizeCaption, "Normalize Output  by Input");
}

}  // namespace
}  // namespace vaskoria::bode
