#pragma once

#include "player/QvMain.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace quavelin::test {

// Skin pictures whose every pixel tells where it came from: a background pixel carries its
// picture's tag and its own coordinates, a glyph one marker pixel of its own colour on the
// picture's transparent colour.
namespace skin {

enum Tag : uint32_t { Display = 1, Window = 2, Pressed = 3 };

constexpr uint32_t at(Tag tag, int x, int y)
{
    return 0xFF000000 | tag << 21 | uint32_t(x) << 12 | uint32_t(y);
}

constexpr uint32_t kKey = 0xFF00FF00; // the glyph pictures' transparent colour
constexpr uint32_t kThumbKey = 0xFF00FFFF;
constexpr uint32_t kInk = 0xFF224466; // the drawing colour
constexpr uint32_t largeGlyph(int d)
{
    return 0xFFA00000 | uint32_t(d);
}
constexpr uint32_t smallGlyph(int d)
{
    return 0xFFB00000 | uint32_t(d);
}
constexpr uint32_t kStateA = 0xFFC0000A, kStateB = 0xFFC0000B, kStateC = 0xFFC0000C;
constexpr uint32_t kStateLastRow = 0xFFC000FF; // the tenth row, which is never shown
constexpr uint32_t kRepeatOn = 0xFFD00001, kRepeatOff = 0xFFD00002;
constexpr uint32_t kThumbIdle = 0xFFE00001, kThumbHeld = 0xFFE00002;

// Where each glyph's marker sits in its cell.
constexpr QPoint kLargeMark {7, 11};
constexpr QPoint kSmallMark {5, 7};
constexpr QPoint kStateMark {4, 4};
constexpr QPoint kRepeatMark {6, 6};
// The thumb's body; the rest of its 35x15 picture is transparent.
constexpr QRect kThumbBody {5, 2, 25, 11};

inline void numbered(Bitmap &b, Tag tag)
{
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixel(x, y, at(tag, x, y));
}

inline void paint(TQvMainForm &form)
{
    numbered(form.DisImg, Display);
    numbered(form.klad2, Window);
    numbered(form.klad1, Pressed);

    form.Digits1.fill(form.Digits1.rect(), kKey);
    form.Digits2.fill(form.Digits2.rect(), kKey);
    for (int d = 0; d < 10; ++d) {
        form.Digits1.setPixel(15 * d + kLargeMark.x(), kLargeMark.y(), largeGlyph(d));
        form.Digits2.setPixel(10 * d + kSmallMark.x(), kSmallMark.y(), smallGlyph(d));
    }

    // Cells A, B, C from the left, each with a full tenth row but for the key pixel.
    form.StavImg.fill(form.StavImg.rect(), kKey);
    form.StavImg.fill(QRect(0, 9, 26, 1), kStateLastRow);
    const uint32_t states[] = {kStateA, kStateB, kStateC};
    for (int i = 0; i < 3; ++i)
        form.StavImg.setPixel(9 * i + kStateMark.x(), kStateMark.y(), states[i]);

    form.RepImg.fill(form.RepImg.rect(), kKey);
    form.RepImg.setPixel(kRepeatMark.x(), kRepeatMark.y(), kRepeatOn);
    form.RepImg.setPixel(13 + kRepeatMark.x(), kRepeatMark.y(), kRepeatOff);

    form.tr1.fill(form.tr1.rect(), kThumbKey);
    form.tr1.fill(kThumbBody, kThumbIdle);
    form.tr2.fill(form.tr2.rect(), kThumbKey);
    form.tr2.fill(kThumbBody, kThumbHeld);

    form.AllImg.setPenColor(kInk);
    form.AllImg.setFillColor(kInk);
    form.BuildGlyphAtlas();
}

} // namespace skin

// A rectangle of one picture equals one of another.
inline testing::AssertionResult sameRect(const Bitmap &a, QPoint atA, const Bitmap &b, QPoint atB,
                                         QSize size)
{
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (a.pixel(atA.x() + x, atA.y() + y) != b.pixel(atB.x() + x, atB.y() + y))
                return testing::AssertionFailure()
                    << "differs at (" << x << ", " << y << ") of the rectangle: " << std::hex
                    << a.pixel(atA.x() + x, atA.y() + y) << " against "
                    << b.pixel(atB.x() + x, atB.y() + y);
    return testing::AssertionSuccess();
}

} // namespace quavelin::test
