/*
 * Sample values of one or both channels become lists of pixel points here, each list restarted
 * from zero points. The plain, math and spectrum drawings read the frame directly and leave the
 * builder unchanged, while the three interpolated drawings first fill work arrays that they share,
 * so two of them must not run at once on one builder. Column count and origin have to be set
 * before a trace is built, because trimming and finishing compare y with the rails derived from
 * the origin. finish belongs last, since it moves points off those rails.
 */
#include "display/core/trace_builder.h"

#include <algorithm>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

// Loops run while x < X0 + columns (651, or 951 on the big screen). The spectrum trace has
// two-pixel columns across the graticule pixels, never onto the frame.

double mvPerDiv(uint8_t code) {
    // Every entry, the default included, is positive, so mathScaleFor can divide by the larger of
    // two results without a zero check.
    switch (code) {
        case 1:
            return 2000;
        case 27:
            return 1000;
        case 11:
            return 500;
        case 29:
            return 200;
        case 13:
            return 100;
        case 30:
            return 50;
        case 14:
            return 20;
        case 22:
            return 10;
        case 6:
            return 5;
        default:
            return 1000;
    }
}

int clampSample(int v) {
    return std::clamp(v, 0, 255);
}

int roundToInt(double v) {
    return static_cast<int>(roundHalfEven(v));
}

// The horizontal step after a point of the sum, difference and plain traces: a full step,
// or a half step that puts one interpolated point between two samples' positions.
void advance(const HorizontalView& view, bool dotJoin, int& x, double& h) {
    // A step of one pixel must not be halved: 1 / 2 is 0 in integers, which would leave x standing
    // still while h moves on. With a zoom step of 2 and 5.0 samples a step, the half step is 1
    // pixel and 2.5 samples.
    if (view.zoomStep <= 1 || (view.sampleStepPx <= 1.001 && dotJoin)) {
        x += view.zoomStep;
        h += view.sampleStepPx;
    } else {
        x += view.zoomStep / 2;
        h += view.sampleStepPx / 2;
    }
}

}  // namespace

MathScale mathScaleFor(uint8_t ch1VoltsDivCode, uint8_t ch2VoltsDivCode) {
    MathScale s;
    s.ch1MvPerDiv = mvPerDiv(ch1VoltsDivCode);
    s.ch2MvPerDiv = mvPerDiv(ch2VoltsDivCode);
    // The ratio lies above 0 and at most 1, so scaling only ever shrinks the more sensitive
    // channel's counts. 500 and 2000 mV/div give 0.25.
    s.ratio = std::min(s.ch1MvPerDiv, s.ch2MvPerDiv) / std::max(s.ch1MvPerDiv, s.ch2MvPerDiv);
    return s;
}

TraceBuilder::TraceBuilder()
    : padded_(kChannelSamples + kBigWorkHoldPad, 0),
      InterpWork(kInterpWorkSize, 0),
      InterpSlots(kInterpSlotsSize, 0) {}

void TraceBuilder::setColumns(int columns) {
    // Only two widths exist: a count of 652 already selects 951, and 651 or less selects 651. The
    // fixed array sizes depend on no other width getting in.
    columns_ = columns > kTraceColumns ? kBigTraceColumns : kTraceColumns;
}

int TraceBuilder::holdPad() const {
    return columns_ == kTraceColumns ? kWorkHoldPad : kBigWorkHoldPad;
}

int TraceBuilder::channelSample(std::span<const int32_t> frame, int base, int index) const {
    // index is relative to the channel; the last sample stands for anything beyond it.
    index = std::clamp(index, 0, kChannelSamples - 1);
    // Clamping the index keeps a read inside its own channel; the size test covers a frame too
    // short to hold it, which reads as 0.
    const size_t at = static_cast<size_t>(base + index);
    return at < frame.size() ? frame[at] : 0;
}

int TraceBuilder::interpolate(std::span<const int32_t> frame, int base, int g, double f,
                              bool mirror) const {
    int s0 = channelSample(frame, base, g);
    int s1 = channelSample(frame, base, g + 1);
    if (mirror) {
        // Mirroring happens before the blend, so the rounding is applied once, to the mirrored
        // value.
        s0 = 255 - s0;
        s1 = 255 - s1;
    }
    // f is the distance past sample g. Samples 100 and 110 with f = 0.25 give 0.25 * 110 + 0.75 *
    // 100 = 102.5 before rounding.
    return roundToInt(f * s1 + (1.0 - f) * s0);
}

void TraceBuilder::addPoint(TracePoints& out, int x, int y) const {
    // Points beyond the array's capacity are dropped silently and the count stays at the limit, so
    // valid() never spans past the array.
    if (out.count >= kMaxTracePoints) return;
    out.points[static_cast<size_t>(out.count++)] = {x, y};
}

