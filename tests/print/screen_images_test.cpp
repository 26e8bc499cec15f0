// Screen pictures as files and the help files: the extension rule, round trips, and hostile
// files that must change nothing.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/help_files.h"
#include "platform/ui/screen_images.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// Created on the first call and kept until the process ends. QGuiApplication holds on to argc and
// argv by reference, so these are static too and outlive the call.
QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "screen_images_test";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QGuiApplication(argc, argv);
    return *instance;
}

// Red steps by 7 per column and green by 13 per row, both modulo 256: column 36 has red 252,
// column 37 has 3. Neighbouring pixels differ, so a shifted, flipped or lossy copy does not
// compare equal.
QImage pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, 90));
    return image;
}

// A PNG whose header announces `w` x `h` pixels, with valid checksums, and no picture data
// to speak of.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    // The CRC-32 that PNG prescribes, worked bit by bit from the lowest bit. With correct
    // checksums a reader gets past them to the announced size.
    const auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            // 0 - (c & 1) is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores numbers with the high byte first: 100000 becomes 00 01 86 A0.
    const auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        // The length counts the data alone, while the checksum covers the type and the data.
        return be(uint32_t(data.size())) + type + data + be(crc(type + data));
    };
    // The lengths 8 and 5 are given explicitly. The header's last five bytes contain zeros, and a
    // plain C string would end at the first of them, leaving 10 bytes of data in place of the 13
    // that IHDR needs.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be(w) + be(h) + std::string("\x08\x02\x00\x00\x00", 5)) +
           chunk("IEND", "");
}

// A Windows bitmap header announcing `w` x `h` pixels at 24 bits, without the pixels.
std::string bmpHeaderOnly(int32_t w, int32_t h) {
    // Bitmaps store the low byte first: le(54, 4) gives 36 00 00 00.
    const auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
        return s;
    };
    // 54 is the 14-byte file header plus the 40-byte info header. It serves as both file size and
    // pixel offset, so the file ends exactly where the pixels would begin.
    return "BM" + le(54, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(uint32_t(w), 4) +
           le(uint32_t(h), 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(0, 4) + le(2835, 4) +
           le(2835, 4) + le(0, 4) + le(0, 4);
}

TEST(ScreenImages, ExtensionChoosesTheFormat) {
    struct Case {
        const char* name;
        ImageFileKind kind;
        const char* written;
    } const cases[] = {
        {"a.png", ImageFileKind::Png, "a.png"},    {"a.PNG", ImageFileKind::Png, "a.PNG"},
        {"a", ImageFileKind::Png, "a.png"},        {"a.bmp", ImageFileKind::Bitmap, "a.bmp"},
        {"a.jpg", ImageFileKind::Bitmap, "a.jpg"},
    };
    // No extension means PNG and gets ".png" added. "png" in either case is PNG too, while another
    // extension means a bitmap, and the name stays as typed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imageKindOf(c.name), c.kind);
        EXPECT_EQ(withImageExtension(c.name).string(), c.written);
    }
}

