#pragma once

// Pictures compared pixel for pixel with golden files: a small PNG codec (8-bit RGB, enough
// for the program's pictures) and the comparison.

#include "ui/Bitmap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quavelin::test {

inline uint32_t crc32(const QByteArray &bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ uint8_t(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray bigEndian(uint32_t value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(uint32_t(data.size())) + typed + bigEndian(crc32(typed));
}

inline const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

inline QByteArray encodePng(const Bitmap &picture)
{
    QByteArray header =
        bigEndian(uint32_t(picture.width())) + bigEndian(uint32_t(picture.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, not interlaced
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows += '\0'; // no filter
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t p = picture.pixel(x, y);
            rows += char(p >> 16);
            rows += char(p >> 8);
            rows += char(p);
        }
    }
    // qCompress puts the length in front of the zlib stream; PNG wants the stream alone.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    return kPngSignature + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

inline uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Reads 8-bit RGB or RGBA pictures, as this test writes them or a tool may rewrite them.
inline std::optional<Bitmap> decodePng(const QByteArray &file)
{
    if (!file.startsWith(kPngSignature))
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    QByteArray zlib;
    for (qsizetype at = kPngSignature.size(); at + 12 <= file.size();) {
        const auto length = qsizetype(qFromBigEndian<uint32_t>(file.constData() + at));
        const QByteArray type = file.mid(at + 4, 4);
        const QByteArray data = file.mid(at + 8, length);
        at += 12 + length;
        if (type == "IHDR" && data.size() == 13) {
            width = int(qFromBigEndian<uint32_t>(data.constData()));
            height = int(qFromBigEndian<uint32_t>(data.constData() + 4));
            if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6))
                return std::nullopt;
            channels = data[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            zlib += data;
        }
    }
    const qsizetype stride = qsizetype(width) * channels;
    const QByteArray raw = qUncompress(bigEndian(uint32_t((stride + 1) * height)) + zlib);
    if (width <= 0 || height <= 0 || raw.size() != (stride + 1) * height)
        return std::nullopt;
    Bitmap picture(width, height);
    std::vector<uint8_t> previous(size_t(stride), 0);
    std::vector<uint8_t> row(size_t(stride), 0);
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const uint8_t *>(raw.constData()) + y * (stride + 1);
        const uint8_t filter = in[0];
        for (qsizetype i = 0; i < stride; ++i) {
            const int a = i >= channels ? row[size_t(i - channels)] : 0;
            const int b = previous[size_t(i)];
            const int c = i >= channels ? previous[size_t(i - channels)] : 0;
            const int predicted = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? paeth(a, b, c)
                                              : 0;
            row[size_t(i)] = uint8_t(in[1 + i] + predicted);
        }
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = row.data() + x * channels;
            picture.setPixel(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
        previous = row;
    }
    return picture;
}

[[nodiscard]] inline bool samePixels(const Bitmap &a, const Bitmap &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    return std::equal(a.bits(), a.bits() + a.width() * a.height(), b.bits());
}

// Compares a picture with golden/<name>.png of `dir`. With QUAVELIN_UPDATE_GOLDEN=1 it writes
// the picture there instead; a look at it tells whether the change was meant. A picture that
// differs is kept in the temporary folder beside the golden one, for a look at both.
inline ::testing::AssertionResult matchesGolden(const QString &dir, const QString &name,
                                                const Bitmap &actual)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (qEnvironmentVariable("QUAVELIN_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile file(path);
        if (!QDir().mkpath(dir) || !file.open(QIODevice::WriteOnly)
            || file.write(encodePng(actual)) != encodePng(actual).size())
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
            << path.toStdString() << " is missing; QUAVELIN_UPDATE_GOLDEN=1 writes it";
    const std::optional<Bitmap> expected = decodePng(file.readAll());
    if (!expected)
        return ::testing::AssertionFailure() << path.toStdString() << " is no picture we read";
    if (samePixels(*expected, actual))
        return ::testing::AssertionSuccess();
    const QString seen = QDir::temp().filePath(QStringLiteral("quavelin-golden-%1.png").arg(name));
    QFile out(seen);
    if (out.open(QIODevice::WriteOnly))
        out.write(encodePng(actual));
    if (expected->width() != actual.width() || expected->height() != actual.height())
        return ::testing::AssertionFailure()
            << path.toStdString() << " is " << expected->width() << " x " << expected->height()
            << ", the picture " << actual.width() << " x " << actual.height() << "; it is in "
            << seen.toStdString();
    int differing = 0;
    QPoint first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (expected->pixel(x, y) != actual.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    return ::testing::AssertionFailure()
        << "the picture differs from " << path.toStdString() << " in " << differing
        << " pixels, the first at (" << first.x() << ", " << first.y() << "); it is in "
        << seen.toStdString();
}

} // namespace quavelin::test
