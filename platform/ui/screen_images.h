#pragma once
// Screen pictures as files and on the clipboard: PNG or Windows bitmap files, chosen by the
// file name's extension, and bitmaps put on or taken from the clipboard. An image file or a
// clipboard picture is outside input: its size is checked before it is decoded, and a file
// that cannot be read changes nothing.

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>

namespace vaskoria {

enum class ImageFileKind { Png, Bitmap };

// The save and open dialogs default to "png": a name with that extension or with none is a
// PNG, any other extension ("bmp", "jpg", ...) a Windows bitmap under that name.
ImageFileKind imageKindOf(const std::filesystem::path& file);
// The name as it is written: a name without an extension gets ".png".
std::filesystem::path withImageExtension(const std::filesystem::path& file);

// Pictures larger than this in either direction are refused before decoding; the screens
// are a few hundred pixels wide, so only a bad or hostile file comes near it.
inline constexpr int kMaxImageSide = 8192;

struct ImageRead {
    std::optional<QImage> image;  // RGB32; nothing when the file could not be used
    QString error;                // why not, for the user
};

// Reads the file in the format its extension names (imageKindOf).
ImageRead readImageFile(const std::filesystem::path& file);

// Writes `image` in the format its extension names, through a temporary file that replaces
// the old one only when the whole picture was written. Returns an empty text or the reason.
QString writeImageFile(const QImage& image, const std::filesystem::path& file);
// The same in the given format, whatever the name.
QString writeImageFile(const QImage& image, const std::filesystem::path& file, ImageFileKind kind);

// Draws `picture` unscaled with its top-left corner on the top-left corner of `screen`: a
// larger picture shows only its top-left part, a smaller one leaves the rest as it was. The
// screen keeps its size and format.
void drawOnScreen(QImage& screen, const QImage& picture);

// The clipboard.
void copyImageToClipboard(const QImage& image);
bool clipboardHasImage();
// The clipboard's bitmap, or nothing when it holds none or one of unreasonable size.
std::optional<QImage> clipboardImage();

}  // namespace vaskoria
