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
constexpr int kTickGroupsAcross = 10;
constexpr int kTickGroupsDown = 4;
constexpr int kGridWidth = 640;
constexpr int kGridHeight = 256;

// Text places on the top line and on the read-out line.
constexpr int kCh1TextX = 10;
constexpr int kCh2TextX = 70;
constexpr int kTimeDivX = 151;
constexpr int kTimeReadoutX = 190;
constexpr int kDemoX = 240;
constexpr int kSampleRateX = 352;
constexpr int kNoteLineHeight = 13;
constexpr int kHiddenMarkerX = -600;

constexpr Color kBlankKey = 0xFFFFFE;  // never the colour of a fresh blank picture

QString twoDecimals(double v) {
    return QString::number(v, 'f', 2);
}

}  // namespace

RecorderGeometry RecorderGeometry::forImage(int width, int height) {
    RecorderGeometry g;
    g.left = width / 2 - 320;
    g.top = height / 2 - 129;
    g.right = width - g.left;
    g.bottom = height - g.top - 2;
    g.textY = height - 20;
    return g;
}

RecorderPens RecorderPens::from(const RecorderColours& c, bool brightGrid) {
    RecorderPens p;
    p.ch1Trace = xorPen(c.ch1, c.background);
    p.ch2Trace = xorPen(c.ch2, c.background);
    p.marker = xorPen(c.timeMarker, c.background);
    p.darkGrid = c.darkGrid & kColorMask;
    p.brightGrid = c.brightGrid & kColorMask;
    p.grid = brightGrid ? p.brightGrid : p.darkGrid;
    return p;
}

QString timeReadout(const QString& timeDivText, int marker1X, int marker2X, int left, int timeValue,
                    int recordedTimeValue, int scrollOffset, int64_t nextRow, bool absoluteMode) {
    const int n = static_cast<int>(timeDivText.size());
    const int unitLength = n >= 2 && timeDivText[n - 2] == QLatin1Char('m') ? 2 : 1;
    const QString unit = timeDivText.right(unitLength);
    double number = timeDivText.left(std::max(0, n - unitLength)).toDouble();
    const int x1 = std::max(marker1X, left);
    const int x2 = std::max(marker2X, left);
    double t = number * std::abs(x1 - x2) / 32.0;
    // At 1 s/div and faster a division of the record holds 100 samples of 10 ms.
    if (timeValue == 500) number = unit == QStringLiteral("ms") ? 1000 : 1;
    if ((x1 == left || x2 == left) && absoluteMode && timeValue != 0)
        t += static_cast<double>(recordedTimeValue) / timeValue * number *
             static_cast<double>(scrollOffset + nextRow - kRecScreenSamples) / 100.0;
    const bool absolute = marker1X < left || marker2X < left;
    return (absolute ? QStringLiteral("t: ") : QStringLiteral("dt: ")) + twoDecimals(t) + unit;
}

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

std::vector<TracePoint> storedTrace(std::span<const uint8_t> entries, int traceEnd, double xScale,
                                    int scrollOffset, int shift, bool stopped,
                                    const RecorderGeometry& g) {
    std::vector<TracePoint> points;
    const int end = std::clamp(traceEnd, 0, static_cast<int>(entries.size()));
    if (!(xScale > 0)) return points;
    double f = std::max(0, scrollOffset);
    for (int x = g.left; static_cast<int>(f) < end && x < g.left + kGridWidth + 1;
         x += kRecPointStep, f += xScale) {
        int y = g.top + entries[static_cast<size_t>(f)];
        if (stopped) y = std::clamp(y - 2 * shift, g.top, g.top + 255);
        points.push_back({x, y});
    }
    return points;
}

RecorderScreen::RecorderScreen()
    : canvas_(kRecImageWidth, kRecImageHeight),
      g_(RecorderGeometry::forImage(kRecImageWidth, kRecImageHeight)) {
    pens_ = RecorderPens::from(colours_, brightGrid_);
    timeMarkerX_ = {g_.left + 16, g_.left + 624};
    voltMarkerY_ = {g_.top + 16, g_.top + 240};
    note_.x = g_.left;
    note_.y = g_.top;
    overlay_ = canvas_.image();
    DoGrid();
}

void RecorderScreen::setColours(const RecorderColours& colours) {
    colours_ = colours;
    pens_ = RecorderPens::from(colours_, brightGrid_);
    dirty_ = true;
}

void RecorderScreen::setBrightGrid(bool bright) {
    brightGrid_ = bright;
    pens_ = RecorderPens::from(colours_, brightGrid_);
    dirty_ = true;
}

Color RecorderScreen::channelColour(int channel) const {
    return channel == 1 ? colours_.ch1 : colours_.ch2;
}

