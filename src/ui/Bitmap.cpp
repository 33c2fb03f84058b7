#include "ui/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quavelin {

namespace {

// a / b rounded toward minus infinity, b > 0.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The nearest whole number to n / d (d > 0), halves going down: the upper row or left column
// of the two a line passes exactly between.
int roundHalfDown(int n, int d)
{
    return floorDiv(2 * n + d - 1, 2 * d);
}

} // namespace

Bitmap::Bitmap(int width, int height, uint32_t fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<size_t>(m_width) * m_height, fill)
{ }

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
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(m_pixels.begin() + static_cast<ptrdiff_t>(y) * m_width + r.left(), r.width(),
                    color);
}

bool Bitmap::clipTransfer(int x, int y, const Bitmap &source, const QRect &from,
                          Transfer &out) const
{
    QRect src = from.intersected(source.rect());
    if (src.isEmpty())
        return false;
    // Move the destination with the clipped source, then clip against this picture.
    const QRect dst(x + (src.left() - from.left()), y + (src.top() - from.top()), src.width(),
                    src.height());
    const QRect clipped = dst.intersected(rect());
    if (clipped.isEmpty())
        return false;
    src.translate(clipped.left() - dst.left(), clipped.top() - dst.top());
    src.setSize(clipped.size());
    out = {src, clipped.topLeft()};
    return true;
}

void Bitmap::copyRect(int x, int y, const Bitmap &source, const QRect &from)
{
    Transfer t;
    if (!clipTransfer(x, y, source, from, t))
        return;
    const int rows = t.source.height();
    const size_t rowBytes = static_cast<size_t>(t.source.width()) * sizeof(uint32_t);
    // Within one picture a copy downward must take the rows bottom first, so that no source
    // row is overwritten before it is read; memmove looks after the overlap inside a row.
    const bool bottomFirst = &source == this && t.target.y() > t.source.top();
    for (int i = 0; i < rows; ++i) {
        const int row = bottomFirst ? rows - 1 - i : i;
        const uint32_t *in = source.bits()
            + static_cast<size_t>(t.source.top() + row) * source.width() + t.source.left();
        uint32_t *out = bits() + static_cast<size_t>(t.target.y() + row) * m_width + t.target.x();
        std::memmove(out, in, rowBytes);
    }
}

bool Bitmap::holds(const QRect &area, const Bitmap &other) const
{
    if (!rect().contains(area) || area.size() != other.rect().size())
        return false;
    for (int row = 0; row < area.height(); ++row) {
        const uint32_t *mine =
            bits() + static_cast<size_t>(area.top() + row) * m_width + area.left();
        const uint32_t *theirs = other.bits() + static_cast<size_t>(row) * other.m_width;
        if (!std::equal(mine, mine + area.width(), theirs))
            return false;
    }
    return true;
}

void Bitmap::copyTransparent(int x, int y, const Bitmap &source, const QRect &from,
                             uint32_t transparent)
{
    if (&source == this) {
        // Pixels are written as they are read, so an overlapping copy needs its source aside.
        const Bitmap copy = source; // NOLINT(performance-unnecessary-copy-initialization)
        copyTransparent(x, y, copy, from, transparent);
        return;
    }
    Transfer t;
    if (!clipTransfer(x, y, source, from, t))
        return;
    for (int row = 0; row < t.source.height(); ++row) {
        const uint32_t *in = source.bits()
            + static_cast<size_t>(t.source.top() + row) * source.width() + t.source.left();
        uint32_t *out = bits() + static_cast<size_t>(t.target.y() + row) * m_width + t.target.x();
        for (int col = 0; col < t.source.width(); ++col)
            if (in[col] != transparent)
                out[col] = in[col];
    }
}

void Bitmap::lineTo(int x, int y)
{
    const QPoint from = m_penPosition;
    m_penPosition = {x, y};
    const int dx = x - from.x();
    const int dy = y - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    // Step along the major axis from the first point up to, not including, the last; the
    // minor coordinate is the nearest whole one to the true line.
    const bool flat = std::abs(dx) >= std::abs(dy);
    const int majorStep = (flat ? dx : dy) > 0 ? 1 : -1;
    const int minorDelta = flat ? dy : dx;
    for (int k = 0; k < steps; ++k) {
        const int minor = roundHalfDown(k * minorDelta, steps);
        if (flat)
            setPixel(from.x() + k * majorStep, from.y() + minor, m_penColor);
        else
            setPixel(from.x() + minor, from.y() + k * majorStep, m_penColor);
    }
}

} // namespace quavelin
