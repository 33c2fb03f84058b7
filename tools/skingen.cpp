// Writes the skins shipped in data/Skins: for every palette of the drawn skins, a folder of
// its name with the fourteen pictures as 24-bit BMP files and a skin.ini with the palette's
// colours. The files are committed; run this by hand after a change to the drawing:
//
//   skingen <source>/data/Skins
//
// The output is the same on every run.

#include "display/builtinskin.h"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <QtEndian>
#include <cstdio>

using namespace quavelin;

namespace {

// A bottom-up 24-bit BMP with the plain 40-byte header, the kind every program reads.
QByteArray bmp24(const Bitmap &picture)
{
    constexpr int kHeaders = 14 + 40;
    const int w = picture.width(), h = picture.height();
    const int stride = (w * 3 + 3) & ~3;
    QByteArray bytes(kHeaders + stride * h, '\0');
    auto put32 = [&](int at, quint32 value) { qToLittleEndian<quint32>(value, bytes.data() + at); };
    auto put16 = [&](int at, quint16 value) { qToLittleEndian<quint16>(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, kHeaders);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    put16(26, 1); // planes
    put16(28, 24); // bits per pixel
    put32(34, quint32(stride * h));
    put32(38, 2835); // 72 dpi, in pixels per metre
    put32(42, 2835);
    for (int y = 0; y < h; ++y) {
        char *row = bytes.data() + kHeaders + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = picture.pixel(x, y);
            row[3 * x] = char(p & 0xFF);
            row[3 * x + 1] = char((p >> 8) & 0xFF);
            row[3 * x + 2] = char((p >> 16) & 0xFF);
        }
    }
    return bytes;
}

QByteArray skinIni(const SkinPalette &palette)
{
    return QStringLiteral("; Quavelin skin \"%1\", drawn by tools/skingen.\n"
                          "[Colors]\n"
                          "Infobar Font=%2\n"
                          "Minus=%3\n")
        .arg(QLatin1String(palette.name), skinColorText(palette.infoText),
             skinColorText(palette.minus))
        .toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "skingen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool writeSkin(const QString &skins, const SkinPalette &palette)
{
    const QString dir = skins + QLatin1Char('/') + QLatin1String(palette.name);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "skingen: cannot make %s\n", qPrintable(dir));
        return false;
    }
    const SkinPictures pictures = drawSkinPictures(palette);
    for (const SkinFile &file : kSkinFiles)
        if (!writeFile(dir + QLatin1Char('/') + QLatin1String(file.fileName),
                       bmp24(pictures.*file.picture)))
            return false;
    return writeFile(dir + QStringLiteral("/skin.ini"), skinIni(palette));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <Skins folder>\n");
        return 2;
    }
    const QString skins = QString::fromLocal8Bit(argv[1]);
    for (const SkinPalette &palette : shippedSkinPalettes()) {
        if (!writeSkin(skins, palette))
            return 1;
        std::printf("%s/%s\n", qPrintable(skins), palette.name);
    }
    return 0;
}
