/*
 * Paints the recorder's screen image from a model its owner fills, and turns mouse drags into
 * marker positions and read-out texts. Free functions work out the read-outs and trace points from
 * plain values; the class feeds them from its model and geometry and draws the results on the
 * canvas. Traces, ground digits and marker lines are toggles, and the members that remember what
 * was drawn decide whether a call puts them on or takes them off. putsataanko rebuilds a dirty
 * image as far as grid, digits, markers and texts; piirrot then adds the traces and the note.
 * After a change of pens, the rebuild has to come before any further toggling.
 */
#include "recorder/render/recorder_screen.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vaskoria::recorder {

namespace {

// The fine ticks of one 64-pixel group: pairs 6 pixels apart, pairs 13 apart, one less after
// every fifth pair.
constexpr std::array<int, 10> kTickOffsets = {0, 6, 13, 19, 26, 32, 39, 45, 52, 58};
constexpr int kNoteLineHeight = 13;
// Far enough left that the tests against the grid's left edge count the marker as out of view.
constexpr int kHiddenMarkerX = -600;

constexpr Color kBlankKey = 0xFFFFFE;  // never the colour of a fresh blank picture

QString twoDecimals(double v) {
    return QString::number(v, 'f', 2);
}

}  // namespace

// right and bottom are the exclusive ends of the marker lines, taken from the profile by
// themselves; they are not computed from the grid's size.
RecorderGeometry RecorderGeometry::of(const RecorderScreenProfile& profile) {
    RecorderGeometry g;
    g.left = profile.originX;
    g.top = profile.originY;
    g.right = profile.markerRight;
    g.bottom = profile.markerBottom;
    g.textY = profile.bottomTextY;
    g.gridWidth = profile.gridWidth();
    g.gridHeight = profile.gridHeight();
    return g;
}

RecorderPens RecorderPens::from(const RecorderColours& c, bool brightGrid) {
    return from(c, derivedPens(c), brightGrid);
}

// Derived and fixed pens both pass through here, so each is cut to the colour bits in one place.
RecorderPens RecorderPens::from(const RecorderColours& c, const ScreenPenSet& pens,
                                bool brightGrid) {
    RecorderPens p;
    for (size_t i = 0; i < p.channel.size(); ++i) p.channel[i] = pens.channel[i] & kColorMask;
    p.marker = pens.timeMarker & kColorMask;
    p.darkGrid = c.darkGrid & kColorMask;
    p.brightGrid = c.brightGrid & kColorMask;
    p.grid = brightGrid ? p.brightGrid : p.darkGrid;
    return p;
}

// Turns the pixel distance of the time markers into time at 32 pixels a division. With "1s", left
// 16 and markers at 32 and 96, 64 / 32 gives "dt: 2.00s". A marker left of the grid counts as
// lying on its left edge, and the text then starts with "t: ".
QString timeReadout(const QString& timeDivText, int marker1X, int marker2X, int left, int timeValue,
                    int recordedTimeValue, int scrollOffset, int64_t nextRow, bool absoluteMode,
                    int pageSamples) {
    const int n = static_cast<int>(timeDivText.size());
    // The unit is cut from the end of the text: two letters when an m stands before the last one,
    // as in "500ms", otherwise one, as in "1s". Anything after the unit would break this, so the
    // profile's suffix is added only when the text is drawn.
    const int unitLength = n >= 2 && timeDivText[n - 2] == QLatin1Char('m') ? 2 : 1;
    const QString unit = timeDivText.right(unitLength);
    double number = timeDivText.left(std::max(0, n - unitLength)).toDouble();
    const int x1 = std::max(marker1X, left);
    const int x2 = std::max(marker2X, left);
    double t = number * std::abs(x1 - x2) / 32.0;
    // At 1 s/div and faster a division of the record holds 100 samples of 10 ms.
    if (timeValue == 500) number = unit == QStringLiteral("ms") ? 1000 : 1;
    // In absolute mode the left edge stands for a moment in the recording, so the time scrolled
    // past is added. With "1s", both time values 500, scroll offset 0, a page of 2000 and next row
    // 2500, that is 500 / 100 = 5 seconds. A time value of 0 skips the step, as it is the divisor.
    if ((x1 == left || x2 == left) && absoluteMode && timeValue != 0)
        t += static_cast<double>(recordedTimeValue) / timeValue * number *
             static_cast<double>(scrollOffset + nextRow - pageSamples) / 100.0;
    // The positions as passed in are tested here, since after the clamping above neither can be
    // less than left.
    const bool absolute = marker1X < left || marker2X < left;
    return (absolute ? QStringLiteral("t: ") : QStringLiteral("dt: ")) + twoDecimals(t) + unit;
}

