/*
 * Captured channels are measured here and the results turned into text: levels, RMS, pulse widths,
 * edge times, frequency and the phase between the two channels. For each channel, raw counts and
 * sample distances are worked out first and scaled to volts and time afterwards, with a negative
 * width or edge time carried through as the mark for not measurable. Phase is found once for both
 * columns by correlating CH1 with CH2. The measurer's buffers are scratch space refilled by its
 * methods, so one object serves one measurement at a time. The separate RMS readout works on local
 * data alone.
 */
#include "display/core/waveform_measurements.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

// One bin more than the 4096 samples of a channel: bin 4096 collects longer runs, and
// longestQuarter may read index h + 1 = 4096.
constexpr int kHistogramSize = 4097;
constexpr int kInterpolatedSize = 40960;
// Lags count tenths of a sample. At lag 20000 the last product reads column 2000 + 1999 = 3999,
// still inside a row of 4096.
constexpr int kMaxLag = 20000;
constexpr int kLagsPerPass = 1000;  // lags between two phase-search notices
constexpr int kPhaseProducts = 2000;

// Fixed-point text without a minus sign on a value that shows as zero.
std::string fixed(double value, int decimals) {
    std::string text = formatFixed(value, decimals);
    // "-0.00" loses its sign because only zeros and the point follow it, while "-0.01" keeps it.
    if (!text.empty() && text.front() == '-' &&
        text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Only the value is clamped. The index goes unchecked, so callers keep their search limits inside
// the frame.
int sampleAt(const CaptureFrame& frame, int index) {
    return std::clamp(frame[static_cast<size_t>(index)], 0, 255);
}

// The largest index 3..4095 with a non-zero count, else 2, and the mean of the longest
// quarter of the durations around it (`count` 0 when nothing was counted there).
struct LongestQuarter {
    // A result of 2 means no duration of three samples or more was counted, which pulseWidth
    // treats as no pulses.
    int h = 2;
    int64_t sum = 0;
    int64_t count = 0;
};
LongestQuarter longestQuarter(const std::vector<int32_t>& histogram) {
    LongestQuarter q;
    for (int k = 4095; k >= 3; --k)
        if (histogram[static_cast<size_t>(k)] > 0) {
            q.h = k;
            break;
        }
    // For h = 100 the bins 75..101 are averaged, which leaves short glitches out of the mean. Bin
    // h + 1 is empty unless h is 4095, where it is the overflow bin.
    for (int k = q.h - q.h / 4; k <= q.h + 1; ++k) {
        q.sum += static_cast<int64_t>(k) * histogram[static_cast<size_t>(k)];
        q.count += histogram[static_cast<size_t>(k)];
    }
    return q;
}

// Phase of the first whole period of a list of correlation extremes (tenths of a sample).
// A period that is not positive gives no phase.
struct FoldedPhase {
    double degrees = 0;
    bool measured = false;
};
FoldedPhase foldPhase(int period, int x) {
    if (period <= 0) return {};
    while (period < x) x -= period;
    // The extreme can belong to the period before or after, and the nearer one wins, giving -180
    // up to just under 180 degrees. With a period of 1000, x = 2300 folds to 300 and yields 108
    // degrees, while x = 2800 folds to 800 and yields -72.
    int d = x - period;
    if (std::abs(x - period) > std::abs(x)) d = x;
    return {static_cast<double>(d) * 360.0 / period, true};
}

}  // namespace

std::string muunna(double scale, double value) {
    int decimals = 3;
    // Above 99 the decimals follow the size of the value, about three significant digits: 123 has
    // none, 12.3 one, 1.23 two. Callers pass 100 for times, percentages and decibels to get this
    // behaviour.
    if (scale > 99) {
        const double a = std::fabs(value);
        decimals = a >= 100 ? 0 : a >= 10 ? 1 : a >= 1 ? 2 : 3;
    } else {
        // Below that, the decimals follow what one count is worth, so a reading shows no finer
        // steps than the samples have. A scale of 5 gives 0.156 and one decimal; a scale of 2
        // gives 0.0625 and two.
        const double e = scale / 32;
        decimals = e > 0.1 ? 1 : e > 0.01 ? 2 : 3;
    }
    return fixed(value, decimals);
}

static const ModelProfile& measuredModel(const ModelProfile* model) {
    // A missing profile stops the measurement with an exception instead of producing readings in a
    // made-up scale.
    if (model == nullptr) throw std::logic_error("a measurement without the core's model profile");
    return *model;
}

ReadoutScale readoutScale(const ModelProfile& model, uint8_t voltsDivCode) {
    const VoltsDivRange* range = model.range(voltsDivCode);
    if (range == nullptr) return {};
    return {range->readoutScale, range->readoutMillivolts ? "mV" : "V"};
}

double millivoltsPerDiv(const ModelProfile& model, uint8_t voltsDivCode) {
    const VoltsDivRange* range = model.range(voltsDivCode);
    // A code the model does not list counts as 1000 mV per division, so the ratios built from this
    // result have no zero divisor from an unknown code.
    return range ? range->voltsPerDiv * 1000.0 : 1000.0;
}

SampleRate sampleRateFor(uint8_t timeBaseCode, bool equivalentTime) {
    // Equivalent time overrides the time base code, so that code has no influence on the rate in
    // this mode.
    if (equivalentTime) return {1000, RateUnit::MHz};
    switch (timeBaseCode) {
        case 0:
            return {50, RateUnit::MHz};
        case 32:
            return {25, RateUnit::MHz};
        case 94:
            return {12.5, RateUnit::MHz};
        case 85:
            return {6250, RateUnit::kHz};
        case 92:
            return {2500, RateUnit::kHz};
        case 90:
            return {1250, RateUnit::kHz};
        case 89:
            return {625, RateUnit::kHz};
        case 88:
            return {250, RateUnit::kHz};
        case 82:
            return {125, RateUnit::kHz};
        case 81:
            return {62500, RateUnit::Hz};
        case 80:
            return {25000, RateUnit::Hz};
        case 66:
            return {12500, RateUnit::Hz};
        case 65:
            return {6250, RateUnit::Hz};
        case 64:
            return {2500, RateUnit::Hz};
        case 93:
            return {1250, RateUnit::Hz};
        case 2:
            return {625, RateUnit::Hz};
        case 5:
            return {250, RateUnit::Hz};
        case 16:
            return {125, RateUnit::Hz};
        default:
            // A code without an entry yields the default rate. Callers test for a rate above zero
            // before they divide by it.
            return {};
    }
}

std::string_view rateUnitText(RateUnit unit) {
    switch (unit) {
        case RateUnit::Hz:
            return "Hz";
        case RateUnit::kHz:
            return "kHz";
        case RateUnit::MHz:
            return "MHz";
    }
    return "Hz";
}

TimeValue samplesToTime(double samples, const SampleRate& rate) {
    // This guard avoids a division by zero; callers that want to show such a time as unknown have
    // to check the rate themselves.
    if (rate.rate <= 0) return {0, " ms"};
    switch (rate.unit) {
        // The unit texts carry their own leading space, so callers append them directly. 50
        // samples at 25000 Hz are 50 * 1000 / 25000 = 2 ms, and 100 samples at 50 MHz are 2 us.
        case RateUnit::Hz:
            return {samples * 1000.0 / rate.rate, " ms"};
        case RateUnit::kHz:
            return {samples / rate.rate, " ms"};
        case RateUnit::MHz:
            return {samples / rate.rate, " us"};
    }
    return {0, " ms"};
}

TopBase highLow(const int32_t* samples, int max, int min) {
    std::array<int64_t, 256> h{};
    for (int i = 0; i < kChannelSamples; ++i)
        ++h[static_cast<size_t>(std::clamp(samples[i], 0, 255))];
    // The weights run 1, 2, 3, 4, 5, 4, 3, 2, 1 over nine neighbouring levels, so a flat top
    // spread by noise over several counts still forms one peak. Levels outside 0..255 add nothing.
    const auto smoothed = [&h](int v) {
        int64_t t = 0;
        for (int e = -4; e <= 4; ++e) {
            const int at = v + e;
            if (at >= 0 && at <= 255) t += (5 - std::abs(e)) * h[static_cast<size_t>(at)];
        }
        return t;
    };
    TopBase result{max, min};
    // A flat trace has no two levels to separate, and the weight below divides by max - min.
    if (max <= min) return result;
    const int mid = (max + min) / 2;
    const auto pick = [&](int from, int to, int step) {
        int64_t best = -1;
        int bestV = from;
        int64_t sum = 0;
        int64_t k = 0;
        for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
            ++k;
            // Levels further from the middle weigh more, up to about three times as much. With min
            // 50 and max 200 the upward walk takes 76 steps from 125, so the weight at 200 is 100
            // + 203 = 303.
            const int64_t w = 100 + roundHalfEven(400.0 * static_cast<double>(k) / (max - min));
            const int64_t p = w * smoothed(v);
            // On equal scores the later level wins, which is the one nearer the extreme.
            if (p >= best) {
                best = p;
                bestV = v;
            }
            sum += p;
        }
        // A level counts as a real top or base only if its score is more than twice the average
        // along the walk. A sine or ramp without such a level falls back to the plain maximum or
        // minimum.
        return std::pair{bestV, k > 0 && best > 2 * sum / k};
    };
    const auto [top, topFound] = pick(mid, max, 1);
    const auto [base, baseFound] = pick(mid, min, -1);
    result.high = topFound ? top : max;
    result.low = baseFound ? base : min;
    return result;
}

