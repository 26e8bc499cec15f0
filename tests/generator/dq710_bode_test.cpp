// The circuit analyser of the DQ710 builds on its profile: time/div per frequency on the
// 1-2-4 rows, the generator's top range by build, magnitude only, the stability, level and
// automatic-scale limits, and the value's decimals.

#include "generator/core/dq710_bode_profile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "generator/core/bode_format.h"
#include "tests/generator/bode_rig.h"

namespace vaskoria::bode {
namespace {

using testing::Rig;
using Reading = BodeScopePort::Reading;

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

std::string expectedTimeDiv(double f) {
    const std::pair<double, const char*> rows[] = {
        {20, "100ms"}, {50, "40ms"},  {100, "20ms"},  {200, "10ms"},  {500, "4ms"},
        {1e3, "2ms"},  {2e3, "1ms"},  {5e3, "0.4ms"}, {1e4, "0.2ms"}, {2e4, "0.1ms"},
        {5e4, "40us"}, {1e5, "20us"}, {2e5, "10us"},  {5e5, "4us"}};
    for (const auto& [limit, caption] : rows)
        if (f < limit) return caption;
    return "2us";
}

Rig& dq710Rig(Rig& rig) {
    rig.scope.code = 5;  // "1V"
    return rig;
}

TEST(Dq710Bode, TimeBasePerFrequencyOnTheOneTwoFourRows) {
    struct Span {
        int32_t end, ratio;
    };
    // 1 Hz .. 1 kHz, 100 Hz .. 1 MHz.
    for (const Span span : {Span{10000, 1000}, Span{10000000, 10000}}) {
        Rig rig(kDq710DgBode);
        dq710Rig(rig);
        rig.settings.BodeEndFreq = span.end;
        rig.settings.BodeRatio = span.ratio;
        std::vector<std::string> seen;
        rig.scope.reading = [&](bool) {
            seen.emplace_back(timeDivCaption(rig.scope.current));
            return Reading{0.5, 0, 128};
        };
        rig.run();
        ASSERT_EQ(seen.size() + 1, rig.table.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const double f = *parseNumber(fields(rig.table[i + 1])[0]);
            EXPECT_EQ(seen[i], expectedTimeDiv(f)) << f << " Hz";
        }
        if (span.end == 10000000) {
            EXPECT_EQ(seen.back(), "2us");  // up to 1 MHz
        }
    }
}

TEST(Dq710Bode, TheTopDecadeTakesTheBuildsGeneratorRange) {
    for (const auto& [profile, top] :
         {std::pair{&kDq710DgBode, "range 2M"}, std::pair{&kM4460DgBode, "range 2M"},
          std::pair{&kDq710Bode, "range 1M"}, std::pair{&kM4460Bode, "range 1M"}}) {
        Rig rig(*profile);
        dq710Rig(rig);
        rig.settings.BodeEndFreq = 10000000;
        rig.settings.BodeRatio = 10;
        rig.run();
        EXPECT_TRUE(std::find(rig.generator.log.begin(), rig.generator.log.end(), top) !=
                    rig.generator.log.end())
            << profile->build;
        EXPECT_EQ(rig.scope.log[2], "time 10us") << profile->build;
    }
}

TEST(Dq710Bode, MagnitudeOnlyWhateverThePhaseAndNormaliseSettingsSay) {
    Rig rig(kDq710Bode);
    dq710Rig(rig);
    rig.settings.BodePhasePlot = true;
    rig.settings.BodeNormalize = true;
    int ch2Readings = 0;
    rig.scope.reading = [&](bool ch1) {
        if (!ch1) ++ch2Readings;
        return Reading{0.0004, 0, 128};
    };
    rig.scope.phaseReading = [] {
        ADD_FAILURE() << "phase measured";
        return 0.0;
    };
    rig.run();
    ASSERT_GT(rig.table.size(), 2u);
    EXPECT_EQ(rig.table[0], "  Hz\t Vrms\tdBV");
    for (std::size_t i = 1; i < rig.table.size(); ++i) {
        const auto f = fields(rig.table[i]);
        ASSERT_EQ(f.size(), 3u) << rig.table[i];
        EXPECT_EQ(f[1], "0.000");  // three decimals also below 1 mV
    }
    EXPECT_EQ(ch2Readings, 0);
    EXPECT_TRUE(std::none_of(rig.view.lines.begin(), rig.view.lines.end(),
                             [](const auto& l) { return l.phase; }));

    Rig silent(kDq710Bode);
    dq710Rig(silent);
    silent.scope.reading = [](bool) { return Reading{0, 0, 128}; };
    silent.run();
    EXPECT_EQ(fields(silent.table[1])[2], "-80");
}

// Acquisitions at the second point of a sweep in steps of `stepRow` (3: 10 %) with readings
// that alternate by `factor` and a trace level of `level`.
int acquisitionsAtSecondPoint(double factor, int32_t level, int stepRow = 3) {
    Rig rig(kDq710DgBode);
    dq710Rig(rig);
    rig.settings.stepRow = stepRow;
    rig.settings.BodeLogSteps = true;
    rig.settings.BodeEndFreq = 10000;
    rig.settings.BodeRatio = 100;  // 10 Hz .. 1 kHz: the second point is 11 Hz
    int count = 0;
    rig.scope.reading = [&](bool) {
        ++count;
        return Reading{count % 2 ? 1.0 : factor, 0, level};
    };
    std::vector<int> perPoint;
    int before = 0;
    rig.run(200000, [&](int) {
        if (rig.table.size() >= 3 && perPoint.empty()) perPoint.push_back(count - before);
        if (rig.table.size() == 2 && before == 0) before = count;
        if (rig.table.size() >= 3) rig.sweep.stopClick();
    });
    return perPoint.empty() ? -1 : perPoint[0];
}

TEST(Dq710Bode, StabilityAndLevelLimits) {
    // A change of exactly 10 % is not stable: 21 readings; 9 % is: the first reading.
    EXPECT_EQ(acquisitionsAtSecondPoint(0.9, 128), 21);
    EXPECT_EQ(acquisitionsAtSecondPoint(0.91, 128), 1);
    // A rise of exactly 10 % is not stable either; the fall back after it (1 / 1.1) is.
    EXPECT_EQ(acquisitionsAtSecondPoint(1.1, 128), 2);
    EXPECT_EQ(acquisitionsAtSecondPoint(1.09, 128), 1);
    // Steps of 100 %: no reading is measured again.
    EXPECT_EQ(acquisitionsAtSecondPoint(0.9, 128, 0), 1);
    // A trace level of 64 or 192 is outside the window: the 51st acquisition is taken.
    EXPECT_EQ(acquisitionsAtSecondPoint(0.91, 64), 51);
    EXPECT_EQ(acquisitionsAtSecondPoint(0.91, 192), 51);
    EXPECT_EQ(acquisitionsAtSecondPoint(0.91, 65), 1);
}

TEST(Dq710Bode, AutomaticScaleSwitchesAtFullScaleAndStopsAtTheEnds) {
    struct Case {
        uint8_t code;
        double volts;  // the signal
        std::vector<std::string> presses;
    };
    for (const Case& c : {Case{5, 2.0, {"ch1 13"}},  // exactly full scale: "1V" to "3V"
                          Case{5, 1.99, {}},         // below it: stays
                          Case{5, 0.19, {"ch1 9"}},  // below a tenth: "0.3V"
                          Case{13, 7.0, {}},         // "3V" keeps a high signal
                          Case{10, 0.0005, {}}}) {   // "10mV" keeps a low one
        Rig rig(kDq710DgBode);
        rig.scope.code = c.code;
        rig.settings.BodeAutoScale = true;
        rig.settings.BodeEndFreq = 10000;
        rig.settings.BodeRatio = 1000;
        rig.scope.reading = [&](bool) {
            const bool millivolts =
                rig.scope.code == 14 || rig.scope.code == 6 || rig.scope.code == 10;
            return Reading{millivolts ? c.volts * 1000 : c.volts, 0, 128};
        };
        std::size_t firstPoint = 0;
        rig.run(200000, [&](int) {
            if (rig.table.size() >= 2 && firstPoint == 0) {
                firstPoint = rig.scope.log.size();
                rig.sweep.stopClick();
            }
        });
        std::vector<std::string> presses;
        for (std::size_t i = 0; i < firstPoint; ++i)
            if (rig.scope.log[i].rfind("ch1 ", 0) == 0) presses.push_back(rig.scope.log[i]);
        EXPECT_EQ(presses, c.presses) << int(c.code) << " " << c.volts;
    }
}

}  // namespace
}  // namespace vaskoria::bode
