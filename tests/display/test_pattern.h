#pragma once

#include "ui/Bitmap.h"

#include <cstdint>

namespace quavelin::test {

// A picture whose every pixel tells where it came from: the tag, x and y.
constexpr uint32_t patternPixel(uint32_t tag, int x, int y)
{
    return 0xFF000000u | tag << 16 | uint32_t(x) << 7 | uint32_t(y);
}
inline void paintPattern(Bitmap &picture, uint32_t tag)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, patternPixel(tag, x, y));
}

} // namespace quavelin::test