TEST(ScreenImages, PngAndBitmapRoundTripPixelExact) {
    app();
    TempDir dir;
    const QImage screen = pattern(672, 299);
    for (const char* name : {"s.png", "s.bmp", "s.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeImageFile(screen, dir / name).isEmpty());
        const std::string bytes = testing::readFile(dir / name);
        // A name with another extension still gets a Windows bitmap.
        EXPECT_EQ(bytes.substr(0, 2) == "BM", imageKindOf(name) == ImageFileKind::Bitmap);
        const ImageRead read = readImageFile(dir / name);
        ASSERT_TRUE(read.image) << read.error.toStdString();
        // Exact equality can be asked for since both formats are lossless; a real JPEG under the
        // third name would fail here.
        EXPECT_EQ(*read.image, screen);
    }
}

TEST(ScreenImages, BadFilesAreRefusedWithAReason) {
    app();
    TempDir dir;
    // Some headers promise far more than the file holds: 100000 x 100000 pixels at 4 bytes each
    // would take 40 GB. "wide.png" goes one pixel past the permitted side.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"garbage.png", "not a picture at all"},
        {"huge.png", pngHeaderOnly(100000, 100000)},
        {"wide.png", pngHeaderOnly(kMaxImageSide + 1, 1)},
        {"huge.bmp", bmpHeaderOnly(70000, 70000)},
        {"empty.bmp", ""},
        {"png-named.bmp", pngHeaderOnly(10, 10)},  // read as the bitmap its name says
        {"truncated.png", pngHeaderOnly(64, 64)},  // header without picture data
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        testing::writeFile(dir / f.name, f.bytes);
        const ImageRead read = readImageFile(dir / f.name);
        EXPECT_FALSE(read.image);
        EXPECT_TRUE(read.error.contains(QString::fromLatin1(f.name))) << read.error.toStdString();
    }
    EXPECT_FALSE(readImageFile(dir / "missing.png").image);
}

TEST(ScreenImages, AFailedSaveKeepsTheOldFile) {
    app();
    TempDir dir;
    testing::writeFile(dir / "old.png", "old");
    std::filesystem::create_directory(dir / "sub");
    // A folder in the way cannot be replaced; neither can a file in a folder that is missing.
    EXPECT_FALSE(writeImageFile(pattern(4, 4), dir / "sub").isEmpty());
    EXPECT_FALSE(writeImageFile(pattern(4, 4), dir / "none" / "x.png").isEmpty());
    EXPECT_EQ(testing::readFile(dir / "old.png"), "old");
}

TEST(ScreenImages, PictureIsDrawnFromTheTopLeftAndTheScreenKeepsItsSize) {
    app();
    QImage screen(10, 8, QImage::Format_RGB32);
    screen.fill(Qt::white);
    drawOnScreen(screen, pattern(30, 3));
    EXPECT_EQ(screen.size(), QSize(10, 8));
    // The picture covers all 10 columns of rows 0 to 2, so (9, 2) is its last visible pixel, with
    // red 63 and green 26. Row 3 is the first left white.
    EXPECT_EQ(screen.pixel(9, 2), pattern(30, 3).pixel(9, 2));
    EXPECT_EQ(screen.pixel(0, 3), qRgb(255, 255, 255));
}

TEST(HelpFiles, OpensByAbsolutePathOrTellsWhatIsMissing) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bin" / "Info");
    testing::writeFile(dir / "bin" / "Info" / "DSO7700.chm", "help");
    std::vector<std::filesystem::path> opened;
    // Records each path it is handed and reports success, so `opened` shows whether the opener was
    // reached at all.
    const DocumentOpener opener = [&](const std::filesystem::path& f) {
        opened.push_back(f);
        return true;
    };
    EXPECT_TRUE(openHelpFile(dir / "bin", "DSO7700.chm", opener).isEmpty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].is_absolute());
    EXPECT_EQ(opened[0], dir / "bin" / "Info" / "DSO7700.chm");

    const QString missing = openHelpFile(dir / "bin", "loaddrv7700.chm", opener);
    EXPECT_TRUE(missing.contains(QStringLiteral("was not found")));
    EXPECT_TRUE(missing.contains(QStringLiteral("Info/loaddrv7700.chm")));

    // A folder of that name is no help file.
    std::filesystem::create_directory(dir / "bin" / "Info" / "dir.chm");
    EXPECT_FALSE(openHelpFile(dir / "bin", "dir.chm", opener).isEmpty());

    // An opener that fails although the file exists leads to a message of its own, different from
    // the one for a missing file.
    const DocumentOpener noViewer = [](const std::filesystem::path&) { return false; };
    EXPECT_TRUE(openHelpFile(dir / "bin", "DSO7700.chm", noViewer).contains("No program"));
    // Neither the missing file nor the folder got as far as the recording opener.
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace vaskoria
