#include "platform/sim/FakeImages.h"

#include <QFile>
#include <QtEndian>
#include <cstdlib>

namespace quavelin::sim {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr int kMaxSide = 4096; // enough for any skin picture; larger files are refused

int rowBytes(int width)
{
    return (width * 3 + 3) & ~3;
}

template<typename T>
T read(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

template<typename T>
void write(QByteArray &bytes, int at, T value)
{
    qToLittleEndian<T>(value, bytes.data() + at);
}

} // namespace

std::optional<Bitmap> FakeImages::loadBmp(const QString &path)
{
    requests.append(path);
    if (const auto found = pictures.find(path); found != pictures.end())
        return found->second;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeBmp24(file.readAll());
}

std::optional<QSize> FakeImages::bmpSize(const QString &path)
{
    if (const auto found = sizes.find(path); found != sizes.end())
        return found->second;
    const QStringList before = requests;
    const std::optional<Bitmap> picture = loadBmp(path);
    requests = before; // only loads are recorded
    if (!picture)
        return std::nullopt;
    return QSize(picture->width(), picture->height());
}

QByteArray FakeImages::encodeBmp24(const Bitmap &picture)
{
    const int w = picture.width(), h = picture.height();
    const int stride = rowBytes(w);
    QByteArray bytes(kFileHeader + kInfoHeader + stride * h, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    write<quint32>(bytes, 2, quint32(bytes.size()));
    write<quint32>(bytes, 10, kFileHeader + kInfoHeader);
    write<quint32>(bytes, 14, kInfoHeader);
    write<qint32>(bytes, 18, w);
    write<qint32>(bytes, 22, h);
    write<quint16>(bytes, 26, 1);
    write<quint16>(bytes, 28, 24);
    write<quint32>(bytes, 34, quint32(stride * h));
    for (int y = 0; y < h; ++y) {
        char *row = bytes.data() + kFileHeader + kInfoHeader + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = picture.pixel(x, y);
            row[3 * x] = char(p & 0xFF);
            row[3 * x + 1] = char((p >> 8) & 0xFF);
            row[3 * x + 2] = char((p >> 16) & 0xFF);
        }
    }
    return bytes;
}

std::optional<Bitmap> FakeImages::decodeBmp24(const QByteArray &bytes)
{
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM"))
        return std::nullopt;
    const quint32 offset = read<quint32>(bytes, 10);
    const qint32 width = read<qint32>(bytes, 18);
    const qint32 height = read<qint32>(bytes, 22);
    if (read<quint32>(bytes, 14) < kInfoHeader || read<quint16>(bytes, 26) != 1
        || read<quint16>(bytes, 28) != 24 || read<quint32>(bytes, 30) != 0)
        return std::nullopt;
    if (width <= 0 || width > kMaxSide || height == 0 || std::abs(height) > kMaxSide)
        return std::nullopt;
    const int h = std::abs(height);
    const int stride = rowBytes(width);
    if (offset > quint32(bytes.size()) || quint64(bytes.size()) - offset < quint64(stride) * h)
        return std::nullopt;

    Bitmap picture(width, h);
    const bool bottomUp = height > 0;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const uchar *>(bytes.constData()) + offset
            + qsizetype(bottomUp ? h - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             0xFF000000 | uint32_t(row[3 * x + 2]) << 16
                                 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]);
    }
    return picture;
}

} // namespace quavelin::sim