PulseStats pulseWidth(const CaptureFrame& frame, int start, int threshold, bool positive,
                      std::vector<int32_t>& histogram) {
    PulseStats stats;
    const int T = threshold;
    const auto d = [&frame](int index) { return sampleAt(frame, index); };
    // One strict and one inclusive comparison make a sample equal to the threshold count as
    // already above, so a crossing is found once and not twice.
    const auto rising = [&](int k) { return d(k) < T && T <= d(k + 1); };
    int i = start + 11;
    while (i <= start + 3999 && !rising(i)) ++i;
    if (i > start + 3999) return stats;
    int j = start + 4089;
    while (j > start + 100 && !rising(j)) --j;
    // The span runs from the first to the last rising crossing and so covers whole periods. It
    // does not depend on the polarity asked for, which lets channelNumbers use the span of the
    // positive call for both widths.
    stats.span = j - i;
    if (j == start + 100) return stats;
    if (i > j || stats.span < 10) return stats;

    // The histogram belongs to the caller and still holds the runs of the previous call.
    std::fill(histogram.begin(), histogram.end(), 0);
    int run = 1;
    for (int k = i + 1; k <= j + 2; ++k) {
        // Both neighbours have to be on the same side, and run starts at 1, so a pulse of N
        // samples above the threshold is counted in bin N. Steps outside the pulse land in bin 1,
        // which longestQuarter passes over when it looks for the longest run.
        const bool inside = positive ? d(k - 1) >= T && d(k) > T : d(k - 1) <= T && d(k) < T;
        if (inside) {
            ++run;
        } else {
            ++histogram[static_cast<size_t>(std::min(run, kHistogramSize - 1))];
            run = 1;
        }
    }
    const LongestQuarter q = longestQuarter(histogram);
    // A count of -1 says that crossings were found but no run reached three samples.
    stats.count = -1;
    if (q.h == 2) return stats;
    if (q.count > 0) {
        stats.count = static_cast<int>(q.count);
        stats.sum = q.sum;
    }
    return stats;
}