Color RecorderScreen::channelPen(int channel) const {
    return channel == 1 ? pens_.ch1Trace : pens_.ch2Trace;
}

// --- Clear, grid, traces -------------------------------------------------------------------

void RecorderScreen::putsataanko() {
    if (!dirty_) return;
    DoGrid();
    drawnTrace_ = {};
    dirty_ = false;
}

void RecorderScreen::DoGrid() {
    canvas_.blank();
    canvas_.floodFillBorder(0, 0, kBlankKey, colours_.background);
    drawnTrace_ = {};
    groundDrawnAt_ = {-1, -1};
    markersDrawn_ = false;
    timeMarkerText_.clear();
    voltMarkerText_.clear();
    const int l = g_.left;
    const int t = g_.top;
    canvas_.setPenMode(PenMode::Copy);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(pens_.grid);
    for (int i = 0; i <= 8; ++i) canvas_.line(l, t + 32 * i, l + kGridWidth + 1, t + 32 * i);
    for (int k = 0; k <= 20; ++k) canvas_.line(l + 32 * k, t, l + 32 * k, t + kGridHeight + 1);
    for (int group = 0; group < kTickGroupsAcross; ++group)
        for (int off : kTickOffsets) {
            const int x = l + 64 * group + off;
            canvas_.line(x, t + 126, x, t + 131);
        }
    for (int group = 0; group < kTickGroupsDown; ++group)
        for (int off : kTickOffsets) {
            const int y = t + 64 * group + off;
            canvas_.line(l + 1, y, l + 4, y);
            canvas_.line(l + 637, y, l + 640, y);
        }
    canvas_.setPenColor(colours_.brightGrid);
    const std::array<TracePoint, 5> frame = {{{l - 1, t - 1},
                                              {l - 1, t + kGridHeight + 1},
                                              {l + kGridWidth + 1, t + kGridHeight + 1},
                                              {l + kGridWidth + 1, t - 1},
                                              {l - 1, t - 1}}};
    canvas_.polyline(frame);
    y_viivat();
    kursorit();
    tekstit();
}

std::vector<TracePoint> RecorderScreen::tracePoints(int channel) const {
    const auto& m = model_;
    return channel == 1
               ? storedTrace(m.ch1, m.traceEnd, m.xScale, m.scrollOffset, m.ch1Shift, m.stopped, g_)
               : storedTrace(m.ch2, m.traceEnd, m.xScale, m.scrollOffset, m.ch2Shift, m.stopped,
                             g_);
}

void RecorderScreen::piirra(int channel) {
    auto& drawn = drawnTrace_[channel - 1];
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    canvas_.setPenColor(channelPen(channel));
    if (drawn) {
        canvas_.polyline(*drawn);
        drawn.reset();
        return;
    }
    drawn = tracePoints(channel);
    canvas_.polyline(*drawn);
}

void RecorderScreen::poisto() {
    if (drawn(1)) piirra(1);
    if (drawn(2)) piirra(2);
}

void RecorderScreen::piirrot() {
    if (model_.ch1On && !drawn(1)) piirra(1);
    if (model_.ch2On && !drawn(2)) piirra(2);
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

void RecorderScreen::groundDigit(int channel) {
    int& at = groundDrawnAt_[channel - 1];
    if (at >= 0) {
        drawGroundDigit(channel, at);
        at = -1;
        return;
    }
    if (!(channel == 1 ? model_.ch1On : model_.ch2On)) return;
    at = std::clamp(channel == 1 ? model_.ch1Ground : model_.ch2Ground, 0, 255);
    drawGroundDigit(channel, at);
}

void RecorderScreen::y1_viiva() {
    groundDigit(1);
}

void RecorderScreen::y2_viiva() {
    groundDigit(2);
}

void RecorderScreen::y_viivat() {
    groundDigit(1);
    groundDigit(2);
}

// --- Texts ---------------------------------------------------------------------------------

void RecorderScreen::TulostaTeksti(const QString& text, int x, Color colour, int y) {
    canvas_.drawText(text, x, y, colour, colours_.background);
}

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
    QImage cell(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                QImage::Format_RGB32);
    cell.fill(QColor::fromRgb(toPixel(colours_.background)));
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
    const QString demo = QStringLiteral("DEMO");
    if (m.demo)
        TulostaTeksti(demo, l + kDemoX, colours_.brightGrid);
    else
        eraseText(demo, l + kDemoX);
    if (m.sampleRateShown) TulostaTeksti(m.sampleRateText, l + kSampleRateX, colours_.timeMarker);
    TulostaTeksti(m.timeDivText, l + kTimeDivX, colours_.timeMarker);
    if (m.ch1On) TulostaTeksti(m.ch1Text, l + kCh1TextX, colours_.ch1);
    if (m.ch2On) TulostaTeksti(m.ch2Text, l + kCh2TextX, colours_.ch2);
    if (markerMode_ != MarkerMode::Off) {
        if (timeMarkerX_[0] >= l || timeMarkerX_[1] >= l) kursoriaika();
        if (voltMarkerY_[0] >= g_.top || voltMarkerY_[1] >= g_.top) kursorivoltit();
    }
}