// Levels are measured upwards from the channel's ground line, 32 pixels to a division. At 1 V per
// division, top 20 and ground 127, markers at y 83 and 147 lie 64 and 0 pixels above ground, which
// gives "dV: 2.00V  (2.00) (0.00)".
QString voltReadout(double voltsPerDiv, const QString& unit, int marker1Y, int marker2Y, int top,
                    int ground) {
    const int y1 = std::max(marker1Y, top);
    const int y2 = std::max(marker2Y, top);
    const double dv = voltsPerDiv * std::abs(y1 - y2) / 32.0;
    const double v1 = voltsPerDiv * (ground + top - y1) / 32.0;
    const double v2 = voltsPerDiv * (ground + top - y2) / 32.0;
    return QStringLiteral("dV: ") + twoDecimals(dv) + unit + QStringLiteral("  (") +
           twoDecimals(v1) + QStringLiteral(") (") + twoDecimals(v2) + QStringLiteral(")");
}

// Walks the grid in steps of two pixels while f advances through the entries by xScale, cut to a
// whole index. At 6.25 the first points take entries 0, 6, 12, 18 and 25. The trace stops at the
// grid's right edge or at the end of the record, whichever comes first.
std::vector<TracePoint> storedTrace(std::span<const uint8_t> entries, int traceEnd, double xScale,
                                    int scrollOffset, int shift, bool stopped,
                                    const RecorderGeometry& g) {
    std::vector<TracePoint> points;
    // Bounds the index by the entries really present, so a traceEnd beyond the span cannot read
    // past it.
    const int end = std::clamp(traceEnd, 0, static_cast<int>(entries.size()));
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // scales.
    if (!(xScale > 0)) return points;
    double f = std::max(0, scrollOffset);
    for (int x = g.left; static_cast<int>(f) < end && x < g.left + g.gridWidth + 1;
         x += kRecPointStep, f += xScale) {
        int y = g.top + entries[static_cast<size_t>(f)];
        // A slider step lifts the trace two pixels: with top 20, entry 100 and shift 10, y goes
        // from 120 to 100. The clamp flattens the trace at the grid's edge when it is moved too
        // far.
        if (stopped) y = std::clamp(y - 2 * shift, g.top, g.top + 255);
        points.push_back({x, y});
    }
    return points;
}

QString ScopeRecorderDrawing::voltReadout(const RecorderScreen& screen, int channel) const {
    const auto& view = screen.model().channel(channel);
    const QString text =
        recorder::voltReadout(view.voltsPerDiv, view.unit, screen.voltMarkerY(0),
                              screen.voltMarkerY(1), screen.geometry().top, view.ground);
    // Without the levels: "dV: " and the difference alone.
    if (!screen.profile().voltReadoutLevels) return text.left(text.indexOf(QStringLiteral("  (")));
    return text.left(50);
}

const ScopeRecorderDrawing& scopeRecorderDrawing() {
    // Built on the first call and kept until the program ends, so screens can hold a reference to
    // it.
    static const ScopeRecorderDrawing drawing;
    return drawing;
}

// The screen keeps references to the profile and the drawing, so both must outlive it. DoGrid at
// the end already calls the drawing's virtual methods with this screen, which is why pens, markers
// and note are set before it.
RecorderScreen::RecorderScreen(const RecorderScreenProfile& profile,
                               const RecorderScreenDrawing& drawing)
    : profile_(profile),
      drawing_(drawing),
      canvas_(profile.imageWidth, profile.imageHeight),
      g_(RecorderGeometry::of(profile)),
      colours_(profile.colours) {
    canvas_.setFontPixelSize(profile.fontPixels());
    model_.traceEnd = profile.pageSamples;
    model_.nextRow = profile.pageSamples;
    defaultPens_ = profile.fixedDefaultPens;
    pens_ = defaultPens_ ? RecorderPens::from(colours_, profile.defaultPens, brightGrid_)
                         : RecorderPens::from(colours_, brightGrid_);
    timeMarkerX_ = {g_.left + 16, g_.left + g_.gridWidth - 16};
    voltMarkerY_ = {g_.top + 16, g_.top + g_.gridHeight - 16};
    note_.x = g_.left;
    note_.y = g_.top;
    overlay_ = canvas_.image();
    DoGrid();
}

