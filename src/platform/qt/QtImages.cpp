#include "platform/qt/QtImages.h"

#include "platform/FileRead.h"
#include "ui/Bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

namespace quavelin {

namespace {

uint32_t le16(QByteArrayView bytes, qsizetype at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

uint32_t le32(QByteArrayView bytes, qsizetype at)
{
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// Whether the file holds all the pixel data its header promises. Qt decodes an uncompressed
// file that stops early and leaves the rows it never read as they were allocated; such a file
// is refused. The sizes of uncompressed rows are known from the header; a compressed file must
// at least start its data inside the file (Qt gives black where its runs leave pixels out).
bool pixelDataFits(QByteArrayView bytes)
{
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const qint64 offset = le32(bytes, 10);
    const qint64 infoSize = le32(bytes, 14);
    if (offset >= bytes.size())
        return false;
    qint64 width = 0, height = 0;
    uint32_t bitsPerPixel = 0, compression = 0;
    if (infoSize == 12) {
        width = le16(bytes, 18);
        height = le16(bytes, 20);
        bitsPerPixel = le16(bytes, 24);
    } else if (infoSize >= 16 && bytes.size() >= kFileHeader + 20) {
        width = int32_t(le32(bytes, 18));
        height = std::abs(qint64(int32_t(le32(bytes, 22))));
        bitsPerPixel = le16(bytes, 28);
        compression = infoSize >= 20 && bytes.size() >= kFileHeader + 20 ? le32(bytes, 30) : 0;
    } else {
        return false;
    }
    constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return true;
    // Qt starts at the header's offset when it lies past the header, else right after it.
    const qint64 start = std::max(offset, kFileHeader + infoSize);
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return width >= 0 && start + rowBytes * height <= bytes.size();
}

} // namespace

std::optional<Bitmap> QtImages::loadBmp(const QString &path)
{
    FileContents file = readRegularFile(path, kSkinPictureLimit);
    if (!file.ok() || !pixelDataFits(file.bytes))
        return std::nullopt;
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The name says BMP; a file of another format under that name is not read as one.
    QImageReader reader(&buffer, "bmp");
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
