/*
 * Runs whole sweeps on the rig and checks the result table, the instrument logs and the drawn
 * lines. A test sets the settings and the scope's reading function first, then runs; hooks passed
 * to run() step in at a given tick to stop, pause or observe. BodeEndFreq counts tenths of a hertz
 * and the start is the end divided by BodeRatio, so 1000 with ratio 10 sweeps 10 Hz to 100 Hz. At
 * the 100 % step that gives ten points, and the table has one row more for its heading.
 */
#include "generator/core/bode_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "generator/core/bode_format.h"
#include "tests/generator/bode_rig.h"

namespace vaskoria::bode {
namespace {

using testing::Rig;
using Reading = BodeScopePort::Reading;

// Returns the tab-separated field n, counted from 0. For "10.0\t0.500\t-6.041" and n = 1 the start
// is 5 and the next tab is at 10, giving "0.500". In the last field no tab is found and substr
// stops at the end of the line. The line must hold at least n tabs, because a failed search sets
// start back to 0.
std::string field(const std::string& line, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

bool logged(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// The step is 100 % of the decade's first frequency: nine points in each of three decades plus the
// end point make 28, and the heading makes 29 rows.
TEST(BodeSweep, DefaultSweepMeasuresTwentyEightPointsUpToTheRightEdge) {
    Rig rig;
    rig.run();
    ASSERT_FALSE(rig.sweep.running());
    ASSERT_EQ(rig.table.size(), 29u);
    EXPECT_EQ(rig.table[0], "  Hz\t Vrms\tdBV\tdeg");
    const std::vector<std::string> expected{
        "10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "80.0", "90.0", "100",
        "200",  "300",  "400",  "500",  "600",  "700",  "800",  "900",  "1000", "2000",
        "3000", "4000", "5000", "6000", "7000", "8000", "9000", "10000"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(field(rig.table[i + 1], 0), expected[i]) << i;
    // 0.5 V on the 1V range: 20 log10(0.5 / 2) + 6.
    EXPECT_EQ(rig.table[1], "10.0\t0.500\t-6.041");
    std::vector<std::string> ranges;
    for (const auto& e : rig.generator.log)
        if (e.rfind("range", 0) == 0) ranges.push_back(e);
    // A decade's first frequency already belongs to the next range: 90 Hz is set in "range 100",
    // 100 Hz in "range 1k", and the single point at 10 kHz needs "range 100k".
    EXPECT_EQ(ranges,
              (std::vector<std::string>{"range 100", "range 1k", "range 10k", "range 100k"}));
    EXPECT_EQ(rig.scope.current, TimeDiv::us50);
    EXPECT_EQ(rig.generator.frequency, 10.0);  // 10 kHz in the kHz range
    EXPECT_EQ(rig.view.lines.back().x1, 15 + 500);
    EXPECT_EQ(rig.view.lines.size(), 27u);  // the first point only moves the pen
    EXPECT_EQ(rig.scope.singles, 28);
    EXPECT_FALSE(rig.generator.running);
    EXPECT_FALSE(rig.settings.BodeRunning);
    EXPECT_EQ(rig.view.finished, 1);
    EXPECT_GE(rig.view.redraws, 1);
}

TEST(BodeSweep, StartAtOneHundredKilohertzTakesTheTwoMegahertzRange) {
    Rig rig;
    rig.settings.BodeEndFreq = 10000000;  // 1 MHz
    rig.settings.BodeRatio = 10;
    rig.run();
    ASSERT_GE(rig.generator.log.size(), 2u);
    EXPECT_TRUE(logged(rig.generator.log, "range 2M"));
    EXPECT_FALSE(logged(rig.generator.log, "range 100k"));
    // The index counts the logged calls made before the time base is pressed, so another logged
    // call at the start of a sweep shifts it. 100 kHz is not below the 1e5 limit and falls into
    // the next row, 5us.
    EXPECT_EQ(rig.scope.log[3], "time 5us");
    EXPECT_EQ(field(rig.table[1], 0), "100000");
    EXPECT_EQ(rig.table.size(), 11u);
}

// The time base each frequency is measured at, as the list of thresholds says.
std::string expectedTimeDiv(double f) {
    const std::pair<double, const char*> rows[] = {
        {0.2, "1s"},    {0.5, "500ms"}, {1, "200ms"},   {2, "100ms"},  {20, "50ms"},
        {50, "20ms"},   {100, "10ms"},  {200, "5ms"},   {500, "2ms"},  {1e3, "1ms"},
        {2e3, "0.5ms"}, {5e3, "0.2ms"}, {1e4, "0.1ms"}, {2e4, "50us"}, {5e4, "20us"},
        {1e5, "10us"},  {2e5, "5us"},   {5e5, "2us"},   {2e6, "1us"}};
    // The first limit above f wins, so the rows must stay in ascending order and a limit itself
    // belongs to the next row: 100 Hz gives "5ms", not "10ms".
    for (const auto& [limit, caption] : rows)
        if (f < limit) return caption;
    return "0.5us";
}

TEST(BodeSweep, TimeBasePerFrequencyFollowsTheThresholds) {
    struct Span {
        int32_t end, ratio;
    };
    // 0.1 Hz .. 1 kHz, 100 Hz .. 1 MHz, 100 kHz .. 5 MHz.
    for (const Span span : {Span{10000, 10000}, Span{10000000, 10000}, Span{50000000, 50}}) {
        Rig rig;
        rig.settings.BodeEndFreq = span.end;
        rig.settings.BodeRatio = span.ratio;
        std::vector<std::string> seen;
        // Notes the time base at the moment of measuring. A steady reading at level 128 is
        // accepted at once, so there is one entry per point and seen[i] belongs to table row i +
        // 1.
        rig.scope.reading = [&](bool) {
            seen.emplace_back(timeDivCaption(rig.scope.current));
            return Reading{0.5, 0, 128};
        };
        rig.run();
        ASSERT_EQ(seen.size() + 1, rig.table.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const double f = *parseNumber(field(rig.table[i + 1], 0));
            EXPECT_EQ(seen[i], expectedTimeDiv(f)) << f << " Hz";
        }
    }
}

// The expected counts show the retry rules. A level outside 65 to 191 is measured 31 times at each
// point and then taken, giving 10 * 31 = 310. At 50 % a reading must also agree with the one
// before; the first point has none to compare with, so a wobbling signal needs 1 + 18 * 21 = 379.
TEST(BodeSweep, AcceptanceOfAReading) {
    // 10 Hz .. 100 Hz: ten points at 100 %, nineteen at 50 %.
    struct Case {
        const char* name;
        int stepRow;
        int32_t level;
        bool wobble;  // each reading 10 % off the one before
        int singles;
    };
    const Case cases[] = {
        {"steady, 100 %", 0, 128, false, 10},
        {"wobbling at 100 % is never measured again", 0, 128, true, 10},
        {"steady at 50 % is taken against the previous frequency", 1, 128, false, 19},
        {"wobbling at 50 %: up to 21 acquisitions after the first point", 1, 128, true,
         1 + 18 * 21},
        {"level 64 is outside", 0, 64, false, 10 * 31},
        {"level 65 is inside", 0, 65, false, 10},
        {"level 191 is inside", 0, 191, false, 10},
        {"level 192 is outside", 0, 192, false, 10 * 31},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.BodeEndFreq = 1000;
        rig.settings.BodeRatio = 10;
        rig.settings.stepRow = c.stepRow;
        int n = 0;
        rig.scope.reading = [&](bool) {
            ++n;
            return Reading{c.wobble && n % 2 ? 0.55 : 0.5, 0, c.level};
        };
        rig.run();
        EXPECT_EQ(rig.scope.singles, c.singles) << c.name;
        EXPECT_FALSE(rig.sweep.running()) << c.name;
    }
}

TEST(BodeSweep, WaitTimeHoldsEachPointUntilTheTimerHasRun) {
    Rig rig;
    rig.settings.BodeEndFreq = 1000;
    rig.settings.BodeRatio = 10;
    rig.settings.BodeWaitTime = 1;
    // The bound of 90 per point leaves room for the ticks lost around each point's start and end.
    rig.run();
    // One second at 10 ms a tick: about a hundred acquisitions per point.
    EXPECT_GE(rig.scope.singles, 10 * 90);
    EXPECT_EQ(rig.table.size(), 11u);
}

// A circuit of fixed output in volts; the reading is in the unit of the CH1 range.
Reading readingOf(double volts, uint8_t code) {
    // The code must be in kVoltsRanges, as the index is used without a check. On a millivolt range
    // 0.015 V comes back as 15.
    const auto& r = kVoltsRanges[*voltsRangeIndex(kVoltsRanges, code)];
    return {r.millivolts ? volts * 1000 : volts, 0, 128};
}

// The 1V range has a full scale of 2 V, so 1.5 V is exactly 0.75 of it and 0.15 V is 0.075, below
// the lower edge. Table values keep the unit of the starting range: 0.0005 V started on 5mV shows
// as 0.500, while 0.015 V started on a volts range stays 0.015 even after the switch to
// millivolts.
TEST(BodeSweep, AutomaticScaleEdges) {
    struct Case {
        const char* name;
        uint8_t startCode;
        double volts;
        std::vector<uint8_t> presses;  // CH1 ranges pressed during the sweep, then the restore
        std::string rms, dbv;
    };
    const Case cases[] = {
        {"0.75 of full scale goes up", 27, 1.5, {1, 27}, "1.500", "3.481"},
        {"just below 0.75 stays", 27, 1.4999, {27}, "1.500", "3.501"},
        {"below 0.1 goes down", 27, 0.15, {11, 27}, "0.150", "-16.478"},
        {"on 5mV a small reading is plotted unchanged", 6, 0.0005, {6}, "0.500", "-66.021"},
        {"to a millivolt range in a volts sweep", 13, 0.015, {30, 13}, "0.015", "-36.478"},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.settings.BodeAutoScale = true;
        rig.settings.BodeEndFreq = 1000;
        rig.settings.BodeRatio = 10;
        rig.scope.code = c.startCode;
        // Reads the range code at each call, so a range press changes the unit of the next reading
        // while the voltage stays the same.
        rig.scope.reading = [&](bool) { return readingOf(c.volts, rig.scope.code); };
        bool lockedDuring = false;
        rig.run(200000, [&](int) { lockedDuring = lockedDuring || rig.scope.locked; });
        std::vector<uint8_t> presses;
        for (const auto& e : rig.scope.log)
            if (e.rfind("ch1 ", 0) == 0) presses.push_back(uint8_t(std::stoi(e.substr(4))));
        EXPECT_EQ(presses.back(), c.startCode) << c.name;  // restored at the end
        // A single entry is just the restore, which the check above covers; with two, the first
        // press shows the direction taken.
        if (c.presses.size() > 1) {
            EXPECT_EQ(presses.front(), c.presses.front()) << c.name;
        }
        EXPECT_EQ(field(rig.table[1], 1), c.rms) << c.name;
        EXPECT_EQ(field(rig.table[1], 2), c.dbv) << c.name;
        EXPECT_TRUE(lockedDuring) << c.name;
        EXPECT_FALSE(rig.scope.locked) << c.name;
    }
}

TEST(BodeSweep, RecorderStopKeepsTheRecorderRange) {
    Rig rig;
    rig.settings.BodeAutoScale = true;
    rig.scope.code = 27;
    rig.scope.reading = [&](bool) { return readingOf(0.15, rig.scope.code); };
    // The code is set directly, as if another part had chosen it. An ordinary end would press
    // range 27 again and overwrite that choice.
    rig.run(200000, [&](int tick) {
        if (tick == 5) {
            rig.scope.code = 1;  // the recorder's own choice
            rig.sweep.stopForRecorder();
        }
    });
    EXPECT_FALSE(rig.sweep.running());
    EXPECT_EQ(rig.scope.code, 1);
    EXPECT_FALSE(rig.scope.locked);
}

// A logarithmic axis has no place for 0 Hz, so the DC tests switch to the linear scale. The stop
// comes before the DC row is complete, leaving the heading alone.
TEST(BodeSweep, StopDuringTheDcPointLeavesNoLine) {
    Rig rig;
    rig.settings.BodeLogScale = false;
    rig.settings.BodeStartFromDC = true;
    rig.run(200000, [&](int tick) {
        if (tick == 2) rig.sweep.stopClick();
    });
    EXPECT_FALSE(rig.sweep.running());
    EXPECT_EQ(rig.table, (std::vector<std::string>{"  Hz\t Vrms\tdBV\tdeg"}));
    EXPECT_TRUE(logged(rig.generator.log, "+DC               "));
    EXPECT_EQ(rig.view.finished, 1);
}

TEST(BodeSweep, DcPointFromTheTwoMeans) {
    Rig rig;
    rig.settings.BodeLogScale = false;
    rig.settings.BodeStartFromDC = true;
    rig.settings.BodeEndFreq = 1000;
    rig.settings.BodeRatio = 10;
    rig.scope.reading = [&](bool) {
        // The readout text is the last entry logged while the positive level is measured, so it
        // tells the two polarities apart. The pretended circuit inverts, which makes the magnitude
        // matter.
        const bool plus = rig.generator.log.back() == "+DC               ";
        return Reading{0.0, plus ? -0.7 : 0.71, 128};
    };
    int stopAfter = -1;
    rig.run(200000, [&](int) {
        if (rig.table.size() == 2 && stopAfter < 0) stopAfter = 1;
    });
    ASSERT_GE(rig.table.size(), 2u);
    // |0.71 - -0.7| / 2 / sqrt 2 = 0.4985
    EXPECT_EQ(field(rig.table[1], 0), "  0");
    EXPECT_EQ(field(rig.table[1], 1), "0.499");
    // Six captures go to the DC point over both polarities, then one to each of the ten
    // frequencies.
    EXPECT_EQ(rig.scope.singles, 6 + 10);
}

TEST(BodeSweep, SecondStartOnlyStopsTheScopeRunAgain) {
    Rig rig;
    rig.scope.neverIdle = true;
    rig.sweep.start(530, 300, rig.now);
    // Copies taken before the second start, so any new row or capture would show as a difference.
    const auto table = rig.table;
    const auto singles = rig.scope.singles;
    rig.scope.log.clear();
    rig.sweep.start(530, 300, rig.now);
    EXPECT_EQ(rig.table, table);
    EXPECT_EQ(rig.scope.singles, singles);
    EXPECT_EQ(rig.scope.log, (std::vector<std::string>{"averaging off", "run up"}));
    EXPECT_TRUE(rig.sweep.running());
}

TEST(BodeSweep, ACaptureThatNeverCompletesEndsTheSweepWithAMessage) {
    Rig rig;
    rig.scope.neverIdle = true;
    const int ticks = rig.run();
    EXPECT_FALSE(rig.sweep.running());
    EXPECT_LE(ticks, int(BodeSweep::kAcquireLimit.count() / 10) + 1);
    EXPECT_NE(rig.view.message.find("No capture"), std::string::npos);
    EXPECT_FALSE(rig.settings.BodeRunning);
}

TEST(BodeSweep, WithoutAScopeEveryPointReadsTwo) {
    Rig rig;
    rig.scope.none = true;
    // Throwing proves that the sweep takes its fixed value without measuring at all.
    rig.scope.reading = [](bool) -> Reading { throw std::logic_error("no scope to read"); };
    rig.run();
    EXPECT_EQ(rig.scope.singles, 0);
    ASSERT_EQ(rig.table.size(), 29u);
    for (std::size_t i = 1; i < rig.table.size(); ++i) EXPECT_EQ(field(rig.table[i], 1), "2.000");
}

TEST(BodeSweep, NormalisingByAZeroInputIsNoReading) {
    Rig rig;
    rig.settings.BodeNormalize = true;
    rig.settings.BodeVScale = 10;
    rig.settings.BodeEndFreq = 1000;
    rig.settings.BodeRatio = 10;
    // CH1 gives 0.5 and the other channel 0, so a plain division would be infinite. The row shows
    // -80 instead, and the trace goes to the bottom edge, 15 + 270 = 285.
    rig.scope.reading = [](bool ch1) { return Reading{ch1 ? 0.5 : 0.0, 0, 128}; };
    rig.run();
    ASSERT_EQ(rig.table.size(), 11u);
    EXPECT_EQ(rig.table[2], "20.0\t0.0000\t-80");
    EXPECT_EQ(rig.view.lines.back().y1, 15 + 270);
}

TEST(BodeSweep, PauseHoldsTheSweepUntilReleased) {
    Rig rig;
    rig.settings.BodeEndFreq = 1000;
    rig.settings.BodeRatio = 10;
    std::size_t rowsWhilePaused = 0;
    // The row count taken at tick 50 must still hold at tick 100, half a second of rig time later.
    // After the release the full eleven rows show that no point was lost.
    rig.run(200000, [&](int tick) {
        if (tick == 3) rig.sweep.pauseClick(true);
        if (tick == 50) rowsWhilePaused = rig.table.size();
        if (tick == 100) {
            EXPECT_EQ(rig.table.size(), rowsWhilePaused);
            EXPECT_NE(rig.view.message.find("Pause"), std::string::npos);
            rig.sweep.pauseClick(false);
        }
    });
    EXPECT_EQ(rig.table.size(), 11u);
}

TEST(BodeSweep, PhaseColumnAndPlotRows) {
    Rig rig;
    rig.settings.BodePhasePlot = true;
    rig.settings.BodeEndFreq = 1000;
    rig.settings.BodeRatio = 10;
    rig.run();
    EXPECT_EQ(rig.table[1], "10.0\t0.500\t-6.041\t-45.0");
    // The phase line is drawn after the voltage line of the same point, so it is the last one. The
    // 270 rows cover 360 degrees: 45 degrees are 33.75 rows, rounded to 34.
    const auto& phase = rig.view.lines.back();
    ASSERT_TRUE(phase.phase);
    EXPECT_EQ(phase.y1, 15 + 135 + 34);  // -45 degrees: an eighth of the height below the middle
}

}  // namespace
}  // namespace vaskoria::bode
