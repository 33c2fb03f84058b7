#include "display/programiconart.h"

#include "display/builtinskin.h"
#include "display/pixelart.h"

#include <algorithm>
#include <cmath>

namespace quavelin {

namespace px = pixelart;

namespace {

constexpr uint32_t kClear = 0x00000000;
// The disc's silver, from its lit top to its shaded bottom, and its rim.
constexpr uint32_t kDiscTop = 0xFFF0F0F0;
constexpr uint32_t kDiscBottom = 0xFF9C9CA4;
constexpr uint32_t kDiscRim = 0xFF3A3A40;
constexpr uint32_t kDiscHub = 0xFFD8D8DC;

// A length of `fraction` of the icon, never less than one pixel.
int part(int size, double fraction)
{
    return std::max(1, int(std::lround(size * fraction)));
}

// The disc: a silver circle with a rim, a clear hub ring and the hole, all by whole pixels
// whose centres fall inside the circles.
void drawDisc(Bitmap &b, int size)
{
    const double cx = size / 2.0, cy = size * 0.42;
    const double r = size * 0.40, rim = std::max(1.0, size / 24.0);
    const double hub = size * 0.15, hole = std::max(1.0, size * 0.06);
    for (int y = 0; y < size; ++y) {
        const uint32_t silver =
            px::mix(kDiscTop, kDiscBottom, std::clamp(int(255 * y / (2 * r)), 0, 255));
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= r)
                continue;
            if (d < hole)
                b.setPixel(x, y, kDiscRim);
            else if (d < hub)
                b.setPixel(x, y, kDiscHub);
            else
                b.setPixel(x, y, d >= r - rim ? kDiscRim : silver);
        }
    }
}

// A box with the face's one-pixel bevel inside a dark outline, as the buttons are drawn.
void drawKey(Bitmap &b, const QRect &r, uint32_t outline, const SkinPalette::Face &face)
{
    px::fillBox(b, r.x(), r.y(), r.width(), r.height(), outline);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    px::gradient(b, inner, face.top, face.bottom);
    px::bevel(b, inner, face.light, face.dark);
}

// A play triangle pointing right, `h` rows tall, its left edge at x and its top at y.
void drawPlay(Bitmap &b, int x, int y, int h, uint32_t color)
{
    for (int row = 0; row < h; ++row) {
        const int reach = std::min(row, h - 1 - row);
        px::hLine(b, x, y + row, reach + 1, color);
    }
}

} // namespace

Bitmap drawProgramIcon(int size)
{
    size = std::max(size, 16);
    const SkinPalette &p = builtinSkinPalette();
    Bitmap b(size, size, kClear);
    drawDisc(b, size);

    // The body: the lower part of the icon, in the case's gradient and bevel.
    const int top = part(size, 0.50);
    const QRect body(0, top, size, size - top - part(size, 0.04));
    px::fillBox(b, body.x(), body.y(), body.width(), body.height(), p.outline);
    const QRect inside = body.adjusted(1, 1, -1, -1);
    px::gradient(b, inside, p.caseTop, p.caseBottom);
    px::bevel(b, inside, p.caseLight, p.caseDark);
    if (size >= 32) { // round the corners off by a pixel
        for (const QPoint c :
             {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()})
            b.setPixel(c.x(), c.y(), kClear);
    }

    // The display and the key share a row inside the body.
    const int margin = std::max(2, part(size, 0.09));
    const QRect row = body.adjusted(margin, margin, -margin, -margin);
    const int keyWidth = std::max(4, part(size, 0.24));
    const int gap = std::max(1, part(size, 0.06));
    const QRect field(row.x(), row.y(), row.width() - keyWidth - gap, row.height());
    const QRect key(field.right() + 1 + gap, row.y(), keyWidth, row.height());

    // Below 32 pixels a bevel would eat the little room there is: flat field and key.
    const bool bevelled = size >= 32;
    px::fillBox(b, field.x(), field.y(), field.width(), field.height(), p.field);
    if (bevelled)
        px::bevel(b, field, p.fieldShade, p.fieldLight);
    const int symbol = std::max(3, (field.height() - 2) * 4 / 5) | 1; // odd: a pointed tip
    drawPlay(b, field.x() + (field.width() - (symbol + 1) / 2) / 2,
             field.y() + (field.height() - symbol) / 2, symbol, p.segment);

    if (bevelled)
        drawKey(b, key, p.outline, p.lit);
    else
        px::gradient(b, key, p.lit.top, p.lit.bottom);
    return b;
}

} // namespace quavelin
