#pragma once
// Pictures held pixel for pixel: a drawn image must equal its stored PNG. The path is taken
// from the test's own source file (golden/<name>.png beside it). VASKORIA_UPDATE_GOLDEN=1
// rewrites the pictures instead; a rewritten picture is looked at before it is committed.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

namespace vaskoria::testing {

inline void expectGoldenImage(const std::string& testFile, const std::string& name,
                              const QImage& image) {
    const std::string file = testFile.substr(0, testFile.rfind('/')) + "/golden/" + name + ".png";
    const QImage shown = image.convertToFormat(QImage::Format_RGB32);
    if (const char* update = std::getenv("VASKORIA_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_TRUE(shown.save(QString::fromStdString(file), "PNG")) << file;
        return;
    }
    QImage expected;
    ASSERT_TRUE(expected.load(QString::fromStdString(file))) << "no golden picture " << file;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size()) << name;
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(differing, 0) << name << ": first difference at " << firstX << "," << firstY;
}

}  // namespace vaskoria::testing
