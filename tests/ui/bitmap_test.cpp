#include "ui/Bitmap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quavelin::test {
namespace {

using Points = std::vector<std::pair<int, int>>;

constexpr uint32_t kPaper = 0xFFFFFFFF;
constexpr uint32_t kInk = 0xFF102030;

// Every pixel of its own colour, so that a copy shows where each pixel came from.
Bitmap numbered(int width, int height)
{
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y, 0xFF000000 | uint32_t(x) << 8 | uint32_t(y));
    return b;
}

Points byRow(Points points)
{
    std::sort(points.begin(), points.end(), [](auto a, auto b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return points;
}

// The pixels of the colour, row by row.
Points pixelsOf(const Bitmap &b, uint32_t color)
{
    Points found;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) == color)
                found.emplace_back(x, y);
    return found;
}

TEST(Bitmap, LinesLeaveOutTheirEndPointAndTakeTheUpperOrLeftPixelOnATie)
{
    struct Case
    {
        const char *name;
        int x1, y1, x2, y2;
        Points expected; // row by row
    };
    const Case cases[] = {
        {"rightward", 0, 1, 4, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"leftward", 4, 1, 0, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"downward", 1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}}},
        {"upward", 1, 3, 1, 0, {{1, 1}, {1, 2}, {1, 3}}},
        // Half a row per column: at x 1 and 3 the line runs between two rows.
        {"flat tie, forward", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"flat tie, backward", 4, 2, 0, 0, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"flat, rising", 0, 2, 4, 0, {{3, 0}, {1, 1}, {2, 1}, {0, 2}}},
        // Steep: a quarter column per row, the tie at row 2.
        {"steep", 0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
        {"steep, backward", 1, 4, 0, 0, {{0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", 0, 3, 3, 0, {{2, 1}, {1, 2}, {0, 3}}},
        {"a point draws nothing", 2, 2, 2, 2, {}},
        {"clipped at the left", -2, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b(6, 6, kPaper);
        b.setPenColor(kInk);
        b.moveTo(c.x1, c.y1);
        b.lineTo(c.x2, c.y2);
        EXPECT_EQ(pixelsOf(b, kInk), byRow(c.expected));
        EXPECT_EQ(b.penPosition(), QPoint(c.x2, c.y2));
    }
}

TEST(Bitmap, APolylineDrawsEachJointOnce)
{
    Bitmap b(6, 6, kPaper);
    b.setPenColor(kInk);
    b.moveTo(0, 0);
    b.lineTo(3, 0);
    b.lineTo(3, 3);
    EXPECT_EQ(pixelsOf(b, kInk), (Points {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

TEST(Bitmap, CanvasColoursAreOpaqueAndFillsUseTheFillColour)
{
    Bitmap b(4, 4, kPaper);
    EXPECT_EQ(b.penColor(), 0xFF000000u);
    EXPECT_EQ(b.fillColor(), 0xFFFFFFFFu);
    b.setPenColor(0x123456);
    b.setFillColor(0xFF8000);
    EXPECT_EQ(b.penColor(), 0xFF123456u);
    EXPECT_EQ(b.fillColor(), 0xFFFF8000u);
    b.fillRect(QRect(1, 2, 2, 1));
    EXPECT_EQ(pixelsOf(b, 0xFFFF8000), (Points {{1, 2}, {2, 2}}));
    b.fillRect(QRect(3, 3, 5, 5)); // clipped to the one pixel inside
    EXPECT_EQ(b.pixel(3, 3), 0xFFFF8000u);
}

TEST(Bitmap, ACopyWithinOnePictureActsAsIfFromACopyOfIt)
{
    struct Case
    {
        const char *name;
        QPoint to;
        QRect from;
    };
    const Case cases[] = {
        {"down and right, overlapping", {1, 1}, QRect(0, 0, 4, 4)},
        {"up and left, overlapping", {0, 0}, QRect(1, 1, 4, 4)},
        {"right within the rows", {2, 0}, QRect(0, 0, 4, 5)},
        {"left within the rows", {0, 0}, QRect(2, 0, 4, 5)},
        {"one row down", {0, 1}, QRect(0, 0, 5, 4)},
        {"clipped at the edges", {3, 3}, QRect(-1, -1, 5, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap original = numbered(5, 5);
        Bitmap expected = original;
        expected.copyRect(c.to.x(), c.to.y(), original, c.from);
        Bitmap b = original;
        b.copyRect(c.to.x(), c.to.y(), b, c.from);
        EXPECT_EQ(b, expected);
    }
}

TEST(Bitmap, ACopyIsClippedToBothPictures)
{
    const Bitmap source = numbered(4, 4);
    Bitmap b(3, 3, kPaper);
    // The source's column -1 and row -1 do not exist: (0, 0) of the source lands at (1, 1).
    b.copyRect(0, 0, source, QRect(-1, -1, 10, 10));
    EXPECT_EQ(b.pixel(0, 0), kPaper);
    EXPECT_EQ(b.pixel(1, 1), source.pixel(0, 0));
    EXPECT_EQ(b.pixel(2, 2), source.pixel(1, 1));
    b.copyRect(-3, 2, source, QRect(0, 0, 4, 4));
    EXPECT_EQ(b.pixel(0, 2), source.pixel(3, 0));
}

TEST(Bitmap, ATransparentCopyLeavesOutTheKeyColour)
{
    constexpr uint32_t kKey = 0xFF00FF00;
    Bitmap glyph(3, 2, kKey);
    glyph.setPixel(1, 0, kInk);
    glyph.setPixel(2, 1, kInk);
    Bitmap b = numbered(4, 4);
    const Bitmap before = b;
    b.copyTransparent(1, 1, glyph, glyph.rect(), kKey);
    EXPECT_EQ(b.pixel(2, 1), kInk);
    EXPECT_EQ(b.pixel(3, 2), kInk);
    EXPECT_EQ(b.pixel(1, 1), before.pixel(1, 1));
    EXPECT_EQ(b.pixel(3, 1), before.pixel(3, 1));
    EXPECT_EQ(pixelsOf(b, kInk).size(), 2u);
}

} // namespace
} // namespace quavelin::test
