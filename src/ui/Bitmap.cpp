#include "ui/Bitmap.h"

#include <algorithm>

namespace quavelin {

Bitmap::Bitmap(int width, int height, uint32_t fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<size_t>(m_width) * m_height, fill)
{
}

uint32_t Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void Bitmap::setPixel(int x, int y, uint32_t color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = color;
}

void Bitmap::fill(const QRect &area, uint32_t color)
{
    const QRect r = area.intersected(rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(m_pixels.begin() + static_cast<ptrdiff_t>(y) * m_width + r.left(), r.width(),
                    color);
}

void Bitmap::copyRect(int x, int y, const Bitmap &source, const QRect &from)
{
    QRect src = from.intersected(source.rect());
    // Move the destination with the clipped source, then clip against this picture.
    QRect dst(x + (src.left() - from.left()), y + (src.top() - from.top()), src.width(),
              src.height());
    const QRect clipped = dst.intersected(rect());
    if (clipped.isEmpty())
        return;
    src.translate(clipped.left() - dst.left(), clipped.top() - dst.top());
    src.setSize(clipped.size());
    for (int row = 0; row < clipped.height(); ++row) {
        const uint32_t *in = source.bits() + static_cast<size_t>(src.top() + row) * source.width()
                + src.left();
        uint32_t *out = bits() + static_cast<size_t>(clipped.top() + row) * m_width + clipped.left();
        std::copy_n(in, clipped.width(), out);
    }
}

} // namespace quavelin