void TraceBuilder::plain(std::span<const int32_t> frame, int base, const HorizontalView& view,
                         bool dotJoin, TracePoints& out) const {
    out.count = 0;
    const int end = kChannelSamples;  // relative to the channel
    double h = view.viewStartSample;
    int g = view.viewStartSample;
    int x = origin_.x0;
    // Ending two samples early keeps both samples of each blend inside the record, without leaning
    // on the clamp in channelSample.
    while (g < end - 2 && x < origin_.x0 + columns_) {
        const double f = h - g;
        addPoint(out, x, origin_.yOf(interpolate(frame, base, g, f)));
        advance(view, dotJoin, x, h);
        // g is taken afresh from h at each step rather than advanced on its own, so the fraction h
        // - g stays below 1 and no drift builds up between them.
        g = static_cast<int>(truncateTowardZero(h));
    }
}

void TraceBuilder::math(std::span<const int32_t> frame, MathTraceKind kind, const MathScale& scale,
                        const HorizontalView& view, bool dotJoin, bool invertX, bool invertY,
                        TracePoints& out) const {
    out.count = 0;
    const int end = kChannelSamples;
    double h = view.viewStartSample;
    int g = view.viewStartSample;
    int x = origin_.x0;
    while (g < end && x < origin_.x0 + columns_) {
        const double f = h - g;
        if (kind == MathTraceKind::XY) {
            // The offset 198 puts the mid count 127 at x0 + 325, the middle one of 651 columns.
            // CH2 drives the horizontal position and CH1 the vertical one.
            const int px = origin_.x0 + 198 + interpolate(frame, kCh2Base, g, f, invertX);
            const int ch1 = interpolate(frame, kCh1Base, g, f);
            const int py = invertY ? origin_.y0 + ch1 : origin_.yOf(ch1);
            addPoint(out, px, py);
            // In XY drawing x is no pixel position, only a budget: it ends the loop after as many
            // steps as the same view would need across the graticule.
            x += view.zoomStep;
            h += view.sampleStepPx;
        } else {
            // Both channels are taken relative to the mid count 127, so the scaling acts on the
            // deflection and not on the offset, which is added back once at the end.
            const int c1 = interpolate(frame, kCh1Base, g, f) - 127;
            const int c2 = interpolate(frame, kCh2Base, g, f) - 127;
            // The channel with more millivolts per division keeps its counts and the other is
            // scaled to match. With CH1 at 1000, CH2 at 500 and deflections of 20 and 40, the sum
            // is 20 + 40 * 0.5 + 127 = 167. Equal settings take the second form with a ratio of 1.
            const bool ch1Larger = scale.ch1MvPerDiv > scale.ch2MvPerDiv;
            int v = 0;
            if (kind == MathTraceKind::Sum) {
                v = ch1Larger ? c1 + roundToInt(c2 * scale.ratio) + 127
                              : c2 + roundToInt(c1 * scale.ratio) + 127;
            } else {
                // The sign order is CH1 minus CH2 in both forms; only the scaled operand changes.
                v = ch1Larger ? c1 - roundToInt(c2 * scale.ratio) + 127
                              : roundToInt(c1 * scale.ratio) - c2 + 127;
            }
            // Two large deflections can add up beyond the sample range, so the result is held at
            // the rails.
            addPoint(out, x, origin_.yOf(clampSample(v)));
            advance(view, dotJoin, x, h);
        }
        g = static_cast<int>(truncateTowardZero(h));
    }
}

void TraceBuilder::spectrum(std::span<const int32_t> frame, int base, int drawSampleCount,
                            int viewStartSample, int fftZoomStep, TracePoints& out) const {
    out.count = 0;
    if (fftZoomStep < 1) return;
    const int end = std::min(drawSampleCount, kChannelSamples);
    int g = viewStartSample;
    int x = origin_.x0;
    // The loop stops one column early because each pass also writes x + 1.
    while (g + fftZoomStep < end && x < origin_.x0 + columns_ - 1) {
        int v = 0;
        // Neighbouring groups share their boundary value, since both ends are included: a step of
        // 4 covers 0..4 and then 4..8. A peak on a boundary therefore shows in both columns.
        for (int k = g; k <= g + fftZoomStep; ++k) v = std::max(v, channelSample(frame, base, k));
        v = std::min(v, 255);
        addPoint(out, x, origin_.yOf(v));
        addPoint(out, x + 1, origin_.yOf(v));
        x += 2;
        g += fftZoomStep;
    }
}

void TraceBuilder::padChannel(std::span<const int32_t> frame, int base) {
    for (size_t s = 0; s < padded_.size(); ++s)
        padded_[s] = channelSample(frame, base, static_cast<int>(s));
}