int transitionTime(const CaptureFrame& frame, int start, int lo, int hi, bool rising,
                   int32_t timeDiv10ns, std::vector<int32_t>& histogram) {
    const auto d = [&frame](int index) { return sampleAt(frame, index); };
    // An edge starts where the signal leaves the lower level, or the upper one when falling, and
    // ends where it reaches the opposite level. These two tests mark the first start and the last
    // end in the record.
    const auto first = [&](int k) {
        return rising ? d(k) <= lo && lo < d(k + 1) : d(k) >= hi && hi > d(k + 1);
    };
    const auto last = [&](int k) {
        return rising ? d(k) < hi && hi <= d(k + 1) : d(k) > lo && lo >= d(k + 1);
    };
    int i = start + 11;
    while (i <= start + 4089 && !first(i)) ++i;
    // -1 means no edge was found, as opposed to 0 for an edge too quick to time; the caller prints
    // only the negative result as unknown.
    if (i > start + 4089) return -1;
    int j = start + 4089;
    while (j >= start + 6 && !last(j)) --j;
    if (i > j) return -1;

    std::fill(histogram.begin(), histogram.end(), 0);
    int run = 1;
    int net = 0;
    for (int k = i; k <= j + 2; ++k) {
        const int x0 = d(k - 1);
        const int x1 = d(k);
        // With levels 50 and 200, the samples 40, 60, 100, 150, 210 give two steps inside the
        // band, so run ends at 3, the number of samples between the levels.
        const bool inBand = rising ? lo <= x0 && x0 < hi && lo < x1 && x1 <= hi
                                   : lo < x0 && x0 <= hi && lo <= x1 && x1 < hi;
        if (inBand) {
            ++run;
            net += x1 - x0;
        } else {
            // Only runs that moved in the wanted direction overall are counted. This leaves out
            // the opposite edges and ripple that returns to where it began.
            if (rising ? net > 0 : net < 0)
                ++histogram[static_cast<size_t>(std::min(run, kHistogramSize - 1))];
            run = 1;
            net = 0;
        }
    }
    const LongestQuarter q = longestQuarter(histogram);
    // Edges with fewer than two samples inside the band leave nothing to average. They are
    // reported as one sample when the time base value is 250 and the levels are more than 10
    // counts apart, otherwise as zero.
    if (q.count == 0 || q.sum == 0) return timeDiv10ns == 250 && hi - lo > 10 ? 1 : 0;
    return static_cast<int>(q.sum / q.count);
}

// ---------------------------------------------------------------------------------------

WaveformMeasurer::WaveformMeasurer()
    : histogram_(kHistogramSize, 0),
      interpolated_(kInterpolatedSize, 0),
      correlation_(kMaxLag + 1, 0) {}

