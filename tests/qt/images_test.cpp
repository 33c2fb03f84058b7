#include "display/builtinskin.h"
#include "platform/ProfileFile.h"
#include "platform/qt/QtImages.h"
#include "platform/sim/FakeImages.h"
#include "ui/Bitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quavelin {
namespace {

// The BMP suite, read in place: g holds good files, q questionable ones, b bad ones.
QString suite(const QString &file)
{
    return QStringLiteral(QUAVELIN_TESTDATA "/bmpsuite/") + file;
}

// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const Bitmap &a, const Bitmap &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16}) {
                const int ca = int(a.pixel(x, y) >> shift) & 0xFF;
                const int cb = int(b.pixel(x, y) >> shift) & 0xFF;
                largest = std::max(largest, std::abs(ca - cb));
            }
    return largest;
}

class BmpFiles : public ::testing::Test
{
protected:
    Bitmap load(const QString &file)
    {
        const std::optional<Bitmap> picture = images.loadBmp(suite(file));
        EXPECT_TRUE(picture.has_value()) << file.toStdString();
        return picture.value_or(Bitmap());
    }

    QtImages images;
};

TEST_F(BmpFiles, EveryGoodFileLoadsAtItsSize)
{
    const QDir good(suite(QStringLiteral("g")));
    const QStringList files = good.entryList({QStringLiteral("*.bmp")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QSize size(127, 64);
        if (name == QLatin1String("pal8nonsquare.bmp"))
            size = {127, 32};
        else if (name.startsWith(QLatin1String("pal8w")))
            size = {name.mid(5, 3).toInt(), name.mid(5, 3).toInt() - 63};
        EXPECT_EQ(load(QStringLiteral("g/") + name).rect().size(), size);
    }
}

// Files that store the same picture in other ways must give the same pixels. The reference is
// the plain 24-bit file as the test's own small decoder reads it.
TEST_F(BmpFiles, EveryEncodingOfTheSamePictureGivesItsPixels)
{
    QFile file(suite(QStringLiteral("g/rgb24.bmp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<Bitmap> reference = sim::FakeImages::decodeBmp24(file.readAll());
    ASSERT_TRUE(reference);
    const Bitmap pal8 = load(QStringLiteral("g/pal8.bmp"));

    struct Case
    {
        const char *file;
        const Bitmap *like;
        int tolerance; // per channel: what fewer bits per colour lose
    };
    const Case cases[] = {
        {"g/rgb24.bmp", &*reference, 0},
        {"g/rgb24pal.bmp", &*reference, 0},
        {"g/rgb32.bmp", &*reference, 0},
        {"g/rgb32bf.bmp", &*reference, 0},
        {"g/rgb32bfdef.bmp", &*reference, 0},
        {"g/rgb16.bmp", &*reference, 9},
        {"g/rgb16-565.bmp", &*reference, 9},
        {"g/rgb16-565pal.bmp", &*reference, 9},
        {"g/rgb16bfdef.bmp", &*reference, 9},
        {"g/pal8.bmp", &*reference, 50},
        // The other 8-bit files hold pal8.bmp's palette: compressed, top-down, with older
        // and newer headers, with the palette's size left out.
        {"g/pal8-0.bmp", &pal8, 0},
        {"g/pal8os2.bmp", &pal8, 0},
        {"g/pal8rle.bmp", &pal8, 0},
        {"g/pal8topdown.bmp", &pal8, 0},
        {"g/pal8v4.bmp", &pal8, 0},
        {"g/pal8v5.bmp", &pal8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Bitmap picture = load(QLatin1String(c.file));
        ASSERT_EQ(picture.rect(), c.like->rect());
        EXPECT_LE(largestDifference(picture, *c.like), c.tolerance);
    }

    const Bitmap pal4 = load(QStringLiteral("g/pal4.bmp"));
    EXPECT_EQ(load(QStringLiteral("g/pal4rle.bmp")), pal4);
    // The same two-colour picture with its palette's entries swapped.
    const Bitmap pal1 = load(QStringLiteral("g/pal1.bmp"));
    EXPECT_EQ(load(QStringLiteral("g/pal1wb.bmp")), pal1);
    // And with two other colours: the same pixels take the second one.
    const Bitmap pal1bg = load(QStringLiteral("g/pal1bg.bmp"));
    ASSERT_EQ(pal1bg.rect(), pal1.rect());
    for (int y = 0; y < pal1.height(); ++y)
        for (int x = 0; x < pal1.width(); ++x)
            ASSERT_EQ(pal1bg.pixel(x, y) == pal1bg.pixel(0, 0),
                      pal1.pixel(x, y) == pal1.pixel(0, 0))
                << x << "," << y;
    // Grey palettes give greys.
    for (const char *name : {"g/pal4gs.bmp", "g/pal8gs.bmp"}) {
        const Bitmap grey = load(QLatin1String(name));
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const uint32_t p = grey.pixel(x, y);
                ASSERT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF))
                    << name << " " << x << "," << y;
            }
    }
}

// Questionable and bad files may be read or refused, but a picture that comes back is whole:
// of a sane size and opaque everywhere. Running under AddressSanitizer, this also shows that no
// file makes the loader read or write out of bounds.
TEST_F(BmpFiles, EveryQuestionableOrBadFileLoadsOrIsRefusedWithoutHarm)
{
    int refused = 0;
    for (const char *folder : {"q", "b", "x"}) {
        const QDir dir(suite(QLatin1String(folder)));
        for (const QString &name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(std::string(folder) + "/" + name.toStdString());
            const std::optional<Bitmap> picture = images.loadBmp(dir.filePath(name));
            if (!picture) {
                ++refused;
                continue;
            }
            EXPECT_GT(picture->width(), 0);
            EXPECT_LE(picture->width(), QtImages::kMaxSide);
            EXPECT_LE(picture->height(), QtImages::kMaxSide);
            const uint32_t *pixels = picture->bits();
            EXPECT_TRUE(std::all_of(pixels, pixels + picture->width() * picture->height(),
                                    [](uint32_t p) { return (p & 0xFF000000) == 0xFF000000; }));
        }
    }
    // The suite's worst files (a huge size, a broken header) are among the refused.
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(images.loadBmp(suite(QStringLiteral("b/reallybig.bmp"))));
    EXPECT_FALSE(images.loadBmp(suite(QStringLiteral("b/badheadersize.bmp"))));
}

TEST_F(BmpFiles, AMissingFileOrAnotherFormatUnderABmpNameIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(images.loadBmp(dir.filePath(QStringLiteral("missing.bmp"))));
    EXPECT_FALSE(images.loadBmp(dir.path())); // a folder
    // A PNG named .bmp is not a BMP.
    EXPECT_FALSE(images.loadBmp(suite(QStringLiteral("q/rgb24png.bmp"))));
    QFile empty(dir.filePath(QStringLiteral("empty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(images.loadBmp(empty.fileName()));
}

// A BMP file: the file and info headers (40 bytes), the palette, then the pixel data.
QByteArray bmpFile(int width, int height, int bitsPerPixel, uint32_t compression,
                   const QByteArray &palette, const QByteArray &pixels, int offsetPastEnd = 0)
{
    const auto le = [](uint32_t value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i)));
        return out;
    };
    const uint32_t offset = 14 + 40 + uint32_t(palette.size());
    const uint32_t size = offset + uint32_t(pixels.size());
    return "BM" + le(size, 4) + le(0, 4) + le(offsetPastEnd ? size + offsetPastEnd : offset, 4)
        + le(40, 4) + le(uint32_t(width), 4) + le(uint32_t(height), 4) + le(1, 2)
        + le(uint32_t(bitsPerPixel), 2) + le(compression, 4) + le(uint32_t(pixels.size()), 4)
        + le(2835, 4) + le(2835, 4) + le(uint32_t(palette.size() / 4), 4) + le(0, 4) + palette
        + pixels;
}

TEST_F(BmpFiles, PixelsAFileDoesNotHoldAreNeverShown)
{
    // Palette: 0 black, 1 white. RLE8 runs: 16 white pixels, then the code given.
    const QByteArray palette("\0\0\0\0\xff\xff\xff\0", 8);
    const QByteArray whiteRow("\x10\x01", 2);
    struct Case
    {
        const char *name;
        QByteArray file;
        bool loads; // when it loads, the bottom row is white and every other pixel black
    };
    const Case cases[] = {
        {"rows cut off", bmpFile(16, 16, 24, 0, {}, QByteArray(8 * 48, '\xff')), false},
        {"data past the end", bmpFile(16, 16, 24, 0, {}, QByteArray(16 * 48, '\xff'), 100), false},
        {"compressed data past the end",
         bmpFile(16, 16, 8, 1, palette, whiteRow + QByteArray("\0\1", 2), 100), false},
        {"runs end at the first row",
         bmpFile(16, 16, 8, 1, palette, whiteRow + QByteArray("\0\1", 2)), true},
        {"runs stop without an end", bmpFile(16, 16, 8, 1, palette, whiteRow), true},
        {"a jump over the rest",
         bmpFile(16, 16, 8, 1, palette, whiteRow + QByteArray("\0\2\0\x0f", 4)), true},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("face.bmp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        const std::optional<Bitmap> picture = images.loadBmp(path);
        EXPECT_EQ(picture.has_value(), c.loads);
        if (!picture || !c.loads)
            continue;
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += picture->pixel(x, y) != (y == 15 ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BmpFiles, OnlyARegularFileIsRead)
{
    // A FIFO would block the reader for ever, /dev/zero would read until memory runs out.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("main1.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(images.loadBmp(fifo));
    EXPECT_FALSE(images.loadBmp(QStringLiteral("/dev/zero")));
    EXPECT_FALSE(images.bmpSize(fifo));
    EXPECT_FALSE(images.bmpSize(QStringLiteral("/dev/zero")));
}

TEST_F(BmpFiles, TheSizeComesFromTheHeaderAlone)
{
    EXPECT_EQ(images.bmpSize(suite(QStringLiteral("g/rgb24.bmp"))), QSize(127, 64));
    EXPECT_EQ(images.bmpSize(suite(QStringLiteral("g/pal8os2.bmp"))), QSize(127, 64));
    // A header that claims a huge picture and holds none of it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bmpFile(20000, -9000, 24, 0, {}, {}));
    file.close();
    EXPECT_EQ(images.bmpSize(path), QSize(20000, 9000));
    EXPECT_FALSE(images.loadBmp(path));
}

// The skins in data/Skins are the drawn skins written out by tools/skingen: each file must be
// exactly its drawn picture, and skin.ini must name the palette's colours. After a change to
// the drawing, run `skingen <source>/data/Skins` again.
TEST_F(BmpFiles, TheShippedSkinsAreTheirDrawnPictures)
{
    for (const SkinPalette &palette : shippedSkinPalettes()) {
        SCOPED_TRACE(palette.name);
        const QString dir = QStringLiteral(QUAVELIN_SOURCE_DIR "/data/Skins/")
            + QLatin1String(palette.name) + QLatin1Char('/');
        const SkinPictures drawn = drawSkinPictures(palette);
        for (const SkinFile &file : kSkinFiles) {
            SCOPED_TRACE(file.fileName);
            const std::optional<Bitmap> picture =
                images.loadBmp(dir + QLatin1String(file.fileName));
            ASSERT_TRUE(picture);
            EXPECT_TRUE(*picture == drawn.*file.picture);
        }
        const ProfileFile ini = ProfileFile::open(dir + QStringLiteral("skin.ini"));
        EXPECT_EQ(ini.readString(QStringLiteral("Colors"), QStringLiteral("Infobar Font")),
                  skinColorText(palette.infoText));
        EXPECT_EQ(ini.readString(QStringLiteral("Colors"), QStringLiteral("Minus")),
                  skinColorText(palette.minus));
    }
}

} // namespace
} // namespace quavelin