namespace {

// Spreads `count` values over the slots, each value filling three slots and the next one
// starting two or three slots on, alternately; the walk ends where the slots reach `limit`.
template <typename Value>
void spreadTwoThree(std::vector<int32_t>& slots, int count, int limit, Value value) {
    std::fill(slots.begin(), slots.end(), 0);
    int q = 0;
    bool stepTwo = true;
    // Each value overwrites the last slot of the one before when the step was two. Four values a,
    // b, c, d end up as a in slots 1-2, b in 3-5, c in 6-7 and d in 8-10, so four values take
    // exactly ten slots. Slot 0 stays 0.
    for (int i = 0; i < count && q < limit && q + 3 < static_cast<int>(slots.size()); ++i) {
        const int32_t v = value(i);
        slots[static_cast<size_t>(q + 1)] = v;
        slots[static_cast<size_t>(q + 2)] = v;
        slots[static_cast<size_t>(q + 3)] = v;
        q += stepTwo ? 2 : 3;
        stepTwo = !stepTwo;
    }
}

}  // namespace

int TraceBuilder::countInterpolated(int r, int a, int limit, int samples, int offset,
                                    int interpolationMode) const {
    // Ten pixels a sample: the wider graticule needs 30 more samples before it is full.
    limit += (columns_ - kTraceColumns) / 10;
    if (r > limit * a) return columns_;
    // With a = 1, 60 samples left, an offset of 50 and mode 0, the count is 600 - 50 = 550. The
    // margin keeps the averaging windows off the zero slots that follow the last sample.
    return std::clamp(samples * 10 / a - 10 * interpolationMode - offset, 0, columns_);
}

void TraceBuilder::sineInterpolated(std::span<const int32_t> frame, int base, int a,
                                    int viewStartSample, int interpolationMode, TracePoints& out) {
    out.count = 0;
    // InterpSlots is sized for a step of at most 2, so the clamp also bounds every slot index
    // below.
    a = std::clamp(a, 1, 2);
    const int vss = std::clamp(viewStartSample, 1, kLastViewStartSample);
    padChannel(frame, base);

    // Hold every sample four times; the rails are pushed out so that a clipped input
    // filters onto the rail rather than inside it.
    std::fill(InterpWork.begin(), InterpWork.begin() + 101, padded_[0]);
    const int lastHeld = vss + holdPad() - 1;
    for (int s = 0; s <= lastHeld; ++s) {
        int w = padded_[static_cast<size_t>(s)];
        if (w == 255) w = 258;
        if (w == 0) w = -3;
        int32_t* slot = &InterpWork[static_cast<size_t>(47 + 4 * s)];
        slot[0] = slot[1] = slot[2] = slot[3] = w;
    }

    // Filter in place: each output's window starts one entry above it, so only unfiltered
    // entries are read.
    for (int m = 0; m < columns_; ++m) {
        // The window starts at i + 1, which puts its middle tap on entry i + 48. For m = 0 that is
        // the second of the four entries holding sample vss, as sample s starts at 47 + 4 * s.
        const int i = 4 * vss + m;
        const int32_t* window = &InterpWork[static_cast<size_t>(i + 1)];
        int sum = 0;
        for (int j = 0; j < kSineKernelTaps; ++j)
            sum += window[j] * SineKernel[static_cast<size_t>(j)];
        // The rails need this clamp: a long run of 255 was held as 258, filters to 258 and comes
        // back as 255.
        InterpWork[static_cast<size_t>(i)] = clampSample(sum / kSineKernelSum);
    }

    // Four filtered entries over ten slots.
    const int end = kChannelSamples;
    spreadTwoThree(InterpSlots, std::min(4 * (end - vss), columns_), slotLimit(a),
                   [&](int i) { return InterpWork[static_cast<size_t>(4 * vss + i)]; });

    for (int n = 0; n < columns_; ++n) {
        const size_t k = static_cast<size_t>(n * a);
        const int v = (InterpSlots[4 + k] + InterpSlots[5 + k] + InterpSlots[6 + k]) / 3;
        out.points[static_cast<size_t>(n)] = {origin_.x0 + n, origin_.yOf(v)};
    }
    const int r = end - vss;
    out.count = countInterpolated(r, a, 71, r - 5, 30, interpolationMode);
}

