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
constexpr std::array<int, kChannels> kTextX{10, 70, 130, 190};

void text(QPainter& p, int x, int top, const QString& s, QColor colour) {
    p.setPen(colour);
    p.drawText(QPoint(kOriginX + x, top + p.fontMetrics().ascent()), s);
}

}  // namespace

QImage renderLoggerScreen(const LoggerState& s, const ScreenLook& look) {
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    image.fill(loggerColor(look.colors.background));
    QPainter p(&image);
    p.setPen(loggerColor(look.brightGrid ? look.colors.brightGrid : look.colors.darkGrid));
    for (int i = 0; i <= 8; ++i)
        p.drawLine(kOriginX, kOriginY + 32 * i, kOriginX + 545, kOriginY + 32 * i);
    for (int j = 0; j <= 17; ++j)
        p.drawLine(kOriginX + 32 * j, kOriginY, kOriginX + 32 * j, kOriginY + 257);
    p.setPen(loggerColor(look.colors.brightGrid));
    p.drawRect(kOriginX - 1, kOriginY - 1, 546, 258);

    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    p.setFont(font);
    if (s.demoMode) text(p, 240, kTopRow, "DEMO", loggerColor(look.colors.brightGrid));
    const QColor marker = loggerColor(look.colors.timeMarker);
    text(p, 390, kTopRow, QString::fromStdString(std::string(s.timeDiv->caption) + "/Div."),
         marker);
    text(p, 485, kTopRow, QString::fromStdString(std::string(s.timeDiv->rateCaption)).trimmed(),
         marker);
    for (int c = 0; c < kChannels; ++c) {
        if (!s.channelOn[c]) continue;
        const QColor colour = loggerColor(look.colors.channel[c]);
        text(p, kTextX[c], kTopRow, QString::fromStdString(s.rangeCaption(c)), colour);
        if (!s.loadedData)
            text(p, kTextX[c], kBottomRow - p.fontMetrics().ascent(),
                 QString::fromStdString(s.valueReadout[c]), colour);
    }

    if (s.recording) {
        // The live traces: the segments drawn on this screen, then the last one.
        for (int c = 0; c < kChannels; ++c) {
            if (!s.channelOn[c] || s.livePoints[c].empty()) continue;
            QPolygon line;
            for (const auto& point : s.livePoints[c]) line << QPoint(point.x, point.y);
            line << QPoint(s.previous.x, s.previousY[c]);
            p.setPen(loggerColor(look.colors.channel[c]));
            p.drawPolyline(line);
        }
        return image;
    }
    for (int c = 0; c < kChannels; ++c) {
        if (!s.channelOn[c]) continue;
        QPolygon line;
        double position = 0;
        for (int x = kOriginX; int(position) < s.traceEnd && x < kOriginX + 545; x += 2) {
            line << QPoint(x, kOriginY + s.sampleData[c][std::size_t(position)]);
            position += s.stepSamples;
        }
        p.setPen(loggerColor(look.colors.channel[c]));
        p.drawPolyline(line);
    }
    return image;
}

}  // namespace vaskoria::logger