// --- Markers -------------------------------------------------------------------------------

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

void RecorderScreen::drawMarkerLine(int kind, bool dotted) {
    canvas_.setPenMode(PenMode::NotXor);
    canvas_.setPenWidth(1);
    if (kind >= 3) {
        const int y = voltMarkerY_[kind - 3];
        if (y < g_.top) return;
        canvas_.setPenColor(voltMarkerPen_);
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

void RecorderScreen::kursorit() {
    if (!markersDrawn_) {
        if (markerMode_ == MarkerMode::Off) return;
        voltMarkerPen_ = model_.ch1On ? pens_.ch1Trace : pens_.ch2Trace;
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
                                     markerMode_ == MarkerMode::VoltsAndTime);
    eraseText(timeMarkerText_, g_.left + kTimeReadoutX, g_.textY);
    TulostaTeksti(text, g_.left + kTimeReadoutX, colours_.timeMarker, g_.textY);
    timeMarkerText_ = text;
}

void RecorderScreen::kursorivoltit() {
    if (markerMode_ == MarkerMode::Off) return;
    const auto& m = model_;
    const int channel = m.ch1On ? 1 : 2;
    const QString text =
        voltReadout(channel == 1 ? m.ch1VoltsPerDiv : m.ch2VoltsPerDiv,
                    channel == 1 ? m.ch1Unit : m.ch2Unit, voltMarkerY_[0], voltMarkerY_[1], g_.top,
                    channel == 1 ? m.ch1Ground : m.ch2Ground)
            .left(50);
    eraseText(voltMarkerText_, g_.left, g_.textY);
    voltMarkerText_.clear();
    if (voltMarkerY_[0] >= g_.top || voltMarkerY_[1] >= g_.top) {
        TulostaTeksti(text, g_.left, channelColour(channel), g_.textY);
        voltMarkerText_ = text;
    }
}

void RecorderScreen::dso_down(int x, int y) {
    if (markerMode_ == MarkerMode::Off) return;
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

void RecorderScreen::mouseMove(int x, int y) {
    if (dragKind_ == 0) return;
    drawMarkerLine(dragKind_, false);
    if (dragKind_ <= 2) {
        timeMarkerX_[dragKind_ - 1] = std::clamp(x, g_.left, g_.left + kGridWidth);
        drawMarkerLine(dragKind_, false);
        kursoriaika();
    } else {
        voltMarkerY_[dragKind_ - 3] = std::clamp(y, g_.top, g_.top + kGridHeight);
        drawMarkerLine(dragKind_, false);
        kursorivoltit();
    }
}

void RecorderScreen::dso_up() {
    if (dragKind_ == 0) return;
    drawMarkerLine(dragKind_, false);
    drawMarkerLine(dragKind_, true);
    dragKind_ = 0;
    kursoriaika();
    kursorivoltit();
}

void RecorderScreen::channelShown(int channel) {
    putsataanko();
    const bool on = channel == 1 ? model_.ch1On : model_.ch2On;
    if (on != drawn(channel)) piirra(channel);
    if (markersDrawn_) kursorit();  // off in the pen they were drawn in
    kursorit();
    const int x = g_.left + (channel == 1 ? kCh1TextX : kCh2TextX);
    const QString& text = channel == 1 ? model_.ch1Text : model_.ch2Text;
    if (on)
        TulostaTeksti(text, x, channelColour(channel));
    else
        eraseText(text, x);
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
    cell.fill(QColor::fromRgb(toPixel(colour ^ kColorMask)));
    {
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(ink));
        painter.drawText(cell.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    for (int cy = 0; cy < cell.height(); ++cy)
        for (int cx = 0; cx < cell.width(); ++cx)
            if (cell.pixel(cx, cy) == ink) canvas_.setPixel(x + cx, y + cy, colour);
}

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
    overlay_ = canvas_.image().copy();
}

void RecorderScreen::paintbox_0() {
    overlayActive_ = false;
}

void RecorderScreen::liveSegment(int channel, int x1, int y1, int x2, int y2) {
    if (!overlayActive_) return;
    QPainter painter(&overlay_);
    painter.setRenderHint(QPainter::Antialiasing, false);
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
    dirty_ = true;
}

}  // namespace vaskoria::recorder