// CH1's first 2000 samples, less the channel mean and weighted by a triangle, are slid along the
// interpolated CH2 in steps of a tenth of a sample. The spacing of the correlation's peaks gives
// the period and their position the phase; the valleys give a second estimate half a period away.
PhaseResult WaveformMeasurer::calculatePhase(const CaptureFrame& frame) {
    // CH2 interpolated tenfold (its last sample leads on to the first CH1 sample). Point
    // 10 i + j is kept in row j at column i, so that the products of one lag read a row in
    // order: point L + 10 n is row L mod 10, column L / 10 + n.
    for (int i = 0; i < kChannelSamples; ++i) {
        const int32_t s = sampleAt(frame, i);
        const int32_t next = sampleAt(frame, i + 1);
        for (int j = 0; j < 10; ++j)
            interpolated_[static_cast<size_t>(j * kChannelSamples + i)] = 10 * s + j * (next - s);
    }
    int64_t total = 0;
    for (int i = 0; i < kChannelSamples; ++i) total += sampleAt(frame, kCh1Offset + i);
    const int32_t m1 = static_cast<int32_t>(total / kChannelSamples);
    std::array<int32_t, kPhaseProducts> window{};
    for (int n = 0; n < kPhaseProducts; ++n)
        window[static_cast<size_t>(n)] =
            (sampleAt(frame, kCh1Offset + n) - m1) * (n <= 1000 ? n : 2000 - n);

    // Peaks and valleys of the correlation, each region's best-centred lag in its slot. The
    // search stops once three of each are complete, so no slot beyond index 3 is written.
    constexpr int kSlots = 4;
    std::array<int64_t, kSlots> peakAsym;
    std::array<int64_t, kSlots> valleyAsym;
    peakAsym.fill(INT64_MAX);
    valleyAsym.fill(INT64_MAX);
    std::array<int, kSlots> peakPos{};
    std::array<int, kSlots> valleyPos{};
    int cp = 0;
    int cv = 0;
    bool peakOpen = false;
    bool valleyOpen = false;

    std::vector<int64_t>& c = correlation_;
    std::fill(c.begin(), c.end(), 0);
    const auto sumOf = [&c](int from, int to) {
        int64_t s = 0;
        for (int m = from; m <= to; ++m) s += c[static_cast<size_t>(m)];
        return s;
    };
    for (int L = 0; L <= kMaxLag; ++L) {
        // Listeners are called from inside the search, at most 20 times, and fewer when it ends
        // early.
        if (L > 0 && L % kLagsPerPass == 0)
            for (PhaseSearchPort* listener : phaseListeners_) listener->phaseSearchPass();
        // |window| < 2^18 and points < 2^12: each product and the sum of 2000 shifted
        // products fit in 32 bits.
        const int32_t* b =
            interpolated_.data() + static_cast<size_t>((L % 10) * kChannelSamples + L / 10);
        int32_t sum = 0;
        for (int n = 0; n < kPhaseProducts; ++n)
            sum += (window[static_cast<size_t>(n)] * b[n]) >> 11;
        c[static_cast<size_t>(L)] = sum;
        // The three windows below reach back 298 lags, so testing starts only once that many sums
        // exist.
        if (L <= 300) continue;
        // The newest lag is counted twice, so this window carries ten terms like the other two and
        // their sums compare directly.
        const int64_t a = c[static_cast<size_t>(L)] + sumOf(L - 8, L);
        const int64_t mid = sumOf(L - 153, L - 144);
        const int64_t e = sumOf(L - 298, L - 289);
        if (mid > a && mid > e) {
            // The extreme is best centred where the outer windows are most alike, so the lag with
            // the smallest difference replaces earlier candidates of the same region.
            const int64_t asym = std::llabs(e - a);
            if (!peakOpen || asym < peakAsym[static_cast<size_t>(cp)]) {
                peakAsym[static_cast<size_t>(cp)] = asym;
                peakPos[static_cast<size_t>(cp)] = L - 150;
                peakOpen = true;
                // Finding a peak closes the open valley and moves on to the next valley slot.
                // Peaks and valleys alternate this way, and ripple around one extreme does not
                // fill several slots.
                if (valleyOpen) ++cv;
                valleyOpen = false;
            }
        }
        if (mid < a && mid < e) {
            const int64_t asym = std::llabs(a - e);
            if (!valleyOpen || asym < valleyAsym[static_cast<size_t>(cv)]) {
                valleyAsym[static_cast<size_t>(cv)] = asym;
                valleyPos[static_cast<size_t>(cv)] = L - 150;
                valleyOpen = true;
                if (peakOpen) ++cp;
                peakOpen = false;
            }
        }
        if ((cp > 2 && cv > 2) || cp >= kSlots || cv >= kSlots) break;
    }

    const auto fromSlots = [](const std::array<int, kSlots>& pos, bool halfShift) {
        int period = 0;
        int x = 0;
        // Candidate positions begin at lag 151, so an extreme below 200 may be the cut-off edge of
        // a region rather than its centre, and the next two are used instead. A slot never filled
        // holds 0, which makes the period zero or negative and so gives no phase.
        if (pos[0] >= 200) {
            period = pos[1] - pos[0];
            x = pos[0];
        } else {
            period = pos[2] - pos[1];
            x = pos[1];
        }
        if (halfShift) x += period / 2;
        return foldPhase(period, x);
    };
    const FoldedPhase p1 = fromSlots(peakPos, false);
    const FoldedPhase p2 = fromSlots(valleyPos, true);
    // The two estimates are averaged only when their signs agree. Near half a period they may read
    // 179 and -179, whose mean of 0 would be wrong, so the peak estimate is used then. An estimate
    // of exactly 0, also the value of an unmeasured one, gives way to the other.
    double result = p1.degrees * p2.degrees > 0 ? (p1.degrees + p2.degrees) / 2 : p1.degrees;
    if (p1.degrees == 0) result = p2.degrees;
    if (p2.degrees == 0) result = p1.degrees;
    return {result, p1.measured || p2.measured};
}