void TraceBuilder::linearInterpolated(std::span<const int32_t> frame, int base, int a,
                                      int viewStartSample, int interpolationMode,
                                      bool logicAnalyzer, TracePoints& out) {
    out.count = 0;
    a = std::clamp(a, 1, 2);
    const int vss = std::clamp(viewStartSample, 1, kLastViewStartSample);
    std::fill(InterpSlots.begin(), InterpSlots.end(), 0);
    const int end = kChannelSamples;
    int q = 0;
    for (int j = vss; j < end && q < slotLimit(a); ++j) {
        const int32_t v = channelSample(frame, base, j);
        // Slot 0 is skipped here too, so sample vss fills slots 1..10 and the next one 11..20.
        std::fill_n(InterpSlots.begin() + q + 1, 10, v);
        q += 10;
    }
    for (int n = 0; n < columns_; ++n) {
        const size_t k = static_cast<size_t>(n * a);
        int sum = 0;
        for (size_t i = 3; i <= 12; ++i) sum += InterpSlots[i + k];
        // This is the truncated mean of ten slots. At column 0 the window holds eight slots of the
        // first sample and two of the next: 100 and 110 give 1020 / 10 = 102.
        const int v = 64 * sum / 640;
        out.points[static_cast<size_t>(n)] = {origin_.x0 + n, origin_.yOf(v)};
    }
    const int r = end - vss;
    int count = countInterpolated(r, a, 70, r, 50, interpolationMode);
    const int bottom = origin_.y0 + 255;
    const int last = columns_ - 1;
    if (logicAnalyzer && out.points[static_cast<size_t>(last)].y == bottom) {
        count -= 3;
        // With all 651 columns valid and the last 20 on the bottom rail, the count becomes 651 - 3
        // - 20 - 1 = 627. An entirely idle trace would go below zero, which the final clamp turns
        // into an empty list.
        for (int k = last; k >= 0 && out.points[static_cast<size_t>(k)].y >= bottom; --k) --count;
        count -= 1;
    }
    out.count = std::clamp(count, 0, columns_);
}

void TraceBuilder::smoothed(std::span<const int32_t> frame, int base, int a, int viewStartSample,
                            TracePoints& out) {
    out.count = 0;
    // The step has no upper bound here, unlike in the other two interpolated drawings, so the
    // column loop checks the slot index itself.
    a = std::max(a, 1);
    const int vss = std::clamp(viewStartSample, 1, kLastViewStartSample);
    const int end = kChannelSamples;
    // Walks the channel's own samples only: the record's last sample ends the walk.
    spreadTwoThree(InterpSlots, end - vss, slotLimit(a),
                   [&](int i) { return channelSample(frame, base, vss + i); });
    for (int n = 0; n < columns_; ++n) {
        const size_t k = static_cast<size_t>(n * a);
        if (5 + k >= InterpSlots.size()) break;
        const int v =
            roundToInt((InterpSlots[3 + k] + 2 * InterpSlots[4 + k] + InterpSlots[5 + k]) / 4.0);
        out.points[static_cast<size_t>(n)] = {origin_.x0 + n, origin_.yOf(v)};
    }
    const int r = end - vss;
    // 2.5 pixels a sample: the wider graticule needs 120 more samples before it is full.
    const int full = 265 + (columns_ - kTraceColumns) * 2 / 5;
    out.count = r > full * a ? columns_ : std::clamp(roundToInt(2.0 * r / a), 0, columns_);
}

void TraceBuilder::trimLogicTail(TracePoints& points) const {
    const int bottom = origin_.y0 + 255;
    if (points.count <= 0) return;
    if (logicTailTrim_ == LogicTailTrim::OnlyFromBottom &&
        points.points[static_cast<size_t>(points.count - 1)].y != bottom)
        return;
    // At least one point goes even when the last one is off the rail, and the loop ends only after
    // removing a point above the rail. With the rail at 275, a tail of 100, 275, 275 is dropped
    // whole.
    TracePoint dropped;
    do {
        dropped = points.points[static_cast<size_t>(--points.count)];
    } while (dropped.y >= bottom && points.count > 0);
}

void TraceBuilder::finish(TracePoints& points, const TraceFinish& finish) const {
    const int top = origin_.y0;
    const int bottom = origin_.y0 + 255;
    for (int i = 0; i < points.count; ++i) {
        TracePoint& p = points.points[static_cast<size_t>(i)];
        // The order of the three corrections matters. The shift clamps onto the rails, the mirror
        // then swaps them, and only after that are rail points moved, because bottom + 2 and top -
        // 1 lie outside the range the mirror maps onto itself. Inversion also means a second call
        // would flip the trace back.
        if (finish.applyFrozenShift) p.y = std::clamp(p.y - 2 * finish.frozenShift, top, bottom);
        if (finish.inverted) p.y = 2 * top + 255 - p.y;
        if (p.y == bottom)
            p.y = bottom + 2;
        else if (p.y == top)
            p.y = top - 1;
    }
}

}  // namespace vaskoria
