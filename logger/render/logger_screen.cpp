#include "logger/render/logger_screen.h"

#include <QPainter>
#include <QPolygon>

namespace vaskoria::logger {

QColor loggerColor(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

constexpr int kTopRow = 3;
constexpr int kBottomRow = kImageHeight - 20;
constexpr int kMarkerRight = kImageWidth - kOriginX - 2;              // 555
constexpr int kMarkerBottom = kImageHeight - kImageHeight / 2 + 127;  // 277
constexpr int kNoteLineHeight = 13;
constexpr std::array<int, kChannels> kTextX{10, 70, 130, 190};
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGray = 0x808080;

class Painter {
  public:
    Painter(QImage& image, uint32_t background) : p_(&image), background_(background) {
        font_.setFamily("DejaVu Sans");
        font_.setPixelSize(11);
        p_.setFont(font_);
    }
    QPainter& p() { return p_; }

    // Text on the background, its top at `top`, left at origin x + x.
    void text(int x, int top, const QString& s, uint32_t colour, bool bold = false) {
        QFont font = font_;
        font.setBold(bold);
        p_.setFont(font);
        const QFontMetrics metrics(font);
        const QRect box(kOriginX + x, top, metrics.horizontalAdvance(s), metrics.height());
        p_.fillRect(box, loggerColor(background_));
        p_.setPen(loggerColor(colour));
        p_.drawText(QPoint(box.left(), top + metrics.ascent()), s);
        p_.setFont(font_);
    }

  private:
    QPainter p_;
    QFont font_;
    uint32_t background_;
};

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void drawMarkers(QPainter& p, const LoggerState& s, uint32_t background, const LoggerPens& pens) {
    const LoggerMarkers& m = s.markers;
    auto pen = [&](uint32_t colour, LoggerMarkers::Grab which) {
        QPen line(loggerColor(drawnColor(colour, background)));
        line.setStyle(m.grabbed == which && m.grabbedInView ? Qt::SolidLine : Qt::DotLine);
        p.setPen(line);
    };
    const uint32_t voltPen = pens.channel[std::size_t(firstChannelOn(s))];
    for (auto [y, which] :
         {std::pair{m.v1, LoggerMarkers::Grab::V1}, {m.v2, LoggerMarkers::Grab::V2}}) {
        if (y < kOriginY) continue;
        pen(voltPen, which);
        p.drawLine(kOriginX + 1, y, kMarkerRight, y);
    }
    for (auto [x, which] :
         {std::pair{m.t1, LoggerMarkers::Grab::T1}, {m.t2, LoggerMarkers::Grab::T2}}) {
        if (x < kOriginX) continue;
        pen(pens.timeMarker, which);
        p.drawLine(x, kOriginY + 1, x, kMarkerBottom);
    }
}

}  // namespace

QImage renderLoggerScreen(const LoggerState& s, const ScreenLook& look) {
    const bool bw = look.blackWhite;
    const LoggerColors& colors = look.colors;
    const uint32_t background = bw ? kWhite : colors.background;
    const LoggerPens pens = bw ? LoggerPens::black() : look.pens;
    auto channelColour = [&](int c) { return bw ? kBlack : colors.channel[std::size_t(c)]; };
    const uint32_t markerColour = bw ? kBlack : colors.timeMarker;

    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    image.fill(loggerColor(background));
    Painter painter(image, background);
    QPainter& p = painter.p();
    const uint32_t grid = bw ? kGray : (look.brightGrid ? colors.brightGrid : colors.darkGrid);
    p.setPen(loggerColor(grid));
    for (int i = 0; i <= 8; ++i)
        p.drawLine(kOriginX, kOriginY + 32 * i, kOriginX + 545, kOriginY + 32 * i);
    for (int j = 0; j <= 17; ++j)
        p.drawLine(kOriginX + 32 * j, kOriginY, kOriginX + 32 * j, kOriginY + 257);
    p.setPen(loggerColor(bw ? grid : colors.brightGrid));
    p.drawRect(kOriginX - 1, kOriginY - 1, 546, 258);

    if (s.markers.shown()) drawMarkers(p, s, background, pens);

    // The texts.
    const int bottomTop = kBottomRow;  // under the graticule's frame
    if (s.demoMode && !bw) painter.text(240, kTopRow, "DEMO", colors.brightGrid);
    painter.text(390, kTopRow, qs(s.timeDiv->caption) + "/Div.", markerColour);
    if (!s.timeDiv->rateCaption.empty())
        painter.text(485, kTopRow, qs(s.timeDiv->rateCaption), markerColour);
    for (int c = 0; c < kChannels; ++c) {
        if (!s.channelOn[c]) continue;
        painter.text(kTextX[c], kTopRow, QString::fromStdString(s.rangeCaption(c)),
                     channelColour(c));
        if (!s.loadedData && !look.autosaving)
            painter.text(kTextX[c], bottomTop, QString::fromStdString(s.valueReadout[c]),
                         channelColour(c));
    }
    if (!look.autosaveFile.empty() && !bw) {
        painter.text(450, kTopRow, "AUTOSAVE ON", colors.channel[0], true);
        if (look.autosaving)
            painter.text(0, bottomTop,
                         "SAVING DATA TO FILE: " + QString::fromStdString(look.autosaveFile),
                         colors.channel[0]);
    }
    if (s.markers.timeTextShown())
        painter.text(460, bottomTop, QString::fromStdString(s.markers.timeText), markerColour);
    if (s.markers.voltTextShown())
        painter.text(380, bottomTop, QString::fromStdString(s.markers.voltText),
                     channelColour(firstChannelOn(s)));

    if (s.recording) {
        // The live traces: the segments drawn on this screen, then the last one.
        for (int c = 0; c < kChannels; ++c) {
            if (!s.channelOn[c] || s.livePoints[c].empty()) continue;
            QPolygon line;
            for (const auto& point : s.livePoints[c]) line << QPoint(point.x, point.y);
            line << QPoint(s.previous.x, s.previousY[c]);
            p.setPen(loggerColor(channelColour(c)));
            p.drawPolyline(line);
        }
    } else {
        for (int c = 0; c < kChannels; ++c) {
            if (!s.channelOn[c]) continue;
            QPolygon line;
            // From the scroll bar's sample on, while below the trace's end.
            double position = s.pageOffset;
            for (int x = kOriginX; int(position) < s.traceEnd && x < kOriginX + 545; x += 2) {
                const auto at = std::size_t(position);
                if (at >= s.sampleData[c].size()) break;
                line << QPoint(x, kOriginY + s.sampleData[c][at]);
                position += s.stepSamples;
            }
            p.setPen(loggerColor(drawnColor(pens.channel[c], background)));
            p.drawPolyline(line);
        }
    }

    // The annotation over everything.
    if (s.annotationShown) {
        const auto& note = s.annotation;
        QFontMetrics metrics(p.font());
        for (std::size_t i = 0; i < note.lines.size(); ++i) {
            const QString line = QString::fromStdString(note.lines[i]);
            const int top = note.y + int(i) * kNoteLineHeight;
            if (!note.transparent)
                p.fillRect(QRect(note.x, top, metrics.horizontalAdvance(line), metrics.height()),
                           loggerColor(background));
            p.setPen(loggerColor(markerColour));
            p.drawText(QPoint(note.x, top + metrics.ascent()), line);
        }
    }
    return image;
}

}  // namespace vaskoria::logger
