#pragma once

// Pixel art by code: flat colours, one-pixel bevels, small pictures given as rows of text,
// pixel fonts and seven-segment digits, drawn with whole pixels only so that a picture stays
// crisp at every integer scale. Colours are pixels 0xFFRRGGBB; a colour given as 0xRRGGBB is
// drawn opaque. Everything clips to the picture.

#include "ui/Bitmap.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quavelin::pixelart {

// a moved t/255 of the way toward b.
[[nodiscard]] uint32_t mix(uint32_t a, uint32_t b, int t);
// a moved step/steps of the way toward b, each part rounded toward a.
[[nodiscard]] uint32_t mix(uint32_t a, uint32_t b, int step, int steps);

void fillBox(Bitmap &b, int x, int y, int w, int h, uint32_t color);
void hLine(Bitmap &b, int x, int y, int w, uint32_t color);
void vLine(Bitmap &b, int x, int y, int h, uint32_t color);
// A vertical gradient, one colour per row.
void gradient(Bitmap &b, const QRect &r, uint32_t top, uint32_t bottom);
// A one-pixel frame: top and left edges in one colour, bottom and right in the other.
void bevel(Bitmap &b, const QRect &r, uint32_t topLeft, uint32_t bottomRight);

// A small picture of set pixels: rows of '#' (set) and '.' (clear), all of the same length.
struct Mask
{
    const std::string_view *rows = nullptr;
    int height = 0;
    [[nodiscard]] int width() const { return height ? int(rows[0].size()) : 0; }
};

template<size_t N>
constexpr Mask mask(const std::string_view (&rows)[N])
{
    return {rows, int(N)};
}

// The set pixels in one colour, the mask's top-left corner at (x, y).
void drawMask(Bitmap &b, int x, int y, const Mask &m, uint32_t color);

// A pixel font of fixed-width characters.
struct Font
{
    const char *characters;
    int width, height;
    const std::string_view *glyphs; // `height` rows per character, in the order of `characters`
};

extern const Font kKeyDigits; // 4x7 digits, for key labels
// 5x7 capitals, digits, "-" and "+"; "/" and "*" stand for the division and multiplication
// signs.
extern const Font kLetters;
extern const Font kEngraving; // 3x5 capitals for small print: A-F, H, I, L-P, R-V and "-"

// Characters are one pixel apart; a space, or a character the font lacks, is a blank one.
[[nodiscard]] int textWidth(std::string_view text, const Font &font);
void drawText(Bitmap &b, int x, int y, std::string_view text, const Font &font, uint32_t color);

// Seven-segment digits 0..9 in cells `cellWidth` apart across the picture, which is first
// filled with `field`. Each digit's segments fill a box of `size` at `box` in its cell, strokes
// `stroke` pixels thick that meet in diagonal seams: lit ones in `lit`, the others in `unlit`.
void drawSegmentDigits(Bitmap &b, int cellWidth, QPoint box, QSize size, int stroke, uint32_t field,
                       uint32_t lit, uint32_t unlit);

} // namespace quavelin::pixelart