ChannelNumbers WaveformMeasurer::channelNumbers(const MeasureInputs& in, int channel) {
    ChannelNumbers n;
    const CaptureFrame& frame = *in.frame;
    const ChannelInputs& ch = channel == 1 ? in.ch1 : in.ch2;
    const int start = channel == 1 ? kCh1Offset : kCh2Offset;
    const int32_t* samples = frame.data() + start;

    int64_t total = 0;
    for (int i = 0; i < kChannelSamples; ++i) total += std::clamp(samples[i], 0, 255);
    n.mean = static_cast<int>(total / kChannelSamples);
    n.max = 0;
    n.min = 255;
    // The extremes skip the first two and last two samples, whereas the mean and RMS use the whole
    // channel.
    for (int i = 2; i <= 4093; ++i) {
        const int s = std::clamp(samples[i], 0, 255);
        n.max = std::max(n.max, s);
        n.min = std::min(n.min, s);
    }
    n.high = n.max;
    n.low = n.min;
    if (n.max > n.min) {
        const TopBase tb = highLow(samples, n.max, n.min);
        n.high = tb.high;
        n.low = tb.low;
    }
    // The ground is given as a row counted from the top, so it is turned into the same upward
    // count as the samples.
    const int g0 = 255 - ch.groundRow;
    double acSum = 0;
    double acDcSum = 0;
    for (int i = 0; i < kChannelSamples; ++i) {
        const double s = std::clamp(samples[i], 0, 255);
        acSum += (s - n.mean) * (s - n.mean);
        acDcSum += (s - g0) * (s - g0);
    }
    n.acRms = std::sqrt(acSum / kChannelSamples);
    n.acDcRms = std::sqrt(acDcSum / kChannelSamples);

    // Width threshold.
    const int A = n.high - n.low;
    const int w = std::clamp(ch.widthThreshold, 0, 10);
    int T = 0;
    // The setting picks the level in tenths of the amplitude, with 0 and 10 moved 5% inside so
    // that the signal still crosses it. With low 50 and high 200, setting 3 gives 95, 8 gives 170
    // and 0 gives 57. Amplitudes up to 5 counts use the middle of the extremes.
    if (A <= 5)
        T = (n.max + n.min) / 2;
    else if (w == 0)
        T = n.low + A / 20;
    else if (w == 10)
        T = n.high - A / 20;
    else if (w == 5)
        T = (n.high + n.low) / 2;
    else if (w < 5)
        T = n.low + A * w / 10;
    else
        T = n.high - A * (10 - w) / 10;

    // Both calls use the same scratch histogram, so their results must be copied out, as they are
    // here, before the next call.
    n.pos = pulseWidth(frame, start, T, true, histogram_);
    n.neg = pulseWidth(frame, start, T, false, histogram_);
    double P = n.pos.count >= 1 ? static_cast<double>(n.pos.sum) / n.pos.count : -1;
    double Q = n.neg.count >= 1 ? static_cast<double>(n.neg.sum) / n.neg.count : -1;
    const double covered = static_cast<double>(n.pos.sum + n.neg.sum);
    // The averaged pulses have to account for at least 90% of the span. Less means the widths vary
    // too much for one figure to describe the signal, and both are given up.
    if (n.pos.span > 0 && covered / n.pos.span < 0.9) P = Q = -1;
    // The widths are stretched so that together they fill the span. With span 1000, ten high
    // pulses totalling 480 and ten low ones totalling 470, 48 becomes 50.5 and 47 becomes 49.5,
    // which add up to a period of 100. A positive width also guarantees a divisor above zero.
    if (P > 0) P = P * n.pos.span / covered;
    if (Q > 0) Q = Q * n.pos.span / covered;
    if (A < 5 && n.max - n.min < 5) P = Q = -1;
    const bool demoEt = in.demo && in.equivalentTime;
    if (demoEt) {
        // The sign test keeps the -1 mark intact, which scaling would otherwise change.
        if (P > 0) P *= 20;
        if (Q > 0) Q *= 20;
    }
    n.positive = P;
    n.negative = Q;

    const int index = std::clamp(ch.riseFallThreshold, 0, 1);
    // Setting 0 divides the amplitude by 10 and setting 1 by 5, so the edge is timed between 10%
    // and 90% or between 20% and 80%. An amplitude of 150 gives margins of 15 or 30 counts.
    const int U = A / (10 / (index + 1));
    const int lo = n.low + U;
    const int hi = n.high - U;
    n.rise = transitionTime(frame, start, lo, hi, true, in.timeDiv10ns, histogram_);
    n.fall = transitionTime(frame, start, lo, hi, false, in.timeDiv10ns, histogram_);
    if (demoEt) {
        if (n.rise > 0) n.rise *= 20;
        if (n.fall > 0) n.fall *= 20;
    }
    return n;
}

