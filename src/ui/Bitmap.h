#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

namespace quavelin {

// A picture in memory: 32-bit 0xFFRRGGBB pixels, row by row, top row first.
class Bitmap
{
public:
    Bitmap() = default;
    Bitmap(int width, int height, uint32_t fill = 0xFF000000);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] bool isEmpty() const { return m_width == 0 || m_height == 0; }
    [[nodiscard]] QRect rect() const { return {0, 0, m_width, m_height}; }

    [[nodiscard]] uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t color);
    void fill(const QRect &area, uint32_t color);
    // Copies `from` of `source` to (x, y), clipped to both pictures.
    void copyRect(int x, int y, const Bitmap &source, const QRect &from);

    [[nodiscard]] uint32_t *bits() { return m_pixels.data(); }
    [[nodiscard]] const uint32_t *bits() const { return m_pixels.data(); }
    [[nodiscard]] int stride() const { return m_width * 4; }

    bool operator==(const Bitmap &) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

} // namespace quavelin
