#include "display/pixelart.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quavelin::pixelart {

namespace {
constexpr uint32_t kOpaque = 0xFF000000;
} // namespace

uint32_t mix(uint32_t a, uint32_t b, int t)
{
    auto channel = [&](int shift) {
        const int ca = int(a >> shift) & 0xFF, cb = int(b >> shift) & 0xFF;
        return uint32_t(ca + (cb - ca) * t / 255) << shift;
    };
    return kOpaque | channel(16) | channel(8) | channel(0);
}

uint32_t mix(uint32_t a, uint32_t b, int step, int steps)
{
    auto channel = [&](int shift) {
        const int ca = int(a >> shift) & 0xFF, cb = int(b >> shift) & 0xFF;
        return uint32_t(ca + (cb - ca) * step / std::max(1, steps)) << shift;
    };
    return kOpaque | channel(16) | channel(8) | channel(0);
}

void fillBox(Bitmap &b, int x, int y, int w, int h, uint32_t color)
{
    b.fill(QRect(x, y, w, h), color | kOpaque);
}

void hLine(Bitmap &b, int x, int y, int w, uint32_t color)
{
    fillBox(b, x, y, w, 1, color);
}
void vLine(Bitmap &b, int x, int y, int h, uint32_t color)
{
    fillBox(b, x, y, 1, h, color);
}

void gradient(Bitmap &b, const QRect &r, uint32_t top, uint32_t bottom)
{
    const int rows = std::max(r.height() - 1, 1);
    for (int i = 0; i < r.height(); ++i)
        hLine(b, r.x(), r.y() + i, r.width(), mix(top, bottom, i * 255 / rows));
}

void bevel(Bitmap &b, const QRect &r, uint32_t topLeft, uint32_t bottomRight)
{
    hLine(b, r.x(), r.y(), r.width() - 1, topLeft);
    vLine(b, r.x(), r.y(), r.height() - 1, topLeft);
    hLine(b, r.x() + 1, r.bottom(), r.width() - 1, bottomRight);
    vLine(b, r.right(), r.y() + 1, r.height() - 1, bottomRight);
}

void drawMask(Bitmap &b, int x, int y, const Mask &m, uint32_t color)
{
    for (int row = 0; row < m.height; ++row)
        for (int col = 0; col < m.width(); ++col)
            if (m.rows[row][col] == '#')
                b.setPixel(x + col, y + row, color | kOpaque);
}

namespace {

// clang-format off
constexpr std::string_view kKeyDigitRows[] = {
    ".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##.", // 0
    "..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###", // 1
    ".##.", "#..#", "...#", "..#.", ".#..", "#...", "####", // 2
    "###.", "...#", "...#", ".##.", "...#", "...#", "###.", // 3
    "#..#", "#..#", "#..#", "####", "...#", "...#", "...#", // 4
    "####", "#...", "###.", "...#", "...#", "#..#", ".##.", // 5
    ".##.", "#...", "#...", "###.", "#..#", "#..#", ".##.", // 6
    "####", "...#", "...#", "..#.", ".#..", ".#..", ".#..", // 7
    ".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##.", // 8
    ".##.", "#..#", "#..#", ".###", "...#", "...#", ".##.", // 9
};

constexpr std::string_view kLetterRows[] = {
    ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", // A
    "####.", "#...#", "#...#", "####.", "#...#", "#...#", "####.", // B
    ".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", // C
    "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####.", // D
    "#####", "#....", "#....", "####.", "#....", "#....", "#####", // E
    "#####", "#....", "#....", "####.", "#....", "#....", "#....", // F
    ".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####", // G
    "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", // H
    ".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", // I
    "..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##..", // J
    "#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", // K
    "#....", "#....", "#....", "#....", "#....", "#....", "#####", // L
    "#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", // M
    "#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", // N
    ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", // O
    "####.", "#...#", "#...#", "####.", "#....", "#....", "#....", // P
    ".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#", // Q
    "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", // R
    ".####", "#....", "#....", ".###.", "....#", "....#", "####.", // S
    "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", // T
    "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", // U
    "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#..", // V
    "#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#.", // W
    "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", // X
    "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", // Y
    "#####", "....#", "...#.", "..#..", ".#...", "#....", "#####", // Z
    ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", // 0
    "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", // 1
    ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", // 2
    "#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", // 3
    "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", // 4
    "#####", "#....", "####.", "....#", "....#", "#...#", ".###.", // 5
    "..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", // 6
    "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", // 7
    ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", // 8
    ".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", // 9
    ".....", ".....", ".....", ".###.", ".....", ".....", ".....", // -
    ".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", // +
    ".....", "..#..", ".....", "#####", ".....", "..#..", ".....", // the division sign
    ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", // the multiplication sign
};

constexpr std::string_view kEngravingRows[] = {
    ".#.", "#.#", "###", "#.#", "#.#", // A
    "##.", "#.#", "##.", "#.#", "##.", // B
    ".##", "#..", "#..", "#..", ".##", // C
    "##.", "#.#", "#.#", "#.#", "##.", // D
    "###", "#..", "##.", "#..", "###", // E
    "###", "#..", "##.", "#..", "#..", // F
    "#.#", "#.#", "###", "#.#", "#.#", // H
    "###", ".#.", ".#.", ".#.", "###", // I
    "#..", "#..", "#..", "#..", "###", // L
    "#.#", "###", "###", "#.#", "#.#", // M
    "##.", "#.#", "#.#", "#.#", "#.#", // N
    ".#.", "#.#", "#.#", "#.#", ".#.", // O
    "##.", "#.#", "##.", "#..", "#..", // P
    "##.", "#.#", "##.", "#.#", "#.#", // R
    ".##", "#..", ".#.", "..#", "##.", // S
    "###", ".#.", ".#.", ".#.", ".#.", // T
    "#.#", "#.#", "#.#", "#.#", "###", // U
    "#.#", "#.#", "#.#", "#.#", ".#.", // V
    "...", "...", "###", "...", "...", // -
};
// clang-format on

} // namespace