WaveColumn WaveformMeasurer::measureChannel(const MeasureInputs& in, int channel) {
    namespace r = wave_row;
    WaveColumn col;
    const ChannelInputs& ch = channel == 1 ? in.ch1 : in.ch2;
    const auto& rows = in.rows;
    const ChannelNumbers n = channelNumbers(in, channel);

    const ReadoutScale scale = readoutScale(measuredModel(in.model), ch.voltsDivCode);
    // One division is 32 counts, so K / 32 is the value of a single count with the probe factor
    // included.
    const double K = scale.voltsPerDiv * ch.probeFactor;
    const std::string unit(scale.unit);
    const int g0 = 255 - ch.groundRow;
    const std::string m3 = n.min == 0 || n.max == 255 ? std::string(kClipMark) : "";
    // A maximum of 0 is marked as well, because then the whole trace lies on the bottom rail; the
    // minimum is treated likewise at the top.
    const std::string mMax = n.max == 255 || n.max == 0 ? std::string(kClipMark) : "";
    const std::string mMin = n.min == 0 || n.min == 255 ? std::string(kClipMark) : "";
    const auto volts = [&](double counts, const std::string& mark) {
        return muunna(K, K * counts / 32) + " " + unit + mark;
    };
    if (rows[r::kMean]) col[r::kMean] = volts(n.mean - g0, m3);
    if (rows[r::kMax]) col[r::kMax] = volts(n.max - g0, mMax);
    if (rows[r::kMin]) col[r::kMin] = volts(n.min - g0, mMin);
    if (rows[r::kPeakToPeak]) col[r::kPeakToPeak] = volts(n.max - n.min, m3);
    if (rows[r::kHigh]) col[r::kHigh] = volts(n.high - g0, mMax);
    if (rows[r::kLow]) col[r::kLow] = volts(n.low - g0, mMin);
    if (rows[r::kAmplitude]) col[r::kAmplitude] = volts(n.high - n.low, m3);

    const bool millivolts = scale.unit == "mV";
    // The decibel rows are addressed as rmsRow + 1 for dBV and rmsRow + 2 for dBm, so the row
    // constants of each RMS group must stay consecutive.
    const auto rmsRows = [&](double counts, int rmsRow) {
        const double rms = counts * K / 32;
        if (rows[static_cast<size_t>(rmsRow)])
            col[static_cast<size_t>(rmsRow)] = muunna(K, rms) + " " + unit + m3;
        const auto level = [&](double reference, std::string_view suffix) {
            // The logarithm has no value at zero, so a placeholder is shown. Otherwise the
            // reference follows the unit: 1000 for readings in mV and 1 for readings in V denote
            // the same level.
            if (rms <= 0) return std::string(kNoRms) + std::string(suffix) + m3;
            return muunna(100, 20 * std::log10(rms / reference)) + std::string(suffix) + m3;
        };
        if (rows[static_cast<size_t>(rmsRow + 1)])
            col[static_cast<size_t>(rmsRow + 1)] = level(millivolts ? 1000.0 : 1.0, " dBV");
        if (rows[static_cast<size_t>(rmsRow + 2)])
            col[static_cast<size_t>(rmsRow + 2)] = level(millivolts ? 774.59 : 0.77459, " dBm");
    };
    rmsRows(n.acRms, r::kAcRms);
    rmsRows(n.acDcRms, r::kAcDcRms);

    const SampleRate rate = sampleRateFor(in.timeBaseCode, in.equivalentTime);
    const std::string unknown(kCannotMeasure);
    const double P = n.positive;
    const double Q = n.negative;
    const bool known = rate.rate > 0;
    // Duty, period and frequency need both widths, and the sum test keeps their divisor above
    // zero. Either width alone is enough for its own row.
    const bool both = known && P >= 0 && Q >= 0 && P + Q > 0;
    const auto time = [&](double samples, const std::string& mark) {
        const TimeValue t = samplesToTime(samples, rate);
        return muunna(100, t.value) + std::string(t.unit) + mark;
    };
    const int A = n.high - n.low;
    // Widths of 30 and 70 samples show a duty of 30.0 %. At 50 MHz the same widths give a period
    // of 2.00 us and a frequency of 0.500 MHz.
    if (rows[r::kDuty]) col[r::kDuty] = both ? muunna(100, P * 100 / (P + Q)) + " %" + m3 : unknown;
    if (rows[r::kPositiveWidth]) col[r::kPositiveWidth] = known && P >= 0 ? time(P, m3) : unknown;
    if (rows[r::kNegativeWidth]) col[r::kNegativeWidth] = known && Q >= 0 ? time(Q, m3) : unknown;
    if (rows[r::kRise]) col[r::kRise] = known && n.rise >= 0 && A >= 5 ? time(n.rise, m3) : unknown;
    if (rows[r::kFall]) col[r::kFall] = known && n.fall >= 0 && A >= 5 ? time(n.fall, m3) : unknown;
    if (rows[r::kPeriod]) col[r::kPeriod] = both ? time(P + Q, "") : unknown;
    if (rows[r::kFrequency]) {
        const std::string rateUnit = " " + std::string(rateUnitText(rate.unit));
        std::string text = unknown;
        const bool noPulses = n.pos.count < 1 || n.neg.count < 1;
        // When too few samples fall on a period to find pulses, the position of the spectrum's
        // peak stands in. Position 100 at 50 MHz gives 50 * 100 / 4096, or 1.22 MHz. Without a
        // callback or a peak the row stays unknown.
        if (!in.equivalentTime && noPulses && in.timeDiv10ns == 250) {
            const std::optional<double> p =
                in.spectralPeak ? in.spectralPeak(channel) : std::nullopt;
            if (p && known) text = muunna(100, rate.rate * *p / 4096) + rateUnit;
        } else if (both) {
            text = muunna(100, rate.rate / (P + Q)) + rateUnit;
        }
        col[r::kFrequency] = text;
    }
    return col;
}