void RecorderScreen::setColours(const RecorderColours& colours, bool defaultPens) {
    colours_ = colours;
    // Fixed pens can only be chosen when the profile has them; otherwise the request is dropped
    // and the pens are derived.
    defaultPens_ = defaultPens && profile_.fixedDefaultPens;
    setBrightGrid(brightGrid_);
}

// Works out all pens again, not just the grid's, and setColours relies on that. What is on the
// image was drawn with the old pens and would not cancel out with the new ones, hence the dirty
// mark.
void RecorderScreen::setBrightGrid(bool bright) {
    brightGrid_ = bright;
    pens_ = defaultPens_ ? RecorderPens::from(colours_, profile_.defaultPens, brightGrid_)
                         : RecorderPens::from(colours_, brightGrid_);
    dirty_ = true;
}

// An out-of-range number gives the nearest channel's colour instead of reading outside the array.
Color RecorderScreen::channelColour(int channel) const {
    return colours_.channel[size_t(std::clamp(channel, 1, kMaxScreenChannels) - 1)];
}

Color RecorderScreen::channelPen(int channel) const {
    return pens_.channel[size_t(std::clamp(channel, 1, kMaxScreenChannels) - 1)];
}

int RecorderScreen::firstChannelOn() const {
    for (int c = 1; c <= profile_.channels; ++c)
        if (model_.channel(c).on) return c;
    return 1;
}

// --- Clear, grid, traces -------------------------------------------------------------------

void RecorderScreen::putsataanko() {
    if (!dirty_) return;
    DoGrid();
    drawnTrace_ = {};
    dirty_ = false;
}

// Draws the empty screen from nothing. It leaves the dirty mark as it is; putsataanko clears that.
void RecorderScreen::DoGrid() {
    canvas_.blank();
    canvas_.floodFillBorder(0, 0, kBlankKey, colours_.background);
    // The blank picture holds no digits, lines or texts, so the record of them is reset before the
    // toggles below run. With stale values y_viivat and kursorit would take the drawings for
    // present and only forget them.
    drawnTrace_ = {};
    groundDrawnAt_ = {-1, -1, -1, -1};
    markersDrawn_ = false;
    timeMarkerText_.clear();
    voltMarkerText_.clear();
    const int l = g_.left;
    const int t = g_.top;
    const int w = g_.gridWidth;
    const int h = g_.gridHeight;
    const int d = profile_.divisionPixels;
    canvas_.setPenMode(PenMode::Copy);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(pens_.grid);
    for (int i = 0; i <= profile_.divisionsDown; ++i)
        canvas_.line(l, t + d * i, l + w + 1, t + d * i);
    for (int k = 0; k <= profile_.divisionsAcross; ++k)
        canvas_.line(l + d * k, t, l + d * k, t + h + 1);
    if (profile_.fineTicks) {
        // Only whole groups of 64 pixels get ticks: a grid 640 wide has 10 groups of 10 ticks. The
        // third tick of the second group lies at l + 64 + 13.
        for (int group = 0; group < w / 64; ++group)
            for (int off : kTickOffsets) {
                const int x = l + 64 * group + off;
                canvas_.line(x, t + h / 2 - 2, x, t + h / 2 + 3);
            }
        for (int group = 0; group < h / 64; ++group)
            for (int off : kTickOffsets) {
                const int y = t + 64 * group + off;
                canvas_.line(l + 1, y, l + 4, y);
                canvas_.line(l + w - 3, y, l + w, y);
            }
    }
    // The frame takes the bright colour whichever pen the grid lines use.
    canvas_.setPenColor(colours_.brightGrid);
    const int right = l + w + profile_.frameOutset;
    const int bottom = t + h + profile_.frameOutset;
    const std::array<TracePoint, 5> frame = {
        {{l - 1, t - 1}, {l - 1, bottom}, {right, bottom}, {right, t - 1}, {l - 1, t - 1}}};
    canvas_.polyline(frame);
    y_viivat();
    kursorit();
    tekstit();
}

