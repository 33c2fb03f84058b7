#include "platform/qt/QtImages.h"

#include "ui/Bitmap.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

namespace quavelin {

std::optional<Bitmap> QtImages::loadBmp(const QString &path)
{
    // The name says BMP; a file of another format under that name is not read as one.
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // The header's size, checked before anything is decoded. Qt gives a top-down file's
    // height as stored, negative.
    const QSize stored = reader.size();
    const int width = stored.width(), height = std::abs(stored.height());
    if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;

    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return std::nullopt;

    Bitmap picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        std::transform(from, from + image.width(), picture.bits() + qsizetype(y) * image.width(),
                       [](uint32_t p) { return p | 0xFF000000; });
    }
    return picture;
}

} // namespace quavelin
