#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

namespace quavelin {

// A picture in memory: 32-bit 0xFFRRGGBB pixels, row by row, top row first, with a small
// canvas of its own: a pen that draws lines from a current point and a fill colour. Every
// operation clips to the picture; nothing outside it is touched.
class Bitmap
{
public:
    Bitmap() = default;
    Bitmap(int width, int height, uint32_t fill = 0xFF000000);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] bool isEmpty() const { return m_width == 0 || m_height == 0; }
    [[nodiscard]] QRect rect() const { return {0, 0, m_width, m_height}; }

    // 0 outside the picture.
    [[nodiscard]] uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t color);
    void fill(const QRect &area, uint32_t color);
    // Copies `from` of `source` to (x, y), clipped to both pictures. The source may be this
    // picture, also with overlapping rectangles: the result is as if the source had been
    // copied aside first.
    void copyRect(int x, int y, const Bitmap &source, const QRect &from);
    // Like copyRect, but leaves out every source pixel of the colour `transparent`.
    void copyTransparent(int x, int y, const Bitmap &source, const QRect &from,
                         uint32_t transparent);

    // The canvas colours, as pixels 0xFFRRGGBB; a colour given as 0xRRGGBB becomes opaque.
    // The pen starts black and the fill colour white.
    [[nodiscard]] uint32_t penColor() const { return m_penColor; }
    void setPenColor(uint32_t color) { m_penColor = color | kOpaque; }
    [[nodiscard]] uint32_t fillColor() const { return m_fillColor; }
    void setFillColor(uint32_t color) { m_fillColor = color | kOpaque; }
    // Fills the area with the fill colour.
    void fillRect(const QRect &area) { fill(area, m_fillColor); }

    // The pen's current point, (0, 0) at first.
    [[nodiscard]] QPoint penPosition() const { return m_penPosition; }
    void moveTo(int x, int y) { m_penPosition = {x, y}; }
    // A one-pixel line in the pen colour from the current point to (x, y), which becomes the
    // current point. The first pixel is drawn and the end point is not, so a polyline of
    // lineTo calls draws each joint once. The pixels are the grid-intersection ("diamond")
    // ones: one per column of a line flatter than 45 degrees (one per row of a steeper one), at
    // the nearest row (column); where the line passes exactly between two pixels the upper
    // (left) one is taken, whichever way the line runs.
    void lineTo(int x, int y);

    [[nodiscard]] uint32_t *bits() { return m_pixels.data(); }
    [[nodiscard]] const uint32_t *bits() const { return m_pixels.data(); }
    [[nodiscard]] int stride() const { return m_width * 4; }

    // Whether `area` of this picture, which must lie inside it, holds the pixels of `other`,
    // a picture of the area's size.
    [[nodiscard]] bool holds(const QRect &area, const Bitmap &other) const;

    // Equal pictures have the same size and pixels; the canvas state does not count.
    bool operator==(const Bitmap &other) const
    {
        return m_width == other.m_width && m_height == other.m_height && m_pixels == other.m_pixels;
    }

private:
    static constexpr uint32_t kOpaque = 0xFF000000;

    // The part of `from` that lands inside this picture at (x, y), and where it lands.
    struct Transfer
    {
        QRect source;
        QPoint target;
    };
    [[nodiscard]] bool clipTransfer(int x, int y, const Bitmap &source, const QRect &from,
                                    Transfer &out) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
    uint32_t m_penColor = 0xFF000000;
    uint32_t m_fillColor = 0xFFFFFFFF;
    QPoint m_penPosition;
};

} // namespace quavelin