std::vector<TracePoint> RecorderScreen::tracePoints(int channel) const {
    const auto& m = model_;
    const auto& view = m.channel(channel);
    return storedTrace(view.entries, m.traceEnd, m.xScale, m.scrollOffset, view.shift, m.stopped,
                       g_);
}

// Drawing the same points twice in not-xor mode with the same pen restores the pixels below, in
// whatever order overlapping traces come off. The channel number is used as an index unchecked. A
// trace without points still counts as drawn.
void RecorderScreen::piirra(int channel) {
    auto& drawn = drawnTrace_[channel - 1];
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(channelPen(channel));
    if (drawn) {
        // The stored points are used, not the model's, which may have scrolled or changed scale
        // since.
        canvas_.polyline(*drawn);
        drawn.reset();
        return;
    }
    drawn = tracePoints(channel);
    canvas_.polyline(*drawn);
}

// Goes by what is on the image, not by the model's on flag, so a channel switched off in the
// meantime is taken off too.
void RecorderScreen::poisto() {
    for (int c = 1; c <= profile_.channels; ++c)
        if (drawn(c)) piirra(c);
}

// Traces already on the image are skipped, because another piirra would remove them. To show
// changed entries, call poisto first.
void RecorderScreen::piirrot() {
    for (int c = 1; c <= profile_.channels; ++c)
        if (model_.channel(c).on && !drawn(c)) piirra(c);
    drawing_.afterTraces(*this);
    if (note_.shown) drawNote();
}

void RecorderScreen::redrawAll() {
    dirty_ = true;
    putsataanko();
    piirrot();
}

// --- Ground digits ---------------------------------------------------------------------------

void RecorderScreen::drawGroundDigit(int channel, int level) {
    const int l = g_.left;
    const int y = g_.top + level;
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(channelPen(channel));
    if (channel == 1) {
        const std::array<TracePoint, 3> one = {{{l - 9, y - 2}, {l - 8, y - 3}, {l - 8, y + 4}}};
        canvas_.polyline(one);
    } else {
        const std::array<TracePoint, 7> two = {{{l - 6, y - 2},
                                                {l - 5, y - 3},
                                                {l - 4, y - 3},
                                                {l - 3, y - 2},
                                                {l - 3, y},
                                                {l - 6, y + 3},
                                                {l - 2, y + 3}}};
        canvas_.polyline(two);
    }
}

// To move a digit, call this twice: the first call removes it at its remembered level, the second
// draws it at the model's present one. A channel that is off can lose its digit but not gain one.
void RecorderScreen::groundDigit(int channel) {
    if (!drawing_.groundMarkers() || channel < 1 || channel > profile_.channels) return;
    int& at = groundDrawnAt_[size_t(channel - 1)];
    if (at >= 0) {
        drawGroundDigit(channel, at);
        at = -1;
        return;
    }
    if (!model_.channel(channel).on) return;
    // The clamp also keeps the stored level from going negative, which would mean that no digit is
    // drawn.
    at = std::clamp(model_.channel(channel).ground, 0, 255);
    drawGroundDigit(channel, at);
}

void RecorderScreen::y1_viiva() {
    groundDigit(1);
}

void RecorderScreen::y2_viiva() {
    groundDigit(2);
}

void RecorderScreen::y_viivat() {
    for (int c = 1; c <= profile_.channels; ++c) groundDigit(c);
}

// --- Texts ---------------------------------------------------------------------------------

void RecorderScreen::TulostaTeksti(const QString& text, int x, Color colour, int y) {
    canvas_.drawText(text, x, y, colour, colours_.background);
}

// Needs the very text and place that were written, so callers that change a text keep the old one.
void RecorderScreen::eraseText(const QString& text, int x, int y) {
    canvas_.drawText(text, x, y, colours_.background, colours_.background);
}