std::array<WaveColumn, 2> WaveformMeasurer::measure(const MeasureInputs& in) {
    namespace r = wave_row;
    std::array<WaveColumn, 2> cols;
    // Without a frame both columns come back with nothing measured.
    if (in.frame == nullptr) return cols;
    cols[0] = measureChannel(in, 1);
    cols[1] = measureChannel(in, 2);

    // The search runs once for both columns, as CH2's phase is CH1's with the sign reversed.
    // Selecting either channel is enough to start it.
    if (in.rows[r::kPhase] && (in.ch1.selected || in.ch2.selected)) {
        const PhaseResult phase = calculatePhase(in.phaseFrame ? *in.phaseFrame : *in.frame);
        const auto text = [&phase](double sign) {
            return phase.measured ? fixed(sign * phase.degrees, 1) + " deg"
                                  : std::string(kCannotMeasure);
        };
        cols[0][r::kPhase] = text(1);
        cols[1][r::kPhase] = text(-1);
    }
    // Levels that depend on the ground no longer fit a trace moved after it stopped.
    for (int c = 0; c < 2; ++c) {
        const ChannelInputs& ch = c == 0 ? in.ch1 : in.ch2;
        // AC RMS, amplitude, widths and times do not refer to the ground, so these rows survive
        // the shift.
        if (ch.frozenShift != 0)
            for (int row : {r::kMean, r::kMax, r::kMin, r::kHigh, r::kLow, r::kAcDcRms, r::kAcDcDbv,
                            r::kAcDcDbm})
                cols[static_cast<size_t>(c)][static_cast<size_t>(row)].clear();
        // Row 0 is kept for a channel that is not selected. Clearing comes last so that it also
        // removes a phase written above.
        if (!ch.selected)
            for (int row = 1; row < r::kRows; ++row)
                cols[static_cast<size_t>(c)][static_cast<size_t>(row)].clear();
    }
    return cols;
}

MeasureInputs measureInputsFrom(const ScopeState& state, const ModelProfile& model,
                                const CaptureFrame& frame, const CaptureFrame& phaseFrame) {
    MeasureInputs in;
    // The model and both frames are kept by address, so they must outlive the returned inputs. The
    // row selection and the spectral peak callback are not filled in here.
    in.model = &model;
    const auto& panel = state.panel;
    const auto& ch = state.channels;
    const auto& d = state.display;
    // CH1's loaded ground decides for both channels whether the loaded or the live ground levels
    // apply.
    const bool loaded = panel.LoadedCh1Ground != AcquisitionPanelState::kNoLoadedGround;
    in.frame = &frame;
    in.phaseFrame = &phaseFrame;
    // The values are matched by position, so a reordered ChannelInputs needs the same change in
    // both lists.
    in.ch1 = {panel.Ch1VoltsDivCode,
              ch.Ch1ProbeFactor,
              loaded ? panel.LoadedCh1Ground : ch.Ch1GroundLevel,
              d.Ch1RiseFallThreshold,
              d.Ch1WidthThreshold,
              panel.Ch1FrozenShift,
              true};
    in.ch2 = {panel.Ch2VoltsDivCode,
              ch.Ch2ProbeFactor,
              loaded ? panel.LoadedCh2Ground : ch.Ch2GroundLevel,
              d.Ch2RiseFallThreshold,
              d.Ch2WidthThreshold,
              panel.Ch2FrozenShift,
              true};
    in.timeBaseCode = panel.TimeBaseCode;
    in.timeDiv10ns = panel.TimeDiv10ns;
    // A time base value of 1 implies equivalent time even when the mode flag is off.
    in.equivalentTime = panel.EquivalentTimeMode != 0 || panel.TimeDiv10ns == 1;
    in.demo = state.flags.DemoMode != 0;
    return in;
}

// ---------------------------------------------------------------------------------------

