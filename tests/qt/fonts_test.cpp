#include "platform/qt/QtFonts.h"
#include "ui/Bitmap.h"

#include <QFontInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

constexpr uint32_t kBackground = 0xFF203040;
constexpr uint32_t kInk = 0xF8AC10;
const FontSpec kInfoFont; // Arial, bold, 12 pixels

// The box around every pixel that differs from the background; empty for none.
QRect inkBox(const Bitmap &b)
{
    QRect box;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != kBackground)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(QtFonts, ArialIsFoundWithArialsMetrics)
{
    const QFontInfo info(QtFonts::qtFont(kInfoFont));
    EXPECT_TRUE(info.family() == QStringLiteral("Arial")
                || info.family() == QStringLiteral("Liberation Sans"))
        << info.family().toStdString();
    EXPECT_TRUE(info.bold());
    EXPECT_EQ(info.pixelSize(), 12);
}

TEST(QtFonts, WidthsGrowWithTheTextAndAnEmptyTextHasNone)
{
    QtFonts fonts;
    EXPECT_EQ(fonts.textWidth(QString(), kInfoFont), 0);
    const int one = fonts.textWidth(QStringLiteral("W"), kInfoFont);
    EXPECT_GE(one, 9);
    EXPECT_LE(one, 13);
    EXPECT_GT(fonts.textWidth(QStringLiteral("WW"), kInfoFont), one);
    EXPECT_LT(fonts.textWidth(QStringLiteral("ii"), kInfoFont),
              fonts.textWidth(QStringLiteral("WW"), kInfoFont));
    // A regular face is narrower than the bold one.
    FontSpec regular;
    regular.bold = false;
    EXPECT_LT(fonts.textWidth(QStringLiteral("Track:3 [04:12]"), regular),
              fonts.textWidth(QStringLiteral("Track:3 [04:12]"), kInfoFont));
}

TEST(QtFonts, TextIsDrawnFromItsTopLeftCornerInCrispPixelsOfItsColour)
{
    QtFonts fonts;
    Bitmap b(140, 15, kBackground);
    const QString text = QStringLiteral("Track:3 [04:12]");
    fonts.drawText(b, 10, 0, text, kInfoFont, kInk);
    const QRect box = inkBox(b);
    ASSERT_FALSE(box.isEmpty());
    // Capitals and digits stand on the baseline about 11 rows down and reach up to about
    // row 2; the brackets go a little lower.
    EXPECT_GE(box.top(), 1);
    EXPECT_LE(box.top(), 3);
    EXPECT_GE(box.bottom(), 10);
    EXPECT_LE(box.bottom(), 14);
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.right(), 10 + fonts.textWidth(text, kInfoFont));
    // Every touched pixel has the text's colour: no smoothed edges, no background painted.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != kBackground)
                ASSERT_EQ(b.pixel(x, y), 0xFF000000 | kInk) << x << ", " << y;
}

TEST(QtFonts, TextIsClippedToTheBitmap)
{
    QtFonts fonts;
    const QString text = QStringLiteral("WWWWWWWWWWWWWWWW");
    Bitmap whole(300, 15, kBackground);
    fonts.drawText(whole, 0, 0, text, kInfoFont, kInk);

    // Drawn 20 pixels left of the edge and run past the right one: what is left is the same
    // pixels, moved.
    Bitmap clipped(60, 15, kBackground);
    fonts.drawText(clipped, -20, 0, text, kInfoFont, kInk);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(clipped.pixel(x, y), whole.pixel(x + 20, y)) << x << ", " << y;

    // Below the bitmap nothing is drawn at all.
    Bitmap below(60, 15, kBackground);
    fonts.drawText(below, 0, 20, text, kInfoFont, kInk);
    EXPECT_TRUE(inkBox(below).isEmpty());
}

} // namespace
} // namespace quavelin