const Font kKeyDigits {"0123456789", 4, 7, kKeyDigitRows};
const Font kLetters {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+/*", 5, 7, kLetterRows};
const Font kEngraving {"ABCDEFHILMNOPRSTUV-", 3, 5, kEngravingRows};

int textWidth(std::string_view text, const Font &font)
{
    return text.empty() ? 0 : int(text.size()) * (font.width + 1) - 1;
}

void drawText(Bitmap &b, int x, int y, std::string_view text, const Font &font, uint32_t color)
{
    const std::string_view characters(font.characters);
    for (char c : text) {
        const size_t index = characters.find(c);
        if (index != std::string_view::npos)
            drawMask(b, x, y, {font.glyphs + index * font.height, font.height}, color);
        x += font.width + 1;
    }
}

namespace {

// Seven segments a..g of a digit, as bits 0..6.
constexpr uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A segment: a bar along a spine row (or column) that narrows by a pixel on each side per
// pixel away from the spine, so that neighbouring segments meet in a diagonal seam.
struct Segment
{
    bool vertical;
    int spine; // the row (or column) of the full-length line
    int from, to; // its extent along the spine
    int before, after; // how many rows (columns) it has above and below (left and right)
};

// The segments a..g of a digit in a w x h box with strokes `t` thick. An odd stroke is pointed
// on both sides of its spine; an even one lies flat on the box's edge and points inward, and
// its middle segment is a stroke thicker, pointed both ways.
std::array<Segment, 7> segmentsOf(int w, int h, int t)
{
    const int half = t / 2;
    const bool odd = t % 2 == 1;
    const int left = odd ? half : 0, right = odd ? w - 1 - half : w - 1;
    const int top = odd ? half : 0, bottom = odd ? h - 1 - half : h - 1;
    const int mid = h / 2;
    const int in = odd ? half : t - 1, out = odd ? half : 0;
    return {{
        {false, top, left + 1, right - 1, out, in}, // a
        {true, right, top + 1, mid - 1, in, out}, // b
        {true, right, mid + 1, bottom - 1, in, out}, // c
        {false, bottom, left + 1, right - 1, in, out}, // d
        {true, left, mid + 1, bottom - 1, out, in}, // e
        {true, left, top + 1, mid - 1, out, in}, // f
        {false, mid, left + 1, right - 1, half, half}, // g
    }};
}

void drawSegment(Bitmap &b, int x, int y, const Segment &s, uint32_t color)
{
    for (int d = -s.before; d <= s.after; ++d) {
        const int inset = std::abs(d);
        for (int i = s.from + inset; i <= s.to - inset; ++i) {
            if (s.vertical)
                b.setPixel(x + s.spine + d, y + i, color | kOpaque);
            else
                b.setPixel(x + i, y + s.spine + d, color | kOpaque);
        }
    }
}

} // namespace

void drawSegmentDigits(Bitmap &b, int cellWidth, QPoint box, QSize size, int stroke, uint32_t field,
                       uint32_t lit, uint32_t unlit)
{
    b.fill(b.rect(), field | kOpaque);
    const auto segments = segmentsOf(size.width(), size.height(), stroke);
    for (int d = 0; d < 10; ++d)
        for (int s = 0; s < 7; ++s)
            drawSegment(b, cellWidth * d + box.x(), box.y(), segments[s],
                        kDigitSegments[d] & (1 << s) ? lit : unlit);
}

} // namespace quavelin::pixelart