RmsReadout rmsReadout(const CaptureFrame& frame, const RmsInputs& in) {
    RmsReadout out;
    std::array<int32_t, kChannelSamples> m{};
    // Without math, CH1 is measured whenever it is on, and CH2 otherwise.
    uint8_t code = in.ch1On ? in.ch1VoltsDivCode : in.ch2VoltsDivCode;
    double probe = in.ch1On ? in.ch1ProbeFactor : in.ch2ProbeFactor;
    const auto ch1 = [&frame](int i) { return sampleAt(frame, kCh1Offset + i); };
    const auto ch2 = [&frame](int i) { return sampleAt(frame, kCh2Offset + i); };
    bool ch1Measured = in.ch1On;
    if (in.mathSumOrDiff) {
        out.ch1MvPerDiv = millivoltsPerDiv(measuredModel(in.model), in.ch1VoltsDivCode);
        out.ch2MvPerDiv = millivoltsPerDiv(measuredModel(in.model), in.ch2VoltsDivCode);
        out.mathScaleRatio =
            std::min(out.ch1MvPerDiv, out.ch2MvPerDiv) / std::max(out.ch1MvPerDiv, out.ch2MvPerDiv);
        const bool ch1Larger = out.ch1MvPerDiv > out.ch2MvPerDiv;
        // The result is in counts of the channel with more millivolts per division, so the scale
        // and the probe factor both have to come from that channel.
        code = ch1Larger ? in.ch1VoltsDivCode : in.ch2VoltsDivCode;
        probe = ch1Larger ? in.ch1ProbeFactor : in.ch2ProbeFactor;
        const double ratio = out.mathScaleRatio;
        const auto scaled = [ratio](int s) {
            return static_cast<int32_t>(roundHalfEven(s * ratio));
        };
        for (int i = 0; i < kChannelSamples; ++i) {
            if (in.mathSum)
                m[static_cast<size_t>(i)] =
                    ch1Larger ? ch1(i) + scaled(ch2(i)) : ch2(i) + scaled(ch1(i));
            else
                m[static_cast<size_t>(i)] =
                    ch1Larger ? ch1(i) - scaled(ch2(i)) : scaled(ch1(i)) - ch2(i);
        }
    } else {
        for (int i = 0; i < kChannelSamples; ++i)
            m[static_cast<size_t>(i)] = in.ch1On ? ch1(i) : ch2(i);
    }
    const ReadoutScale scale = readoutScale(measuredModel(in.model), code);
    const double K = scale.voltsPerDiv * probe;

    int64_t total = 0;
    for (int32_t v : m) total += v;
    const int64_t mean = total / kChannelSamples;  // toward zero
    double squares = 0;
    // The spread is taken around the mean, so this is the AC part only.
    for (int32_t v : m) squares += static_cast<double>(v - mean) * static_cast<double>(v - mean);
    out.rmsCounts = std::sqrt(squares / kChannelSamples);
    out.rmsValue = out.rmsCounts * K / 32;
    out.meanValue = static_cast<double>(mean) * K / 32;
    out.traceLevel = static_cast<int32_t>(mean);

    const auto clippedIn = [&frame](int base) {
        // The stored values are tested unclamped, over 4000 samples that leave out both ends of
        // the record. One sample on or beyond a rail is enough.
        for (int i = 10; i <= 4009; ++i) {
            const int32_t s = frame[static_cast<size_t>(base + i)];
            if (s <= 0 || s >= 255) return true;
        }
        return false;
    };
    // For math both inputs are checked, because the combined value can look ordinary while one of
    // the inputs is cut off.
    if (in.mathSumOrDiff)
        out.clipped = clippedIn(kCh1Offset) || clippedIn(kCh2Offset);
    else
        out.clipped = clippedIn(ch1Measured ? kCh1Offset : kCh2Offset);

    std::string rmsNumber = fixed(out.rmsValue, 2);
    std::string dbm(kNoRms);
    if (out.rmsValue > 0)
        dbm = fixed(20 * std::log10(out.rmsValue / (scale.unit == "mV" ? 774.59 : 0.77459)), 1);
    // Clipping blanks only the texts; the numeric fields keep their computed values, so callers
    // that use them must look at the clipped flag.
    if (out.clipped) rmsNumber = dbm = std::string(kNoRms);
    out.rmsText = "Vrms: " + rmsNumber + std::string(scale.unit);
    out.dbmText = dbm + "dBm";
    return out;
}

std::string_view spanLabel(int32_t timeDiv10ns) {
    // Most labels equal 6000000000 Hz divided by the value, such as 60Hz for 100000000. The
    // entries for 500 and 250 differ, at 12.5MHz and 25MHz, so the table cannot be replaced by
    // that division. A value without an entry gives an empty label.
    switch (timeDiv10ns) {
        case 100000000:
            return "60Hz";
        case 50000000:
            return "120Hz";
        case 20000000:
            return "300Hz";
        case 10000000:
            return "600Hz";
        case 5000000:
            return "1.2kHz";
        case 2000000:
            return "3kHz";
        case 1000000:
            return "6kHz";
        case 500000:
            return "12kHz";
        case 200000:
            return "30kHz";
        case 100000:
            return "60kHz";
        case 50000:
            return "120kHz";
        case 20000:
            return "0.3MHz";
        case 10000:
            return "0.6MHz";
        case 5000:
            return "1.2MHz";
        case 2000:
            return "3MHz";
        case 1000:
            return "6MHz";
        case 500:
            return "12.5MHz";
        case 250:
            return "25MHz";
        default:
            return "";
    }
}

}  // namespace vaskoria