void RecorderScreen::writeBoldText(const QString& text, int x, Color colour, bool erase, int y) {
    // The bold face is wider: it is drawn and taken off in its own cells.
    const QFont font = [&] {
        QFont f = RasterCanvas::screenFont(canvas_.fontPixelSize());
        f.setBold(true);
        return f;
    }();
    const QFontMetrics metrics(font);
    // The size is at least one pixel each way, since a QImage of zero width would be null and
    // could not be painted on.
    QImage cell(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                QImage::Format_RGB32);
    cell.fill(QColor::fromRgb(toPixel(colours_.background)));
    // When erasing, the cell stays plain background and the text only sets its size.
    if (!erase) {
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(toPixel(colour)));
        painter.drawText(cell.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    for (int cy = 0; cy < cell.height(); ++cy)
        for (int cx = 0; cx < cell.width(); ++cx)
            canvas_.setPixel(x + cx, y + cy, fromPixel(cell.pixel(cx, cy)));
}

void RecorderScreen::tekstit() {
    const int l = g_.left;
    const auto& m = model_;
    const auto& places = profile_.texts;
    const int y = places.topY;
    const QString demo = QStringLiteral("DEMO");
    // DEMO is erased when off because this also runs on an image that may still show it.
    if (m.demo)
        TulostaTeksti(demo, l + places.demoX, colours_.brightGrid, y);
    else
        eraseText(demo, l + places.demoX, y);
    if (m.sampleRateShown)
        TulostaTeksti(m.sampleRateText, l + places.sampleRateX, colours_.timeMarker, y);
    TulostaTeksti(m.timeDivText + QString::fromUtf8(places.timeDivSuffix.data(),
                                                    qsizetype(places.timeDivSuffix.size())),
                  l + places.timeDivX, colours_.timeMarker, y);
    for (int c = 1; c <= profile_.channels; ++c)
        if (m.channel(c).on)
            TulostaTeksti(m.channel(c).rangeText, l + places.rangeX[size_t(c - 1)],
                          channelColour(c), y);
    drawing_.texts(*this);
    // Each read-out needs at least one of its two markers in view. In volts-and-time mode the
    // hidden first time marker therefore does not suppress the time text.
    if (markerMode_ != MarkerMode::Off) {
        if (timeMarkerX_[0] >= l || timeMarkerX_[1] >= l) kursoriaika();
        if (voltMarkerY_[0] >= g_.top || voltMarkerY_[1] >= g_.top) kursorivoltit();
    }
}

// --- Markers -------------------------------------------------------------------------------

void RecorderScreen::overlayText(const QString& text, int x, int y, Color colour) {
    if (!overlayActive_) return;
    const QFont font = RasterCanvas::screenFont(canvas_.fontPixelSize());
    QPainter painter(&overlay_);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The overlay keeps what is painted on it, so the box is cleared before the new text goes over
    // the old.
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                     QColor::fromRgb(toPixel(colours_.background)));
    painter.setPen(QColor::fromRgb(toPixel(colour)));
    painter.drawText(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Positions can be changed here while lines are on the image, because redrawAll wipes them instead
// of toggling them off. Switching the markers off leaves their positions alone.
void RecorderScreen::setMarkerMode(MarkerMode mode) {
    markerMode_ = mode;
    if (mode == MarkerMode::VoltsAndTime) timeMarkerX_[0] = kHiddenMarkerX;
    if (mode == MarkerMode::VoltsAndTimeDifference) timeMarkerX_[0] = g_.left + 16;
    redrawAll();
}

void RecorderScreen::setMarkers(int t1, int t2, int v1, int v2) {
    timeMarkerX_ = {t1, t2};
    voltMarkerY_ = {v1, v2};
    redrawAll();
}

// Draws or removes one line, with kinds 1 and 2 for time and 3 and 4 for volts. A marker left of
// or above the grid draws nothing, so both halves of a toggle agree as long as its position does
// not change between them.
void RecorderScreen::drawMarkerLine(int kind, bool dotted) {
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    if (kind >= 3) {
        const int y = voltMarkerY_[kind - 3];
        if (y < g_.top) return;
        canvas_.setPenColor(voltMarkerPen_);
        // Dotted lines use the odd offsets from the edge, 1, 3, 5 and so on; the removing pass
        // must use the same style to hit the same pixels.
        for (int x = g_.left + 1; x < g_.right; ++x)
            if (!dotted || (x - g_.left) % 2 == 1) canvas_.plot(x, y);
        return;
    }
    const int x = timeMarkerX_[kind - 1];
    if (x < g_.left) return;
    canvas_.setPenColor(pens_.marker);
    for (int y = g_.top + 1; y < g_.bottom; ++y)
        if (!dotted || (y - g_.top) % 2 == 1) canvas_.plot(x, y);
}

// The mode is only checked when putting lines on. The voltage pen is also chosen then and kept, so
// the lines come off in the same pen even if another channel has become the first one on.
void RecorderScreen::kursorit() {
    if (!markersDrawn_) {
        if (markerMode_ == MarkerMode::Off) return;
        voltMarkerPen_ = channelPen(firstChannelOn());
    }
    drawMarkerLine(3, true);
    drawMarkerLine(4, true);
    drawMarkerLine(1, true);
    drawMarkerLine(2, true);
    markersDrawn_ = !markersDrawn_;
}

void RecorderScreen::kursoriaika() {
    if (markerMode_ == MarkerMode::Off) return;
    const auto& m = model_;
    const QString text = timeReadout(m.timeDivText, timeMarkerX_[0], timeMarkerX_[1], g_.left,
                                     m.timeValue, m.recordedTimeValue, m.scrollOffset, m.nextRow,
                                     markerMode_ == MarkerMode::VoltsAndTime, profile_.pageSamples);
    const int x = g_.left + profile_.texts.timeReadoutX;
    // The old text goes first because the new one can be shorter: at 1 s a division, going from
    // 320 to 319 pixels turns "dt: 10.00s" into "dt: 9.97s".
    eraseText(timeMarkerText_, x, g_.textY);
    TulostaTeksti(text, x, colours_.timeMarker, g_.textY);
    timeMarkerText_ = text;
}

void RecorderScreen::kursorivoltit() {
    if (markerMode_ == MarkerMode::Off) return;
    const int channel = firstChannelOn();
    const QString text = drawing_.voltReadout(*this, channel);
    const int x = g_.left + profile_.texts.voltReadoutX;
    eraseText(voltMarkerText_, x, g_.textY);
    // Cleared so that nothing is left to erase next time if both markers are out of view and no
    // text is written.
    voltMarkerText_.clear();
    if (voltMarkerY_[0] >= g_.top || voltMarkerY_[1] >= g_.top) {
        TulostaTeksti(text, x, channelColour(channel), g_.textY);
        voltMarkerText_ = text;
    }
}

// Grabs the nearest marker and shows it solid while it is dragged. With time markers at 32 and 640
// and voltage markers at 36 and 260, a press at (100, 60) is 68 from the nearest time marker and
// 24 from the nearest voltage marker, so kind 3 is taken. Ties go to the time marker, and to the
// first of a pair.
void RecorderScreen::dso_down(int x, int y) {
    if (markerMode_ == MarkerMode::Off) return;
    // A pending rebuild has to happen before the dotted lines are swapped, as it resets them.
    putsataanko();
    if (!markersDrawn_) kursorit();
    const int dt1 = std::abs(x - timeMarkerX_[0]);
    const int dt2 = std::abs(x - timeMarkerX_[1]);
    const int dv1 = std::abs(y - voltMarkerY_[0]);
    const int dv2 = std::abs(y - voltMarkerY_[1]);
    const int timeKind = dt2 < dt1 ? 2 : 1;
    const int voltKind = dv2 < dv1 ? 4 : 3;
    dragKind_ = std::min(dv1, dv2) < std::min(dt1, dt2) ? voltKind : timeKind;
    drawMarkerLine(dragKind_, true);
    drawMarkerLine(dragKind_, false);
}

// Needs a marker to be grabbed: with a drag kind of 0 the index would fall outside the array.
bool RecorderScreen::grabbedOutOfView() const {
    return dragKind_ <= 2 ? timeMarkerX_[size_t(dragKind_ - 1)] < g_.left
                          : voltMarkerY_[size_t(dragKind_ - 3)] < g_.top;
}

void RecorderScreen::mouseMove(int x, int y) {
    if (dragKind_ == 0) return;
    if (drawing_.hiddenMarkersStay() && grabbedOutOfView()) return;
    // The line must come off before the position changes, since it is removed at the position held
    // now. For a marker out of view this draws nothing, and the clamp below then brings it onto
    // the grid.
    drawMarkerLine(dragKind_, false);
    if (dragKind_ <= 2) {
        timeMarkerX_[dragKind_ - 1] = std::clamp(x, g_.left, g_.left + g_.gridWidth);
        drawMarkerLine(dragKind_, false);
        kursoriaika();
    } else {
        voltMarkerY_[dragKind_ - 3] = std::clamp(y, g_.top, g_.top + g_.gridHeight);
        drawMarkerLine(dragKind_, false);
        kursorivoltit();
    }
}

void RecorderScreen::dso_up() {
    if (dragKind_ == 0) return;
    // Swaps the solid line back to the dotted one at the final position, the state kursorit
    // expects when it next toggles.
    drawMarkerLine(dragKind_, false);
    drawMarkerLine(dragKind_, true);
    if (drawing_.hiddenMarkersStay() && grabbedOutOfView()) {
        if (dragKind_ <= 2)
            timeMarkerX_[size_t(dragKind_ - 1)] = 0;
        else
            voltMarkerY_[size_t(dragKind_ - 3)] = 0;
    }
    dragKind_ = 0;
    kursoriaika();
    kursorivoltit();
}

void RecorderScreen::channelShown(int channel) {
    putsataanko();
    const bool on = model_.channel(channel).on;
    // Toggles only when the image disagrees with the model, so a repeated call for the same state
    // leaves the trace alone.
    if (on != drawn(channel)) piirra(channel);
    if (markersDrawn_) kursorit();  // off in the pen they were drawn in
    // The second call picks the pen afresh: if channel 1 went off and channel 2 is on, the voltage
    // lines return in channel 2's pen. In mode Off it draws nothing.
    kursorit();
    const int x = g_.left + profile_.texts.rangeX[size_t(channel - 1)];
    const QString& text = model_.channel(channel).rangeText;
    if (on)
        TulostaTeksti(text, x, channelColour(channel));
    else
        eraseText(text, x);
    // The voltage text follows the first channel on, so its scale and colour may have changed as
    // well.
    kursorivoltit();
}

// --- Annotation ----------------------------------------------------------------------------

void RecorderScreen::writeNoteLine(const QString& text, int x, int y, Color colour,
                                   bool transparent) {
    if (text.isEmpty()) return;
    if (!transparent) {
        canvas_.drawText(text, x, y, colour, model_.printColours ? 0xFFFFFF : colours_.background);
        return;
    }
    // Only the glyphs' own pixels are copied, so the screen shows through the text.
    const QFont font = RasterCanvas::screenFont(canvas_.fontPixelSize());
    const QFontMetrics metrics(font);
    QImage cell(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                QImage::Format_RGB32);
    const uint32_t ink = toPixel(colour);
    // The cell is filled with the ink's inverse, so that no background pixel can equal the ink in
    // the comparison below.
    cell.fill(QColor::fromRgb(toPixel(colour ^ kColorMask)));
    {
        QPainter painter(&cell);
        // Smoothed edges would have blended colours, fail the exact comparison and leave holes in
        // the letters.
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(ink));
        painter.drawText(cell.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    for (int cy = 0; cy < cell.height(); ++cy)
        for (int cx = 0; cx < cell.width(); ++cx)
            if (cell.pixel(cx, cy) == ink) canvas_.setPixel(x + cx, y + cy, colour);
}

// The note overwrites pixels instead of toggling them, so taking it off or moving it needs a
// rebuild of the image. Lines are 13 pixels apart, the third starting at y + 26.
void RecorderScreen::drawNote() {
    if (!note_.shown) return;
    const Color colour = model_.printColours ? 0x000000 : colours_.timeMarker;
    for (int i = 0; i < note_.lines.size(); ++i)
        writeNoteLine(note_.lines[i], note_.x, note_.y + kNoteLineHeight * i, colour,
                      note_.transparent);
}

// --- Live overlay --------------------------------------------------------------------------

void RecorderScreen::paintbox_1() {
    overlayActive_ = true;
    // A deep copy, so live segments never reach the screen's own image.
    overlay_ = canvas_.image().copy();
}

void RecorderScreen::paintbox_0() {
    overlayActive_ = false;
}

void RecorderScreen::liveSegment(int channel, int x1, int y1, int x2, int y2) {
    if (!overlayActive_) return;
    QPainter painter(&overlay_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The overlay is painted normally, so it takes the channel's plain colour and not the not-xor
    // pen.
    painter.setPen(QColor::fromRgb(toPixel(channelColour(channel))));
    painter.drawLine(x1, y1, x2, y2);
}

// --- Image commands ------------------------------------------------------------------------

void RecorderScreen::drawPicture(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(rgb.width(), canvas_.width());
    const int h = std::min(rgb.height(), canvas_.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas_.setPixel(x, y, fromPixel(rgb.pixel(x, y)));
    // The record of drawn traces and lines no longer matches the pixels, and the next putsataanko
    // resets both.
    dirty_ = true;
}

}  // namespace vaskoria::recorder
