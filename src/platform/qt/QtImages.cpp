#include "platform/qt/QtImages.h"

#include "platform/FileRead.h"
#include "ui/Bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <climits>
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

struct BmpHeader
{
    qint64 offset = 0; // where the pixel data starts, as the file header says
    qint64 infoSize = 0;
    qint64 width = 0;
    qint64 height = 0; // as a count of rows: a top-down file's negative height is turned
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
};

constexpr qsizetype kFileHeader = 14;

// The file and info headers of a BMP file; nothing when the bytes do not start with them.
std::optional<BmpHeader> bmpHeader(QByteArrayView bytes)
{
    if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BmpHeader header;
    header.offset = le32(bytes, 10);
    header.infoSize = le32(bytes, 14);
    if (header.infoSize == 12) {
        header.width = le16(bytes, 18);
        header.height = le16(bytes, 20);
        header.bitsPerPixel = le16(bytes, 24);
    } else if (header.infoSize >= 16 && bytes.size() >= kFileHeader + 16) {
        header.width = int32_t(le32(bytes, 18));
        header.height = std::abs(qint64(int32_t(le32(bytes, 22))));
        header.bitsPerPixel = le16(bytes, 28);
        if (header.infoSize >= 20 && bytes.size() >= kFileHeader + 20)
            header.compression = le32(bytes, 30);
    } else {
        return std::nullopt;
    }
    return header;
}

// Whether the file holds all the pixel data its header promises. Qt decodes an uncompressed
// file that stops early and leaves the rows it never read as they were allocated; such a file
// is refused. The sizes of uncompressed rows are known from the header; a compressed file must
// at least start its data inside the file (Qt gives black where its runs leave pixels out).
bool pixelDataFits(QByteArrayView bytes)
{
    const std::optional<BmpHeader> header = bmpHeader(bytes);
    if (!header || header->offset >= bytes.size())
        return false;
    // Larger pictures are refused anyway; the bounds keep the sums below in range.
    if (header->width > QtImages::kMaxSide || header->height > QtImages::kMaxSide
        || header->bitsPerPixel > 64)
        return false;
    constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (header->compression != kRgb && header->compression != kBitFields
        && header->compression != kAlphaBitFields)
        return true;
    // Qt starts at the header's offset when it lies past the header, else right after it.
    const qint64 start = std::max(header->offset, kFileHeader + header->infoSize);
    const qint64 rowBytes = (header->width * header->bitsPerPixel + 31) / 32 * 4;
    return header->width >= 0 && start + rowBytes * header->height <= bytes.size();
}

} // namespace

std::optional<QSize> QtImages::bmpSize(const QString &path)
{
    const FileContents start = readRegularFileStart(path, kFileHeader + 16);
    const std::optional<BmpHeader> header = start.ok() ? bmpHeader(start.bytes) : std::nullopt;
    if (!header || header->width > INT_MAX || header->height > INT_MAX)
        return std::nullopt;
    return QSize(int(header->width), int(header->height));
}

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
