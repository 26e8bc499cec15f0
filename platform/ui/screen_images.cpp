/*
 * Moves screen pictures between QImage, files and the clipboard. The file name's extension picks
 * the format for reading and for writing by the same function, so a picture can be read back under
 * the name it was written with. Pictures read from a file or taken from the clipboard pass one
 * size check and leave as RGB32; failures come back as a text or as no picture.
 */
#include "platform/ui/screen_images.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cctype>

namespace vaskoria {

namespace {

QString q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Both sides must lie in 1..kMaxImageSide. A size the reader cannot tell is an invalid QSize (-1 x
// -1) and fails here too.
bool reasonableSize(QSize size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide &&
           size.height() <= kMaxImageSide;
}

const char* formatOf(ImageFileKind kind) {
    return kind == ImageFileKind::Png ? "png" : "bmp";
}

}  // namespace

ImageFileKind imageKindOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // tolower() is undefined for negative values, hence the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext.empty() || ext == ".png" ? ImageFileKind::Png : ImageFileKind::Bitmap;
}

std::filesystem::path withImageExtension(const std::filesystem::path& file) {
    if (file.has_extension()) return file;
    // "shot" becomes "shot.png". The += operator adds to the name itself, where /= would add a
    // path component.
    auto named = file;
    named += ".png";
    return named;
}

ImageRead readImageFile(const std::filesystem::path& file) {
    const QString name = q(file);
    QImageReader reader(name, formatOf(imageKindOf(file)));
    // The name decides, not the content: "shot.jpg" is written as a bitmap and so is decoded as
    // one.
    reader.setDecideFormatFromContent(false);
    // A transform could swap width and height, and the comparison of the decoded size with the
    // header's would then fail.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        const bool missing = !std::filesystem::exists(file);
        return {std::nullopt, missing ? QStringLiteral("The file %1 does not exist.").arg(name)
                                      : QStringLiteral("%1 is not a valid %2 image.")
                                            .arg(name, imageKindOf(file) == ImageFileKind::Png
                                                           ? QStringLiteral("PNG")
                                                           : QStringLiteral("bitmap"))};
    }
    // The header tells the size; nothing is decoded before it is known to be sensible.
    const QSize size = reader.size();
    if (!reasonableSize(size))
        return {std::nullopt, QStringLiteral("%1 has an unusable picture size (%2 x %3).")
                                  .arg(name)
                                  .arg(size.width())
                                  .arg(size.height())};
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.size() != size)
        return {std::nullopt,
                QStringLiteral("%1 could not be read: %2").arg(name, reader.errorString())};
    // RGB32 has no alpha channel, so callers get opaque pictures in one format.
    return {image.convertToFormat(QImage::Format_RGB32), {}};
}

QString writeImageFile(const QImage& image, const std::filesystem::path& file) {
    return writeImageFile(image, file, imageKindOf(file));
}

QString writeImageFile(const QImage& image, const std::filesystem::path& file, ImageFileKind kind) {
    const QString name = q(file);
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(name, out.errorString());
    QImageWriter writer(&out, formatOf(kind));
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        // Without a commit() the old file stays as it was; cancelWriting() also makes a later
        // commit() fail.
        out.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(name, writer.errorString());
    }
    if (!out.commit()) return QStringLiteral("Cannot write %1: %2").arg(name, out.errorString());
    return {};
}

void drawOnScreen(QImage& screen, const QImage& picture) {
    QPainter painter(&screen);
    // Source mode replaces the pixels instead of blending them, so the old screen does not show
    // through a picture with alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
}

void copyImageToClipboard(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image);
}

bool clipboardHasImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

std::optional<QImage> clipboardImage() {
    if (!clipboardHasImage()) return std::nullopt;
    // The test above looks at the type on offer; the picture itself can still come out null.
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull() || !reasonableSize(image.size())) return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace vaskoria
